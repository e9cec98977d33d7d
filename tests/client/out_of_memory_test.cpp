// Lets memory run out at each allocation of a call in turn.
#include <new>

#include "tests/support/fixtures.h"
#include "tests/support/heap.h"

namespace {

// `call` tells whether it succeeded. It must fail without memory, and succeed with enough. `check`
// follows each call, when memory is back.
void ExpectToOutlastEveryShortage(const std::function<bool()>& call,
                                  const std::function<void(bool succeeded)>& check = nullptr) {
  for (const Shortage::Kind kind : {Shortage::kBrief, Shortage::kLasting}) {
    int failures = 0;
    bool succeeded = false;
    long granted = 0;
    do {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", after " << granted);
      succeeded = (Shortage(granted++, kind), call());
      failures += succeeded ? 0 : 1;
      if (check) check(succeeded);
    } while (Shortage::Struck() && granted < 10'000);
    EXPECT_GT(failures, 0);
    EXPECT_TRUE(succeeded);
  }
}

class OutOfMemory : public NetworkTest {
 protected:
  // Converting this password takes memory of the C library's.
  static CameraSettings SettingsAt(const std::string& address) {
    CameraSettings settings{address};
    settings.password = "sésame of " + address;
    return settings;
  }

  void SetUp() override {
    // A probe whose only answer could not be read would wait for another.
    const std::string answer = ProbeMatches(camera.Describe().As("ProbeMatch"));
    camera.OnProbe([answer](auto&) { return std::vector{answer, answer}; });
    ASSERT_TRUE(Bind(api, camera.Settings()));
    camera.TakeRequests();
  }

  void ExpectOnlySignedRequests() {
    for (const Request& request : camera.TakeRequests()) {
      if (request.operation == "tds:GetSystemDateAndTime") continue;
      EXPECT_EQ(request.credentials, Credentials::kValid) << request.operation;
    }
  }

  Camera camera{SettingsAt("127.0.0.2")};
  OnvifAPI api;
};

TEST_F(OutOfMemory, CreatorsReturnNullOrAHandleThatWorks) {
  void* instance = nullptr;
  ExpectToOutlastEveryShortage(
      [&] { return (instance = OnvifCreateInstance()) != nullptr; },
      [&](bool created) {
        if (!created) return;
        EXPECT_TRUE(Bind(*static_cast<OnvifAPI*>(instance), camera.Settings()));
        OnvifReleaseInstance(instance);
      });
  ExpectToOutlastEveryShortage([] {
    return OnvifDeviceScanReleaseInstance(OnvifDeviceScanCreateInstance(0, nullptr, nullptr));
  });
}

TEST_F(OutOfMemory, BindingFailsAndKeepsNothingOfThePreviousDevice) {
  Camera previous(SettingsAt("127.0.0.3"));
  const auto bindPrevious = [&] {
    ASSERT_TRUE(Bind(api, previous.Settings()));
    previous.TakeRequests();
  };
  bindPrevious();
  ExpectToOutlastEveryShortage(
      [&] { return Bind(api, camera.Settings()); },
      [&](bool bound) {
        ExpectOnlySignedRequests();
        EXPECT_THAT(OperationsOf(previous.TakeRequests()), IsEmpty());
        EXPECT_FALSE(bound && api.SharedInfo()->activeDevice.host == "127.0.0.3");
        bindPrevious();
      });
}

TEST_F(OutOfMemory, AManualScanSendsItsCredentialsOrNothing) {
  OnvifDeviceScan scanner(0, nullptr, OnvifScanInfoCallback());
  const CameraSettings& target = camera.Settings();
  ExpectToOutlastEveryShortage(
      [&] {
        return OnvifDeviceScanManualScan(&scanner, target.address.c_str(), 0,
                                         target.userName.c_str(), target.password.c_str(), "");
      },
      [&](bool) { ExpectOnlySignedRequests(); });
}

TEST_F(OutOfMemory, ASetupCallTellsItsCallbackAndLeavesNoHalfReadRecord) {
  std::optional<bool> told;
  const auto tell = [](bool result, void* told, auto, auto) {
    *static_cast<std::optional<bool>*>(told) = result;
    return true;
  };
  api.SetSetupCallback(&told, tell, tell);
  const std::string server = Element("tt:NTPManual", Element("tt:DNSname", "ntp.test"));
  camera.Answer(
      "tds:GetNTP",
      Element("tds:NTPInformation",
              server + server + Element("tt:Extension", Element("tt:Own", "some content"))));
  ExpectToOutlastEveryShortage(
      [&] { return OnvifSetupGetStart(&api, OnvifSetupNTP); },
      [&](bool read) {
        EXPECT_EQ(std::exchange(told, std::nullopt), read);
        const auto* block = static_cast<_tds__GetNTPResponse*>(OnvifSetupGetData(&api));
        const tt__NTPInformation* ntp = block != nullptr ? block->NTPInformation : nullptr;
        OnvifSetupGetStop(&api);
        ASSERT_EQ(ntp != nullptr, read);
        if (ntp == nullptr) return;
        ASSERT_TRUE(ntp->__sizeNTPManual == 2 && ntp->NTPManual && ntp->Extension->__any);
        EXPECT_STREQ(ntp->NTPManual[1].DNSname, "ntp.test");
        EXPECT_THAT(ntp->Extension->__any[0], HasSubstr("some content"));
      });

  camera.TakeRequests();
  _tds__SetNTP request{};
  ExpectToOutlastEveryShortage(
      [&] { return OnvifSetupSetStart(&api, OnvifSetupNTP, &request) && told == true; },
      [&](bool) {
        EXPECT_TRUE(std::exchange(told, std::nullopt).has_value());
        OnvifSetupSetStop(&api);
        ExpectOnlySignedRequests();
      });
}

TEST_F(OutOfMemory, ABadReplyStaysAFailure) {
  for (const Behaviour& reply :
       {Behaviour::Fault(), Behaviour::Bytes(HttpReply("<html/>", "401 Unauthorized")),
        Behaviour::Bytes(HttpReply(Envelope("<tds:Other/>"), "500 Internal Server Error")),
        Behaviour::Bytes(HttpReply("junk", "200 OK", "Content-Encoding: deflate\r\n"))}) {
    camera.On("tds:GetNTP", reply);
    ExpectToOutlastEveryShortage(
        [&] {
          EXPECT_FALSE(OnvifSetupGetStart(&api, OnvifSetupNTP));
          return OnvifSetupGetStop(&api) && !Shortage::Struck();
        },
        [&](bool) { api.Device()->ResetInternal(); });  // A context keeps its buffer for inflating.
  }
}

TEST_F(OutOfMemory, IsNotBroughtOnByAnExtension) {
  constexpr long kBytes = 3 << 20;
  std::string words;
  for (int n = 0; words.size() < kBytes; ++n) words += std::to_string(n) + ":";
  for (const auto& [extension, readable] :
       {std::pair("<e a='" + std::string(kBytes, '"') + "'/>", false),
        std::pair(Element("e", words), true)}) {
    camera.Answer("tds:GetNTP", Element("tds:NTPInformation", Element("tt:Extension", extension)));
    _tds__GetNTPResponse response{};
    api.Device()->ResetInternal();  // Releasing the previous reply would lower the peak.
    TakeHeapPeak();
    EXPECT_EQ(api.Device()->GetNTPSetting(&response), readable);
    EXPECT_THAT(TakeHeapPeak(), testing::AllOf(testing::Gt(kBytes / 2), testing::Lt(5 * kBytes)));
  }
}

TEST_F(OutOfMemory, InASetupCallbackDoesNotChangeTheResult) {
  const auto starve = [](bool, void*, auto, auto) -> bool { throw std::bad_alloc(); };
  api.SetSetupCallback(nullptr, starve, starve);
  _tds__SetNTP request{};
  EXPECT_TRUE(OnvifSetupGetStart(&api, OnvifSetupNTP) && OnvifSetupGetStop(&api));
  EXPECT_TRUE(OnvifSetupSetStart(&api, OnvifSetupNTP, &request) && OnvifSetupSetStop(&api));
}

TEST_F(OutOfMemory, ToUTF8GivesAnEmptyText) {
  const HString name = "The camera above the main entrance";
  char utf8[64] = "stale";
  const int length = (Shortage(0), name.ToUTF8(utf8, sizeof utf8));
  EXPECT_EQ(length, 0);
  EXPECT_STREQ(utf8, "");
}

TEST_F(OutOfMemory, FindNoCaseNeedsNone) {
  const HString types = "tds:Device dn:NetworkVideoTransmitter";
  const int index = (Shortage(0), types.FindNoCase("networkvideotransmitter"));
  EXPECT_EQ(index, 14);
}

TEST_F(OutOfMemory, InAThreadEndsOnlyThatThread) {
  struct Starving : HThread {
    bool ThreadMainLoop() override { throw std::bad_alloc(); }
  } thread;
  ASSERT_TRUE(thread.Start(10, 1, 0));
  EXPECT_TRUE(Eventually([&] { return thread.GetStatus() == HThread::Stopped; }));
}

TEST_F(OutOfMemory, InThePullPointIsFollowedByANewSubscription) {
  camera.Publish("<tt:Message/>");
  ASSERT_TRUE(api.Events()->StartPullPointSubscription(
      nullptr, [](void*, void*, int, auto&, auto&) -> bool { throw std::bad_alloc(); }));
  EXPECT_TRUE(
      Eventually([&] { return camera.CountRequests("tev:CreatePullPointSubscription") >= 2; }));
}

}  // namespace
