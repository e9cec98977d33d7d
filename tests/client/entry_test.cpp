#include <future>
#include <sstream>

#include "tests/support/fixtures.h"

namespace {

constexpr char kLocked[] = "API STATUS:<<<<<<<<<<<<<<<<LOCKED\n";
constexpr char kUnlocked[] = "API STATUS:>>>>>>>>>>>>>>>>UNLOCKED\n";
constexpr auto kUnknownKind = static_cast<OnvifSetupType>(7);

class Entry : public NetworkTest {
 protected:
  ~Entry() override { OnvifReleaseInstance(handle); }

  bool Init(const char* password = "open sesame", const char* host = "127.0.0.2") {
    return OnvifInitDevice(handle, host, 0, "operator", password, 0, this, OnGet, OnSet);
  }

  static bool OnGet(bool result, void* self, OnvifSetupType kind, void* data) {
    static_cast<Entry*>(self)->gotData = data;
    return OnSet(result, self, kind, Text("get"));
  }

  static bool OnSet(bool result, void* self, OnvifSetupType kind, void* text) {
    static_cast<Entry*>(self)->calls +=
        std::to_string(kind) + (result ? " true " : " false ") + static_cast<const char*>(text);
    return false;
  }

  // Runs a query, and returns its record.
  template <typename Response>
  Response Get(OnvifSetupType kind) {
    EXPECT_TRUE(OnvifSetupGetStart(handle, kind));
    EXPECT_EQ(std::exchange(calls, ""), std::to_string(kind) + " true get");
    EXPECT_EQ(OnvifSetupGetData(handle), gotData);
    const Response response = *static_cast<Response*>(gotData);
    EXPECT_TRUE(OnvifSetupGetStop(handle));
    EXPECT_EQ(OnvifSetupGetData(handle), nullptr);
    return response;
  }

  Camera camera;
  void* handle = OnvifCreateInstance();
  std::string calls;
  void* gotData = nullptr;
};

TEST_F(Entry, BindingReadsCapabilitiesThenTheClockThenTheIdentity) {
  TakeLogRecords();
  ASSERT_TRUE(Init());
  EXPECT_THAT(
      OperationsOf(camera.TakeRequests()),
      ElementsAre("tds:GetCapabilities", "tds:GetSystemDateAndTime", "tds:GetDeviceInformation"));
  EXPECT_THAT(TakeLogMessages(), ElementsAre(kLocked, kUnlocked));
  EXPECT_EQ(static_cast<OnvifAPI*>(handle)->SharedInfo()->GetDeviceListCount(), 0);
}

TEST_F(Entry, BindingAgainMayTakeTheActiveDevicesOwnTexts) {
  ASSERT_TRUE(Init());
  const auto& active = static_cast<OnvifAPI*>(handle)->SharedInfo()->activeDevice;
  EXPECT_TRUE(Init(active.password.GetString(), active.host.GetString()));
}

TEST_F(Entry, BindingNeedsAllButTheClockAndAlwaysLeavesTheLockFree) {
  EXPECT_FALSE(Init("open sesame", nullptr));
  EXPECT_FALSE(Init("wrong"));
  for (const auto& [refused, binds] :
       {std::pair("tds:GetCapabilities", false), std::pair("tds:GetDeviceInformation", false),
        std::pair("tds:GetSystemDateAndTime", true)}) {
    camera.Behave();
    camera.On(refused, Behaviour::Fault());
    EXPECT_EQ(Init(), binds) << refused;
  }
}

TEST_F(Entry, BindingFailsForADeviceThatTheInstanceHasListed) {
  ASSERT_TRUE(static_cast<OnvifAPI*>(handle)->Discovery()->ProbeDevice("127.0.0.2", nullptr));
  EXPECT_FALSE(Init());
  EXPECT_THAT(camera.TakeRequests(), IsEmpty());

  // Its callbacks are stored all the same, and a failed query hands out an empty record.
  EXPECT_FALSE(OnvifSetupGetStart(handle, OnvifSetupNTP));
  EXPECT_EQ(calls, "2 false get");
  EXPECT_EQ(static_cast<_tds__GetNTPResponse*>(gotData)->NTPInformation, nullptr);
  OnvifSetupGetStop(handle);
}

TEST_F(Entry, SixteenInstancesBindSixteenCamerasAtOnce) {
  std::list<Camera> cameras;
  for (int n = 10; n < 26; ++n) {
    CameraSettings settings{"127.0.0." + std::to_string(n)};
    settings.password = "password " + std::to_string(n);
    Camera& added = cameras.emplace_back(settings);
    // The pause keeps all sixteen probes waiting at the same time.
    added.OnProbe([&added](const std::string& id) {
      std::this_thread::sleep_for(300ms);
      return std::vector{ProbeMatches(added.Describe().As("ProbeMatch"), id)};
    });
  }
  std::vector<std::future<void>> bindings;
  for (Camera& own : cameras) {
    bindings.push_back(std::async(std::launch::async, [&own] {
      OnvifAPI api;
      EXPECT_TRUE(Bind(api, own.Settings()));
      EXPECT_EQ(api.SharedInfo()->activeDevice.host, own.Settings().address.c_str());
    }));
  }
}

TEST_F(Entry, AQueryHandsOutItsRecord) {
  ASSERT_TRUE(Init());
  camera.Answer("tds:GetNTP",
                "<tds:NTPInformation><tt:FromDHCP>true</tt:FromDHCP></tds:NTPInformation>");
  EXPECT_STREQ(Get<_tds__GetDeviceInformationResponse>(OnvifSetupDeviceInformation).Model, "SIM-1");
  EXPECT_TRUE(Get<_tds__GetNTPResponse>(OnvifSetupNTP).NTPInformation->FromDHCP);
  EXPECT_EQ(Get<_tds__GetSystemDateAndTimeResponse>(OnvifSetupSystemDateAndTime)
                .SystemDateAndTime->DateTimeType,
            tt__SetDateTimeType__NTP);
}

TEST_F(Entry, AChangeReportsThroughTheCallback) {
  ASSERT_TRUE(Init());
  camera.TakeRequests();
  _tds__SetSystemDateAndTime time{};
  _tds__SetNTP ntp{};
  const struct {
    OnvifSetupType kind;
    void* request;
    bool refused;
    std::string report;
    std::vector<std::string> sent;
  } cases[] = {
      {OnvifSetupDeviceInformation, &ntp, false, "0 false OK", {}},
      {OnvifSetupSystemDateAndTime, nullptr, false, "1 false OK", {}},
      {OnvifSetupSystemDateAndTime, &time, false, "1 true OK", {"tds:SetSystemDateAndTime"}},
      {OnvifSetupNTP, nullptr, false, "2 false OK", {}},
      {OnvifSetupNTP, &ntp, false, "2 true OK", {"tds:SetNTP"}},
      {OnvifSetupNTP, &ntp, true, "2 false Unexpected Error", {"tds:SetNTP"}},
      {OnvifSetupSystemDateAndTime,
       &time,
       true,
       "1 false unexpected Error",
       {"tds:SetSystemDateAndTime"}}};
  for (const auto& c : cases) {
    if (c.refused) camera.On("*", Behaviour::Fault());
    EXPECT_TRUE(OnvifSetupSetStart(handle, c.kind, c.request));
    EXPECT_TRUE(OnvifSetupSetStop(handle));
    EXPECT_EQ(std::exchange(calls, ""), c.report);
    EXPECT_EQ(OperationsOf(camera.TakeRequests()), c.sent);
  }
  EXPECT_THAT(TakeLogRecords(), testing::Contains("Error****: No Spec Action\n"));
}

TEST_F(Entry, AnUnknownKindHoldsTheLockUntilAnyThreadStops) {
  ASSERT_TRUE(Init());
  const std::pair<std::function<bool()>, bool (*)(void*)> brackets[] = {
      {[&] { return OnvifSetupGetStart(handle, kUnknownKind); }, OnvifSetupGetStop},
      {[&] { return OnvifSetupSetStart(handle, kUnknownKind, nullptr); }, OnvifSetupSetStop}};
  for (const auto& [start, stop] : brackets) {
    TakeLogRecords();
    EXPECT_FALSE(start());
    EXPECT_EQ(OnvifSetupGetData(handle), nullptr);
    auto waiting = std::async(std::launch::async, OnvifDeinitDevice, handle);
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
    EXPECT_TRUE(std::async(std::launch::async, stop, handle).get());
    EXPECT_FALSE(waiting.get());
    EXPECT_THAT(TakeLogMessages(), ElementsAre(kLocked, "Error****: TODO or No Spec\n", kUnlocked,
                                               kLocked, kUnlocked));
  }
  EXPECT_EQ(calls, "");
}

TEST_F(Entry, ANullHandleIsTrueAndDoesNothing) {
  TakeLogRecords();
  EXPECT_TRUE(OnvifInitDevice(nullptr, "127.0.0.2", 0, "", "", 0, nullptr, nullptr, nullptr));
  EXPECT_TRUE(OnvifDeinitDevice(nullptr));
  EXPECT_TRUE(OnvifReleaseInstance(nullptr));
  EXPECT_TRUE(OnvifSetupGetStart(nullptr, OnvifSetupNTP));
  EXPECT_EQ(OnvifSetupGetData(nullptr), nullptr);
  EXPECT_TRUE(OnvifSetupGetStop(nullptr));
  EXPECT_TRUE(OnvifSetupSetStart(nullptr, OnvifSetupNTP, nullptr));
  EXPECT_TRUE(OnvifSetupSetStop(nullptr));
  const std::string set = "Error****: NO Handle\n";
  const std::string get = set + "\n";
  EXPECT_THAT(TakeLogRecords(), ElementsAre(get, get, get, set, set));
}

TEST_F(Entry, LogsTheWholeHandle) {
  std::ostringstream hex;
  hex << std::hex << reinterpret_cast<std::uintptr_t>(handle) << "\n";
  EXPECT_TRUE(OnvifReleaseInstance(std::exchange(handle, nullptr)));
  EXPECT_THAT(TakeLogMessages(),
              ElementsAre("New Onvif Handle: " + hex.str(), "Release Onvif Handle: " + hex.str(),
                          kLocked, kUnlocked));
}

TEST_F(Entry, TheSingletonLivesFromInitToDeinit) {
  OnvifEntry* first = OnvifEntry::Init();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(OnvifEntry::Init(), first);
  OnvifEntry::Deinit();
  OnvifEntry::Deinit();
  EXPECT_NE(OnvifEntry::Init(), nullptr);
  OnvifEntry::Deinit();
}

}  // namespace
