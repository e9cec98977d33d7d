// The request path, seen through whichever operation shows a rule best.
#include <csignal>
#include <future>
#include <sstream>

#include "tests/support/fixtures.h"
#include "tests/support/german_locale.h"

namespace {

using RequestPath = BoundTest;
using Tls = NetworkTest;
using TimeOut = LanTest;

std::string MediaAt(const std::string& address) {
  return Element("tds:Capabilities", Element("tt:Media", Element("tt:XAddr", address)));
}

// Gives the whole HTTP response as text, so a test can cut it off at a known spot. Each line in
// moreHeaders has to bring its own CRLF.
std::string ProfilesReply(const std::string& moreHeaders = "") {
  return HttpReply(Envelope(Element("trt:GetProfilesResponse", Profiles())), "200 OK", moreHeaders);
}

// Each address is stored exactly as the device reported it and refused only when a media call
// wants to use it. The refusal comes before the media context is cleared, so the two profiles read
// at the start survive every round.
TEST_F(RequestPath, AnAddressThatLeadsNowhereCountsAsNone) {
  ASSERT_TRUE(api.Media()->GetProfiles());
  // Occupies the very address that the udp entries name, so a datagram sent there by mistake would
  // wait in this socket's queue.
  const Socket udp = Socket::Udp("127.0.0.2", 8080);
  testing::internal::CaptureStdout();
  for (const std::string& address : std::vector<std::string>{
           "", " ", "http://", "http:///onvif", "http://:8080/", "http://user@/", "http://[]/",
           "http://a%@h", "http://\"a@h", "soap.udp://127.0.0.2:8080", "udp://127.0.0.2:8080",
           "127.0.0.2:8080", camera.Url("/" + std::string(1024, 'x'))}) {
    camera.Answer("tds:GetCapabilities", MediaAt(address));
    ASSERT_TRUE(api.Device()->GetCapabilities());
    EXPECT_EQ(api.Device()->GetSavedXAddressMedia(), address);
    EXPECT_FALSE(api.Media()->GetProfiles()) << address;
    EXPECT_EQ(api.Media()->GetSavedProfileCount(), 2) << address;
    // GetCapabilities being the last request shows that the media call did not fall back to
    // another address of the camera.
    EXPECT_EQ(camera.TakeRequests().back().operation, "tds:GetCapabilities") << address;
  }
  EXPECT_FALSE(OnvifAPI().Media()->GetProfiles());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Datagrams queue in order, so reading this one first proves that none came before it. It also
  // keeps ReceiveFrom from waiting on an empty socket.
  Socket::Udp("127.0.0.1", 0).SendTo("127.0.0.2", 8080, "the first");
  EXPECT_EQ(udp.ReceiveFrom().text, "the first");
}

TEST_F(RequestPath, APathCannotForgeAHeaderOrRedirectTheRequest) {
  for (const auto& [path, sent] :
       {std::pair("/a\r\nForged:1", "/a"), std::pair("/a@127.0.0.9/?b@", "/a%40127.0.0.9/?b%40")}) {
    Activate(api, camera.Url(path));
    EXPECT_TRUE(api.Device()->GetServices());
    const Request request = OnlyRequest(camera);
    EXPECT_EQ(request.path, sent);
    EXPECT_THAT(request.text, Not(HasSubstr("Forged")));
  }
}

// Unlike an address refused up front, a request that was sent has already given up the old
// profiles, so after each failure the count is 0 and the pointer null. The replies break off
// inside a name or before the body closes, are not SOAP, carry an error status, or hold a boolean
// that does not parse. The GetProfiles that opens the next round shows that the instance has
// recovered.
TEST_F(RequestPath, AFailureLeavesNoHalfReadRecordAndTheNextRequestWorks) {
  const std::string reply = ProfilesReply();
  for (const Behaviour& failure :
       {Behaviour::Fault(), Behaviour::Reset(), Behaviour::Bytes(""),
        Behaviour::Bytes(reply.substr(0, reply.find("Sub stream"))),
        Behaviour::Bytes(reply.substr(0, reply.find("</s:Body>"))),
        Behaviour::Bytes(HttpReply("<html/>")), Behaviour::Bytes(HttpReply("", "401 Unauthorized")),
        Behaviour::Answer("<trt:Profiles fixed='maybe'/>")}) {
    ASSERT_TRUE(api.Media()->GetProfiles());
    camera.On("*", failure);
    EXPECT_FALSE(api.Media()->GetProfiles());
    EXPECT_EQ(api.Media()->GetSavedProfileCount(), 0);
    EXPECT_EQ(api.Media()->GetSavedProfiles(), nullptr);
    camera.Behave();
  }
}

TEST_F(RequestPath, ReadsSoap11AndChunkedRepliesAndGoesOnSendingSoap12) {
  std::string body = Envelope(Element("trt:GetProfilesResponse", Profiles()));
  // Only the first occurrence is replaced, which is the declaration of the envelope's prefix. The
  // rest of the reply stays as it was.
  body.replace(body.find(NamespaceOf("s")), NamespaceOf("s").size(),
               "http://schemas.xmlsoap.org/soap/envelope/");
  std::ostringstream reply;
  // The body travels as a single chunk: its size in hexadecimal, so 1000 bytes would be announced
  // as 3e8, then the data, then the chunk of size 0 that ends the message.
  reply << "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n"
        << std::hex << body.size() << "\r\n"
        << body << "\r\n0\r\n\r\n";
  camera.On("trt:GetProfiles", Behaviour::Bytes(reply.str()));
  ASSERT_TRUE(api.Media()->GetProfiles());
  EXPECT_EQ(api.Media()->GetSavedProfileCount(), 2);
  EXPECT_TRUE(api.Media()->GetMetadataConfigurations(nullptr));
}

TEST_F(RequestPath, WithoutAResponseRecordItSendsAndDoesNotWait) {
  camera.On("*", Behaviour::Silence());
  EXPECT_TRUE(api.Device()->GetScopes(nullptr));
  // The call returns without waiting for the camera, which may not have taken the request in yet,
  // so the count is polled.
  EXPECT_TRUE(Eventually([&] { return camera.CountRequests("tds:GetScopes") == 1; }));
}

// Header values from a reply must not stay behind in the state from which the next request is
// written. The value urn:camera gives away either header, and Origin is also searched for by name.
TEST_F(RequestPath, NeverSendsADevicesHeadersBack) {
  camera.On("trt:GetProfiles", Behaviour::Bytes(ProfilesReply(
                                   "Origin: urn:camera\r\nAuthorization: Bearer urn:camera\r\n")));
  ASSERT_TRUE(api.Media()->GetProfiles());
  ASSERT_TRUE(api.Media()->GetMetadataConfigurations(nullptr));
  ASSERT_TRUE(api.Media()->GetMetadataConfigurations(nullptr));
  ASSERT_TRUE(api.Media()->GetProfiles());
  for (const Request& request : camera.TakeRequests()) {
    EXPECT_THAT(request.text, Not(testing::ContainsRegex("urn:camera|Origin")));
  }
}

TEST_F(RequestPath, NumbersIgnoreTheHostsLocale) {
  // Has to be in force before the first reply is parsed. With a decimal comma, locale-bound
  // parsing would read 4.5 as 4, and printing would send 4,5.
  const GermanLocale locale;
  ASSERT_TRUE(api.Media()->GetProfiles());
  tt__VideoEncoderConfiguration* encoder =
      api.Media()->GetSavedProfile(0)->VideoEncoderConfiguration;
  EXPECT_EQ(encoder->Quality, 4.5F);
  EXPECT_EQ(api.Media()->SetVideoEncoderConfiguration({encoder, xsd__boolean__true_}), 0);
  EXPECT_EQ(camera.TakeRequests().back().xml.Text("//tt:Quality"), "4.5");
}

TEST_F(Tls, AcceptsOnlyATrustedCertificateForTheHost) {
  const Certificate unrelated("unrelated", "IP:127.0.0.2");
  // The common name counts only when there is no alternative name: the second case passes by it
  // alone, while the last fails because its alternative names do not list 127.0.0.2. In the third
  // the names fit, but a different certificate is in the trust store.
  const struct {
    const char *commonName, *alternativeName;
    bool trusted, accepted;
  } cases[] = {{"camera", "IP:127.0.0.2", true, true},
               {"127.0.0.2", "", true, true},
               {"camera", "IP:127.0.0.2", false, false},
               {"camera", "IP:127.0.0.9,DNS:camera", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.commonName) + " " + c.alternativeName);
    const Certificate certificate(c.commonName, c.alternativeName);
    (c.trusted ? certificate : unrelated).Trust();
    Camera camera({"127.0.0.2", nullptr, 8443, &certificate});
    OnvifAPI api;
    EXPECT_EQ(Bind(api, camera.Settings()), c.accepted);
    EXPECT_EQ(api.Device()->GetCapabilities(), c.accepted);
    const std::vector<Request> requests = camera.TakeRequests();
    // Bind accounts for three requests and GetCapabilities for the fourth, which must resume the
    // TLS session of an earlier one. A refused certificate ends the handshake before any HTTP is
    // sent.
    EXPECT_EQ(requests.size(), c.accepted ? 4U : 0U);
    EXPECT_TRUE(requests.empty() || requests.back().tlsSessionResumed);
  }
}

TEST_F(Tls, APeerThatHangsUpRaisesNoSignalWithOrWithoutIt) {
  const Certificate certificate("camera", "IP:127.0.0.2");
  certificate.Trust();
  const Socket server = Socket::Listening("127.0.0.2", 8080);
  // Eight mebibytes do not fit into the socket buffers, so the client is still writing when the
  // peer hangs up. That is the moment when SIGPIPE would be raised.
  std::string huge(8 << 20, 'x');
  char* gateway = huge.data();
  _tds__SetNetworkDefaultGateway request{1, &gateway, 0, nullptr};

  // Under the default action the signal would end the test process. The last check of the test
  // reads the action back, so ignoring the signal for the whole process would not pass either.
  std::signal(SIGPIPE, SIG_DFL);
  for (const std::string scheme : {"http", "https"}) {
    std::thread peer([&] {
      Socket client = server.Accept();
      if (scheme == "https") client.AcceptTls(certificate.ServerContext());
      client.HangUp();
    });
    OnvifAPI api;
    Activate(api, scheme + "://127.0.0.2:8080/");
    EXPECT_NE(api.Device()->SetNetworkDefaultGateway(&request), 0);
    // The thread uses scheme and the listening socket by reference, so it has to finish before the
    // next round.
    peer.join();
  }
  EXPECT_EQ(std::signal(SIGPIPE, SIG_DFL), SIG_DFL);
}

TEST_F(TimeOut, TheAddressesOfAListShareTenSecondsToConnect) {
  // A fixed neighbour entry lets the connection attempts go out and stay unanswered. Without it,
  // address resolution would fail and end them early.
  RunCommand("ip neighbour add 192.0.2.99 lladdr 02:00:00:00:00:99 dev first");
  const std::string dead = "http://192.0.2.99/ ";
  OnvifAPI api;
  Activate(api, dead + dead + dead);
  const double seconds = SecondsTakenBy([&] { EXPECT_FALSE(api.Device()->GetCapabilities()); });
  EXPECT_GE(seconds, 9.9);
  // Ten seconds for each of the three addresses would add up to 30, so staying under 29 shows that
  // they share one allowance.
  EXPECT_LT(seconds, 29);

  // An unsupported scheme, a refused port and a dead host come first, and together they must leave
  // enough time to reach the last address.
  Activate(api, "soap.udp://192.0.2.10:1 http://192.0.2.10:1/ " + dead + camera.Url("/last"));
  EXPECT_TRUE(api.Device()->GetCapabilities());
  EXPECT_EQ(OnlyRequest(camera).path, "/last");
}

// Covers a device that takes the request but never replies, and one that never answers the TLS
// handshake, where the kernel completes the TCP connection because the socket listens. Both run at
// once, so the test takes about 30 seconds. The upper bound of 59 rules out two timeouts in a row.
TEST_F(TimeOut, ASilentDeviceFailsAfterThirtySeconds) {
  const Socket neverShakesHands = Socket::Listening("127.0.0.2", 8443);
  camera.On("*", Behaviour::Silence());
  const auto expectTimeOut = [](const std::string& address) {
    OnvifAPI api;
    Activate(api, address);
    const double seconds = SecondsTakenBy([&] { EXPECT_FALSE(api.Device()->GetCapabilities()); });
    EXPECT_GE(seconds, 30) << address;
    EXPECT_LT(seconds, 59) << address;
  };
  std::thread handshake(expectTimeOut, "https://127.0.0.2:8443/");
  expectTimeOut(camera.Url("/"));
  handshake.join();
}

// Runs one blocking search call on a thread of its own. The request, its wait time and the results
// live in that thread, but api is held by reference and must outlive the future.
template <typename Request, typename Response>
std::future<bool> AskForResults(OnvifAPI& api, bool (OnvifSearch::*get)(Request*, Response*)) {
  return std::async(std::launch::async, [&api, get] {
    LONG64 waitMs = 30'000;
    Request request{Text("search"), nullptr, nullptr, &waitMs};
    Response results{};
    return std::invoke(get, api.Search(), &request, &results);
  });
}

TEST_F(TimeOut, SearchResultsMayTakeLongerByTheirWaitTime) {
  OnvifAPI instances[4];
  for (OnvifAPI& api : instances) ASSERT_TRUE(Bind(api, camera.Settings()));
  // Set after the instances are bound, so that binding is not delayed. An answer after 33 seconds
  // exceeds the plain limit of 30 but lies within 30 plus the 30 of the wait time. Four instances
  // wait side by side, as one after another they would need 132 seconds.
  camera.On("*", Behaviour::Answer("", 33s));
  std::future<bool> results[] = {AskForResults(instances[0], &OnvifSearch::GetRecording),
                                 AskForResults(instances[1], &OnvifSearch::GetEvents),
                                 AskForResults(instances[2], &OnvifSearch::GetPTZPosition),
                                 AskForResults(instances[3], &OnvifSearch::GetMetaData)};
  for (std::future<bool>& result : results) EXPECT_TRUE(result.get());
}

}  // namespace
