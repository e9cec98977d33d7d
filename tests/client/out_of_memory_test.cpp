// Lets memory run out at each allocation of a call in turn.
#include <cstdlib>
#include <new>

#include "tests/support/fixtures.h"

namespace {

constexpr long kPlenty = -1;
thread_local long allocationsLeft = kPlenty;
thread_local bool ranOut = false;

void* Allocate(std::size_t size) {
  ranOut |= allocationsLeft == 0;
  if (allocationsLeft == 0) return nullptr;
  if (allocationsLeft > 0) --allocationsLeft;
  return std::malloc(size);
}

// Memory runs out for this thread after `allocations`, until the end of the scope.
struct Shortage {
  explicit Shortage(long allocations) {
    allocationsLeft = allocations;
    ranOut = false;
  }
  ~Shortage() { allocationsLeft = kPlenty; }
};

// `call` tells whether it succeeded. It must fail without memory, and succeed with enough.
void ExpectToOutlastEveryShortage(const std::function<bool()>& call) {
  int failures = 0;
  bool succeeded = false;
  long allocations = 0;
  do {
    const Shortage shortage(allocations++);
    succeeded = call();
    failures += succeeded ? 0 : 1;
  } while (ranOut && allocations < 10'000);
  EXPECT_GT(failures, 0);
  EXPECT_TRUE(succeeded);
}

using OutOfMemory = BoundTest;

TEST_F(OutOfMemory, CreatorsReturnNull) {
  ExpectToOutlastEveryShortage([] {
    void* instance = OnvifCreateInstance();
    return OnvifReleaseInstance(instance) && instance != nullptr;
  });
  ExpectToOutlastEveryShortage([] {
    return OnvifDeviceScanReleaseInstance(OnvifDeviceScanCreateInstance(0, nullptr, nullptr));
  });
}

TEST_F(OutOfMemory, BindingAndScanningFail) {
  ExpectToOutlastEveryShortage([&] { return Bind(api, camera.Settings()); });
  OnvifDeviceScan scanner(0, nullptr, OnvifScanInfoCallback());
  ExpectToOutlastEveryShortage(
      [&] { return OnvifDeviceScanManualScan(&scanner, "127.0.0.2", 0, "", "", ""); });
}

TEST_F(OutOfMemory, ASetupCallTellsItsCallbackAndLeavesNoHalfReadRecord) {
  std::optional<bool> told;
  const auto tell = [](bool result, void* told, auto, auto) {
    *static_cast<std::optional<bool>*>(told) = result;
    return true;
  };
  api.SetSetupCallback(&told, tell, tell);
  camera.Answer("tds:GetNTP", Element("tds:NTPInformation",
                                      Element("tt:Extension", Element("tt:Own", "some content"))));
  ExpectToOutlastEveryShortage([&] {
    told.reset();
    const bool read = OnvifSetupGetStart(&api, OnvifSetupNTP);
    EXPECT_EQ(told, read);
    EXPECT_EQ(
        static_cast<_tds__GetNTPResponse*>(OnvifSetupGetData(&api))->NTPInformation != nullptr,
        read);
    return OnvifSetupGetStop(&api) && read;
  });
  ExpectToOutlastEveryShortage([&] {
    told.reset();
    _tds__SetNTP request{};
    EXPECT_TRUE(OnvifSetupSetStart(&api, OnvifSetupNTP, &request) && told.has_value());
    return OnvifSetupSetStop(&api) && told == true;
  });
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

void* operator new(std::size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

// Inlined, these would look to the compiler like the wrong way to release what `new` returned.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
