#include <arpa/inet.h>

#include "tests/support/fixtures.h"

namespace {

class Listener : public LanTest {
 protected:
  // Returns once the listener has dealt with all that was sent before, and leaves the list as it
  // is.
  void Settle() {
    const Description marker{"urn:marker", "http://marker/"};
    const auto markerIsListed = [&] {
      const std::vector<std::string> listed = Listed(api);
      return std::count(listed.begin(), listed.end(), marker.xAddrs) > 0;
    };
    ASSERT_TRUE(Eventually(
        [&] { return camera.Multicast(Announcement("Hello", marker)), markerIsListed(); }));
    camera.Multicast(Announcement("Bye", marker));
    ASSERT_TRUE(Eventually([&] { return !markerIsListed(); }));
  }

  std::vector<std::string> ListedAfter(const std::vector<std::string>& datagrams) {
    Settle();
    for (const std::string& datagram : datagrams) camera.Multicast(datagram);
    Settle();
    return Listed(api);
  }

  OnvifAPI api;
  OnvifHelloBye& listener = *api.HelloBye();
};

TEST_F(Listener, FollowsTheAnnouncementsThatCarryAddresses) {
  const Description printer{"urn:a", "http://a:81/x http://b/", "tds:Device"};
  const Description mute{"urn:a", std::nullopt};
  ASSERT_TRUE(listener.StartHelloBye(0));
  EXPECT_THAT(ListedAfter({Announcement("Hello", mute), Announcement("Hello", printer),
                           Announcement("Hello", printer), Announcement("Bye", mute)}),
              ElementsAre(printer.xAddrs));
  const OnvifSharedInfoDeviceProbe listed = api.SharedInfo()->GetDeviceFromDeviceList(0);
  EXPECT_EQ(listed.host + " " + listed.endpointAddress + " " + listed.types, "a urn:a tds:Device");
  EXPECT_EQ(listed.metadataVersion, 7U);
  EXPECT_EQ(listed.hardware + listed.senderAddress, "");

  EXPECT_THAT(ListedAfter({Announcement("Bye", {"urn:a", "http://moved/"})}), IsEmpty());
  EXPECT_EQ(TakeLogMessages().front(), "Start HelloBye Server\n");
}

TEST_F(Listener, OutlivesStrayAndTruncatedDatagrams) {
  RunCommand("ip route add default dev first");  // The other tests have no route to go by.
  const std::string hello = Announcement("Hello", {"urn:a", "http://a/"});
  listener.StartHelloBye(0);
  EXPECT_THAT(
      ListedAfter({"junk", ProbeMatches(camera.Describe().As("ProbeMatch")),
                   hello.substr(0, hello.find("</wsd:XAddrs>")), hello.substr(0, hello.size() - 5),
                   Announcement("Hello", {"urn:b", "http://b/"})}),
      ElementsAre("http://b/"));
}

TEST_F(Listener, StopsAtOnceSharesItsPortAndStartsAgain) {
  OnvifAPI neighbour;
  neighbour.HelloBye()->StartHelloBye(0);
  EXPECT_TRUE(listener.StopHelloBye());
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(listener.StartHelloBye(0));
    EXPECT_TRUE(listener.StartHelloBye(0));
    Settle();
    EXPECT_TRUE(round == 0 ? listener.StopHelloBye() : listener.Terminate());
    EXPECT_EQ(listener.GetStatus(), HThread::Stopped);
  }
  EXPECT_TRUE(neighbour.HelloBye()->IsRunning());
}

TEST_F(Listener, EndsWithAFaultTextWhenThePortIsTaken) {
  {
    const Socket owner(socket(AF_INET, SOCK_DGRAM, 0));
    const sockaddr_in port{AF_INET, htons(3702), {}, {}};
    ASSERT_EQ(bind(owner.Descriptor(), reinterpret_cast<const sockaddr*>(&port), sizeof port), 0);
    testing::internal::CaptureStderr();
    listener.StartHelloBye(0);
    EXPECT_TRUE(Eventually([&] { return !listener.IsRunning(); }));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Address already in use"));
  }
  listener.StartHelloBye(0);
  Settle();
}

}  // namespace
