#include "tests/support/fixtures.h"

namespace {

const std::string kCreate = "tev:CreatePullPointSubscription";
const std::string kPull = "tev:PullMessages";

class PullPoint : public LanTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Bind(api, camera.Settings()));
    camera.TakeRequests();
  }

  bool Start() { return events.StartPullPointSubscription(this, OnEvent); }

  bool Stop() {
    bool stopped = false;
    EXPECT_LT(SecondsTakenBy([&] { stopped = events.StopPullPointSubscription(); }), 5);
    return stopped;
  }

  // Returns the first `count` notifications.
  std::vector<std::string> Await(std::size_t count, std::chrono::seconds patience = 20s) {
    const auto arrived = [&] {
      const std::lock_guard lock(mutex);
      return received.size() >= count;
    };
    EXPECT_TRUE(Eventually(arrived, patience));
    const std::lock_guard lock(mutex);
    return {received.begin(),
            received.begin() + static_cast<long>(std::min(count, received.size()))};
  }

  void AwaitRequests(const std::string& operation, int count) {
    ASSERT_TRUE(Eventually([&] { return camera.CountRequests(operation) >= count; }));
  }

  void MoveEventsTo(const std::string& address) {
    camera.Answer("tds:GetCapabilities",
                  Element("tds:Capabilities", Element("tt:Events", Element("tt:XAddr", address))));
    ASSERT_TRUE(api.Device()->GetCapabilities());
    camera.TakeRequests();
  }

  static bool OnEvent(void* context, void* thread, int kind, const HString& first,
                      const HString& second) {
    EXPECT_NE(thread, nullptr);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(first, "");
    auto& self = *static_cast<PullPoint*>(context);
    const std::lock_guard lock(self.mutex);
    self.received.emplace_back(second.GetString());
    return false;
  }

  const std::pair<long, long> idle = ThreadsAndDescriptors();
  std::mutex mutex;
  std::vector<std::string> received;
  OnvifAPI api;
  OnvifEvents& events = *api.Events();
};

TEST_F(PullPoint, SubscribesAndPullsWithAddressingAndCredentials) {
  EXPECT_FALSE(Stop());
  ASSERT_TRUE(Start());
  AwaitRequests(kPull, 1);
  EXPECT_TRUE(Stop());
  EXPECT_FALSE(Stop());

  const std::vector<Request> requests = camera.TakeRequests();
  ASSERT_THAT(OperationsOf(requests), ElementsAre(kCreate, kPull));
  EXPECT_EQ(requests[0].path, "/onvif/Events");
  EXPECT_EQ(requests[0].action,
            NamespaceOf("tev") + "/EventPortType/CreatePullPointSubscriptionRequest");
  EXPECT_EQ(requests[0].Body(), "InitialTerminationTime=PT10M");
  EXPECT_EQ(requests[1].path, "/subscription/1");
  EXPECT_EQ(requests[1].action, NamespaceOf("tev") + "/PullPointSubscription/PullMessagesRequest");
  EXPECT_EQ(requests[1].Body(), "Timeout=PT00H01M00S MessageLimit=1024");
  for (const Request& request : requests) {
    EXPECT_EQ(request.credentials, Credentials::kValid);
    EXPECT_THAT(request.xml.Outline("//s:Header"),
                testing::StartsWith("a:To(@mustUnderstand=true " + camera.Url(request.path) +
                                    ") a:Action(@mustUnderstand=true " + request.action +
                                    ") sec:Security("));
  }
}

TEST_F(PullPoint, NoMessageIsRewrittenOrCutsOffTheNext) {
  const std::vector<std::string> messages = {
      "<tt:Message z='&amp;&quot;&lt;&#x1F4F7;'  a = \"/>\" ><tt:Data/></tt:Message >",
      R"(<tt:Message><tt:SimpleItem Name="Text" Value="a/>b"/></tt:Message>)",
      "<tt:Message>a/>b<![CDATA[</tt:Message>]]></tt:Message>", "a/>b", "<tt:Message/>"};
  std::string reply;
  for (const std::string& message : messages) reply += Notification("\n " + message + "\n");
  camera.Answer(kPull, reply);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Await(messages.size()), messages);
}

TEST_F(PullPoint, DeliversEachMessageThatHasContentAsItArrived) {
  const std::string first = "<tt:Message a=\"1\"><tt:Name>카메라 &amp; josé</tt:Name></tt:Message>";
  camera.Answer(kPull, Notification("\n " + first + "\n ") + Notification("") + Notification(" ") +
                           Notification("<tt:Last/>"));
  Start();
  EXPECT_THAT(Await(3), ElementsAre(first, "<tt:Last/>", first));
}

TEST_F(PullPoint, OnlyAPullWithoutMessagesGivesAnEmptyCall) {
  camera.Answer(kPull, Notification(""));
  Start();
  AwaitRequests(kPull, 3);
  Stop();
  EXPECT_THAT(received, IsEmpty());
  camera.Answer(kPull, "");
  Start();
  EXPECT_THAT(Await(1), ElementsAre(""));
}

TEST_F(PullPoint, LosesAndRepeatsNothingEvenAcrossAReset) {
  Start();
  std::vector<std::string> published;
  for (int n = 0; n < 300; ++n) {
    camera.Publish(published.emplace_back(Element("tt:Message", std::to_string(n))));
    if (n % 7 == 0) Await(n + 1);
    if (n == 100) api.Reset();
  }
  Await(published.size());
  Stop();
  EXPECT_EQ(received, published);
  EXPECT_EQ(camera.CountRequests(kCreate), 1);
}

TEST_F(PullPoint, PullsFromTheSubscriptionAddressOrElseFromTheEventsService) {
  const std::pair<std::string, std::string> cases[] = {
      {Subscription(camera.Url("/2004"), "a04"), "/2004"},
      {"", "/onvif/Events"},
      {Subscription(""), "/onvif/Events"},
      {Subscription("soap.udp://192.0.2.10:8080"), "/onvif/Events"}};
  camera.On(kPull, Behaviour::Silence());
  for (const auto& [reply, path] : cases) {
    camera.Answer(kCreate, reply);
    Start();
    AwaitRequests(kPull, 1);
    EXPECT_EQ(camera.TakeRequests().back().path, path);
  }

  // An address that is too long is neither cut short nor replaced.
  camera.Answer(kCreate, Subscription(camera.Url("/" + std::string(1024, 'x'))));
  Start();
  AwaitRequests(kCreate, 3);
  EXPECT_EQ(camera.CountRequests(kPull), 0);
}

TEST_F(PullPoint, EndsByItselfWithoutAnAddress) {
  MoveEventsTo("");
  EXPECT_TRUE(Start());
  EXPECT_TRUE(Eventually([&] { return ThreadsAndDescriptors().first == idle.first; }));
  EXPECT_TRUE(Stop());
  EXPECT_THAT(camera.TakeRequests(), IsEmpty());
  EXPECT_THAT(received, IsEmpty());
}

TEST_F(PullPoint, BacksOffWhileFailuresFollowEachOtherAndResumes) {
  for (const std::string& refused : {kCreate, kPull}) {
    Stop();
    camera.On(refused, Behaviour::Fault());
    camera.TakeRequests();
    // The pauses before the 14th attempt are 0, 10, 20, ... 640 ms and then five of a second.
    // Doubling on and on, they would outlast the wait.
    EXPECT_GE(SecondsTakenBy([&] { Start(), AwaitRequests(kCreate, 14); }), 6.27) << refused;
    camera.Behave();
  }
  camera.Publish("<tt:Back/>");
  EXPECT_THAT(Await(1), ElementsAre("<tt:Back/>"));

  // A good pull ends the series. At a pause of a second each, these attempts would take seven.
  camera.On("*", Behaviour::Fault());
  camera.TakeRequests();
  camera.Publish("<tt:EndsTheWaitingPull/>");
  EXPECT_LT(SecondsTakenBy([&] { AwaitRequests(kCreate, 7); }), 5);
}

TEST_F(PullPoint, ResumesAfterTheCameraWasAway) {
  auto other = std::make_unique<Camera>(CameraSettings{"192.0.2.11", &lan});
  const CameraSettings settings = other->Settings();
  ASSERT_TRUE(Bind(api, settings));
  other->Publish("<tt:Before/>");
  Start();
  Await(1);
  other.reset();
  std::this_thread::sleep_for(300ms);
  other = std::make_unique<Camera>(settings);
  other->Publish("<tt:After/>");
  EXPECT_THAT(Await(2), ElementsAre("<tt:Before/>", "<tt:After/>"));
}

TEST_F(PullPoint, SubscribesAnewAfterNinetySecondsOfSilence) {
  camera.On(kPull, Behaviour::Silence());
  const double seconds = SecondsTakenBy([&] {
    Start();
    AwaitRequests(kPull, 1);
    camera.Behave();
    camera.Publish("<tt:Back/>");
    EXPECT_THAT(Await(1, 150s), ElementsAre("<tt:Back/>"));
  });
  EXPECT_GE(seconds, 90);
  EXPECT_EQ(camera.CountRequests(kCreate), 2);
}

TEST_F(PullPoint, AStopCutsShortTheConnectAndTheHandshake) {
  RunCommand("ip neighbour add 192.0.2.99 lladdr 02:00:00:00:00:99 dev first");
  const Socket neverAccepts = Socket::Listening("127.0.0.2", 8443);
  for (const char* address : {"http://192.0.2.99/", "https://127.0.0.2:8443/"}) {
    MoveEventsTo(address);
    Start();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(Stop());
  }
}

TEST_F(PullPoint, StartsAndStopsInATightLoopAndLeavesNothingBehind) {
  for (int round = 0; round < 300; ++round) {
    ASSERT_TRUE(Start());
    std::this_thread::sleep_for(round % 30 * 100us);
    ASSERT_TRUE(round % 2 == 0 || Stop());
  }
  EXPECT_TRUE(Eventually([&] { return ThreadsAndDescriptors() == idle; }));
}

}  // namespace
