#include "tests/support/fixtures.h"

namespace {

using Instance = BoundTest;
using InstanceOnALan = LanTest;

TEST_F(Instance, MakesIdentifiersFromTheClock) {
  const std::string id = api.GenUUID();
  EXPECT_THAT(id, testing::MatchesRegex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-0{7}[0-9a-f]{5}"));
  const long seconds = std::stol(id.substr(0, 8), nullptr, 16);
  EXPECT_NEAR(seconds, std::time(nullptr), 20);
  EXPECT_EQ(std::stol(id.substr(14, 4), nullptr, 16), (seconds >> 2) & 0xFFFF);
  EXPECT_EQ(std::stol(id.substr(19, 4), nullptr, 16), (seconds >> 3) & 0xFFFF);
  EXPECT_EQ(api.GetUUID(), id);
  EXPECT_NE(api.GenUUID(), id);
}

TEST_F(Instance, ResetDropsTheRepliesAndKeepsTheDevices) {
  ASSERT_TRUE(api.Media()->GetProfiles());
  ASSERT_TRUE(api.PTZ()->GetConfigurations());
  api.Image()->SetSrcToken("source");
  api.SharedInfo()->AddDeviceToDeviceList(api.SharedInfo()->activeDevice, nullptr);

  EXPECT_TRUE(api.Reset());
  EXPECT_EQ(api.Device()->GetSavedCapabiliies(), nullptr);
  EXPECT_EQ(api.Media()->GetSavedProfileCount(), 0);
  EXPECT_EQ(api.PTZ()->GetSavedConfigurationeCount(), 0);
  EXPECT_STREQ(api.Image()->GetSrcToken(nullptr), "");
  EXPECT_EQ(api.SharedInfo()->GetDeviceListCount(), 1);
  EXPECT_TRUE(api.Device()->GetCapabilities());
  EXPECT_TRUE(api.Media()->GetProfiles());
}

TEST_F(Instance, ClearSoapEmptiesWhatTheContextKeptAndReturnsFalse) {
  ASSERT_TRUE(api.Media()->GetProfiles());
  EXPECT_FALSE(api.ClearSoap(api.Media()->GetSoap()));
  EXPECT_EQ(api.Media()->GetSavedProfile(0), nullptr);
  EXPECT_FALSE(api.ClearSoap(nullptr));
}

TEST_F(Instance, APartWithoutAnInstanceFailsInsteadOfCrashing) {
  EXPECT_FALSE(OnvifDevice().GetCapabilities());
  EXPECT_EQ(OnvifDevice().GetSavedXAddressMedia(), nullptr);
  EXPECT_FALSE(OnvifPTZ().ContinuousMove(Text("main"), {}, {}, 0));
  EXPECT_FALSE(OnvifDiscovery().ProbeDevice("127.0.0.2", nullptr));
  EXPECT_FALSE(OnvifHelloBye().ThreadMainLoop());
  const std::string complaint = "Error****: Shared Info must be set!\n";
  EXPECT_THAT(TakeLogRecords(), ElementsAre(complaint, complaint));
}

TEST_F(Instance, WrappersRunInParallelWithALivePullPoint) {
  std::atomic<int> events = 0;
  api.Events()->StartPullPointSubscription(&events, [](void* count, void*, int, auto&, auto&) {
    return ++*static_cast<std::atomic<int>*>(count) > 0;
  });
  _tds__GetDeviceInformationResponse identity{};
  const std::function<bool()> operations[] = {
      [&] { return api.Device()->GetDeviceInfo(&identity); },
      [&] { return api.Media()->GetProfiles(); },
      [&] { return api.Media()->GetProfiles(); },
      [&] { return api.Image()->GetFocusOption(); },
      [&] { return api.Events()->GetCapabilities(); },
      [&] { return api.PTZ()->GetConfigurations(); },
      [&] { return api.Recording()->GetRecording(); },
      [&] { return api.Search()->GetServiceCapabilities(); }};
  std::vector<std::thread> threads;
  for (const auto& operation : operations) {
    threads.emplace_back([&] {
      for (int round = 0; round < 20; ++round) {
        EXPECT_TRUE(operation());
        camera.Publish("<tt:Message/>");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(Eventually([&] { return events == 160; }));
  api.Events()->StopPullPointSubscription();
}

TEST_F(Instance, TheEventCallbackMayUseItUntilItIsDestroyed) {
  struct Host {
    OnvifAPI* api;
    std::atomic<bool> called = false;
    bool succeeded = false;
  };
  auto doomed = std::make_unique<OnvifAPI>();
  ASSERT_TRUE(Bind(*doomed, camera.Settings()));
  Host host{doomed.get()};
  camera.Publish("<tt:Message/>");
  doomed->Events()->StartPullPointSubscription(&host, [](void* context, void*, int, auto&, auto&) {
    Host& host = *static_cast<Host*>(context);
    host.called = true;
    std::this_thread::sleep_for(200ms);
    return host.succeeded = host.api->Media()->GetProfiles();
  });
  ASSERT_TRUE(Eventually([&] { return host.called.load(); }));
  doomed.reset();
  EXPECT_TRUE(host.succeeded);
}

TEST_F(InstanceOnALan, LeavesNoThreadOrSocketBehind) {
  RunCommand("ip route add default dev first");
  const auto before = ThreadsAndDescriptors();
  {
    OnvifAPI api;
    ASSERT_TRUE(Bind(api, camera.Settings()));
    api.Discovery()->StartDiscovery(600);
    api.HelloBye()->StartHelloBye(0);
    api.Events()->StartPullPointSubscription(nullptr, nullptr);
    ASSERT_TRUE(Eventually(
        [&] { return camera.CountRequests("tev:PullMessages") > 0 && !Listed(api).empty(); }));
    EXPECT_TRUE(api.Reset());
    EXPECT_TRUE(api.Discovery()->IsRunning() && api.HelloBye()->IsRunning());
  }
  EXPECT_TRUE(Eventually([&] { return ThreadsAndDescriptors() == before; }));
}

}  // namespace
