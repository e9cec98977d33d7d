#include <sys/socket.h>

#include "tests/support/fixtures.h"

namespace {

using Answers = std::vector<std::string>;

std::string Match(const Description& device) { return device.As("ProbeMatch"); }

class DiscoveryPass : public LanTest {
 protected:
  void RunPass(int receiveTimeout = 1) {
    ASSERT_TRUE(discovery.StartDiscovery(receiveTimeout));
    ASSERT_TRUE(Eventually([&] { return !discovery.IsRunning(); }));
  }

  void AnswerWith(const Answers& datagrams) {
    camera.OnProbe([=](const std::string&) { return datagrams; });
  }

  OnvifAPI api;
  OnvifDiscovery& discovery = *api.Discovery();
};

TEST_F(DiscoveryPass, FindsTheCamerasOfEveryUsableInterface) {
  const Lan mute("mute", "203.0.113");
  const Lan second("second", "198.51.100");
  RunCommand("ip link set mute multicast off");
  Camera unheard({"203.0.113.10", &mute});
  Camera other({"198.51.100.10", &second});
  RunPass();

  EXPECT_THAT(Listed(api), ElementsAre(camera.Url("/onvif/Probed"), other.Url("/onvif/Probed")));
  const OnvifSharedInfoDeviceProbe found = api.SharedInfo()->GetDeviceFromDeviceList(1);
  EXPECT_EQ(found.host, "198.51.100.10");
  EXPECT_EQ(found.port, 8080);
  EXPECT_EQ(found.types, "dn:NetworkVideoTransmitter tds:Device");
  EXPECT_EQ(found.metadataVersion, 7U);
  EXPECT_EQ(found.endpointAddress, "urn:camera:198.51.100.10");
  EXPECT_EQ(found.portType, "tds:Device");
  EXPECT_EQ(found.hardware, "SIM-1");
  EXPECT_EQ(found.senderAddress, "198.51.100.10");
  EXPECT_EQ(found.interfaceAddress, "198.51.100.1");

  EXPECT_EQ(discovery.GetCurrentNIC(), "198.51.100.1");
  EXPECT_EQ(discovery.GetCurrentNICIndex(), 4);
  EXPECT_EQ(discovery.GetTotalNICCount(), 4);
  EXPECT_THAT(TakeLogMessages(), ElementsAre("There are 4 interface\n", "127.0.0.1\n",
                                             "192.0.2.1\n", "203.0.113.1\n", "198.51.100.1\n"));
}

TEST_F(DiscoveryPass, ReachesAnInterfaceBeyondTheTwentieth) {
  RunCommand("for n in $(seq 25); do ip address add 127.1.0.$n/32 dev lo; done");
  RunPass();
  EXPECT_THAT(Listed(api), ElementsAre(camera.Url("/onvif/Probed")));
}

TEST_F(DiscoveryPass, SendsTheSameProbeAsADirectedOneFromAFreePort) {
  RunPass();
  ASSERT_TRUE(discovery.ProbeDevice("192.0.2.10", nullptr));
  std::vector<Socket::Datagram> probes = camera.TakeProbes();
  ASSERT_EQ(probes.size(), 2U);
  EXPECT_EQ(probes[0].hopsLeft, 5);
  EXPECT_EQ(
      Xml(probes[1].text).Outline("/s:Envelope"),
      std::string("Header(a04:MessageID=uuid:") + api.GetUUID() +
          " a04:To=urn:schemas-xmlsoap-org:ws:2005:04:discovery a04:Action=" + NamespaceOf("wsd") +
          "/Probe) Body(wsd:Probe(wsd:Types=dn:NetworkVideoTransmitter wsd:Scopes=))");
  EXPECT_NE(probes[0].text, probes[1].text);
  for (Socket::Datagram& probe : probes) {
    EXPECT_NE(probe.senderPort, 3702);
    EXPECT_EQ(probe.text.size(), 803U);
    probe.text.erase(236, 36);
  }
  EXPECT_EQ(probes[0].text, probes[1].text);
}

TEST_F(DiscoveryPass, ListsTheFirstAddressOfEachVideoTransmitter) {
  AnswerWith({ProbeMatches(Match({"no addresses", std::nullopt}) + Match({"empty addresses", ""}) +
                           Match({"two", "http://a/ http://b/"}) + Match({"blank", " http://c/"}) +
                           Match({"printer", "http://d/", "tds:Device"}) +
                           Match({"unprefixed", "http://e/", "networkvideotransmitter"})),
              Announcement("Hello", {"not an answer", "http://f/"})});
  RunPass();
  EXPECT_THAT(Listed(api), ElementsAre("http://a/", "", "http://e/"));
}

TEST_F(DiscoveryPass, TakesTheHardwareNameFromTheScopes) {
  const std::pair<std::string, const char*> cases[] = {
      {"onvif://www.onvif.org/name/x onvif://www.onvif.org/hardware/Last", "Last"},
      {"onvif://www.onvif.org/hardware/Line\nonvif://www.onvif.org/name/x", "Line"},
      {"onvif://www.onvif.org/hardware/카메라 x", "카메라"},
      {"onvif://www.onvif.org/Hardware/Case", ""}};
  std::string matches;
  for (const auto& [scopes, name] : cases) {
    matches += Match({name, "http://a/", "net:NetworkVideoTransmitter", scopes});
  }
  AnswerWith({ProbeMatches(matches)});
  RunPass();
  ASSERT_EQ(Listed(api).size(), std::size(cases));
  int index = 0;
  for (const auto& [scopes, name] : cases) {
    EXPECT_EQ(api.SharedInfo()->GetDeviceFromDeviceList(index++).hardware, name);
  }
}

TEST_F(DiscoveryPass, PassesOverStrayDatagramsWithoutLosingTheNext) {
  const std::string stray = ProbeMatches(Match({"stray", "http://stray/"}));
  const std::string bare =
      "<wsd:ProbeMatches xmlns:wsd='" + NamespaceOf("wsd") +
      "'><wsd:ProbeMatch><wsd:Types>NetworkVideoTransmitter</wsd:Types>"
      "<wsd:XAddrs>http://bare/</wsd:XAddrs></wsd:ProbeMatch></wsd:ProbeMatches>";
  Answers datagrams;
  Answers expected;
  for (const std::string& junk : Answers{"", "\x1F\x8B", "OPTIONS / HTTP/1.1\r\n\r\n", bare,
                                         stray.substr(0, stray.find("</wsd:XAddrs>")),
                                         stray.substr(0, stray.size() - 5), Envelope("")}) {
    expected.push_back("http://after/" + std::to_string(expected.size()));
    datagrams.insert(datagrams.end(),
                     {junk, ProbeMatches(Match({expected.back(), expected.back()}))});
  }
  AnswerWith(datagrams);
  testing::internal::CaptureStdout();
  RunPass();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Listed(api), expected);
}

TEST_F(DiscoveryPass, ListsAThousandCamerasThatAnswerAtOnce) {
  const Answers addresses = AnswerAsACrowd(camera, 1000);
  RunPass(2);
  EXPECT_EQ(Listed(api), addresses);
}

TEST_F(DiscoveryPass, HoldsMoreAnswersThanAnOrdinarySocketWhileItIsBusy) {
  // An instance that keeps the discovery thread from reading for a while.
  struct Busy : OnvifAPI {
    OnvifSharedInfo* SharedInfo() override {
      if (!stalled.exchange(true)) std::this_thread::sleep_for(1s);
      return OnvifAPI::SharedInfo();
    }
    std::atomic<bool> stalled = false;
  } busy;

  // Even without privileges, a socket can get twice the usual buffer.
  const std::string answer = ProbeMatches(Match({"urn:a", " never a duplicate"}));
  const Socket ordinary = Socket::Udp("192.0.2.1", 9);
  lan.OnCameraSide([&] {
    for (int n = 0; n < 1000; ++n) Socket::Udp("192.0.2.11", 0).SendTo("192.0.2.1", 9, answer);
  });
  int usual = 0;
  while (recv(ordinary.Descriptor(), nullptr, 0, MSG_DONTWAIT) >= 0) ++usual;
  const int burst = usual * 3 / 2;

  AnswerWith(Answers(burst, answer));
  busy.Discovery()->StartDiscovery(1);
  ASSERT_TRUE(Eventually([&] { return !busy.Discovery()->IsRunning(); }));
  EXPECT_EQ(busy.SharedInfo()->GetDeviceListCount(), burst);
}

TEST_F(DiscoveryPass, AStopWakesTheReceiveAndTheInterfacesAheadAreProbedButNotRead) {
  const Lan second("second", "198.51.100");
  Camera other({"198.51.100.10", &second});
  discovery.StartDiscovery(100);
  ASSERT_TRUE(Eventually([&] { return !Listed(api).empty(); }));
  EXPECT_TRUE(discovery.StartDiscovery(100));
  EXPECT_EQ(discovery.GetCurrentNICIndex(), 1);

  EXPECT_LT(SecondsTakenBy([&] { EXPECT_TRUE(discovery.StopDiscovery()); }), 20);
  EXPECT_TRUE(Eventually([&] { return !other.TakeProbes().empty(); }));
  EXPECT_EQ(camera.TakeProbes().size(), 1U);
  EXPECT_THAT(Listed(api), ElementsAre(camera.Url("/onvif/Probed")));
}

class DirectedProbe : public NetworkTest {
 protected:
  // Returns the addresses that a probe of `host` hands over.
  std::optional<Answers> Probe(const char* host) {
    HList<OnvifSharedInfoDeviceProbe> list;
    if (!api.Discovery()->ProbeDevice(host, &list)) return std::nullopt;
    Answers addresses;
    for (OnvifSharedInfoDeviceProbe device; list.Remove(device, -1);) {
      EXPECT_EQ(device.hardware + device.senderAddress + device.interfaceAddress, "");
      addresses.emplace_back(device.xAddr.GetString());
    }
    return addresses;
  }

  // Probes a host at which nothing listens but this test, and lets `answer` reply.
  std::optional<Answers> ProbeAnsweredBy(
      const std::function<void(int port, std::string id)>& answer) {
    std::thread device([&] {
      const Socket::Datagram probe = probed.ReceiveFrom();
      answer(probe.senderPort, Xml(probe.text).Text("//a04:MessageID"));
    });
    auto addresses = Probe("127.0.0.3");
    device.join();
    return addresses;
  }

  OnvifAPI api;
  const Socket probed = Socket::Udp("127.0.0.3", 3702);
  const Socket elsewhere = Socket::Udp("127.0.0.4", 3702);
};

TEST_F(DirectedProbe, HandsOverEveryMatchWithAnAddressWhateverItsType) {
  Camera camera({"127.0.0.1"});
  camera.OnProbe([](auto&) {
    return std::vector{ProbeMatches(Match({"a", std::nullopt}) +
                                    Match({"b", "http://b/", "tds:Device"}) +
                                    Match({"c", "http://c/"}))};
  });
  EXPECT_EQ(Probe("localhost"), (Answers{"http://b/", "http://c/"}));
  EXPECT_THAT(Listed(api), IsEmpty());

  camera.OnProbe([](auto&) { return std::vector{ProbeMatches(Match({"a", std::nullopt}))}; });
  EXPECT_EQ(Probe("localhost"), std::nullopt);
}

TEST_F(DirectedProbe, TakesOnlyAnAnswerFromTheProbedAddressOrToItsIdentifier) {
  const std::string stranger = ProbeMatches(Match({"s", "http://stranger/"}), "uuid:another");
  EXPECT_EQ(ProbeAnsweredBy([&](int port, auto) {
              elsewhere.SendTo("127.0.0.1", port, stranger);
              probed.SendTo("127.0.0.1", port, "junk");
              probed.SendTo("127.0.0.1", port, ProbeMatches(Match({"a", "http://by-address/"})));
            }),
            Answers{"http://by-address/"});
  EXPECT_EQ(ProbeAnsweredBy([&](int port, auto id) {
              elsewhere.SendTo("127.0.0.1", port, stranger);
              elsewhere.SendTo("127.0.0.1", port, ProbeMatches(Match({"a", "http://by-id/"}), id));
            }),
            Answers{"http://by-id/"});
}

TEST_F(DirectedProbe, GivesUpAfterFiveSecondsHoweverMuchElseArrives) {
  std::atomic<bool> returned = false;
  std::thread chatter([&] {
    const int port = probed.ReceiveFrom().senderPort;
    Eventually([&] { return elsewhere.SendTo("127.0.0.1", port, "junk"), returned.load(); }, 60s);
  });
  const double seconds = SecondsTakenBy([&] { EXPECT_EQ(Probe("127.0.0.3"), std::nullopt); });
  returned = true;
  chatter.join();
  EXPECT_GE(seconds, 5);
  EXPECT_LT(seconds, 30);
}

TEST_F(DirectedProbe, SendsNothingForAnEmptyHost) {
  Camera local({"127.0.0.1"});
  testing::internal::CaptureStdout();
  EXPECT_EQ(Probe(""), std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_THAT(local.TakeProbes(), IsEmpty());
}

}  // namespace
