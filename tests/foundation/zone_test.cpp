#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

namespace platform = onvifclient::platform;

constexpr int kHour = 3600;
constexpr int kMonth = 30 * 24 * kHour;

struct Season {
  int hoursEast;
  bool daylight;
};

std::string BigEndian(std::int64_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// Puts the process in a zone that changed to `now` a month ago, and changes to `other` in a month.
void EnterZone(Season now, Season other) {
  std::string zone = "TZif" + std::string(28, '\0') + BigEndian(2) + BigEndian(2) + BigEndian(4);
  zone += BigEndian(std::time(nullptr) - kMonth) + BigEndian(std::time(nullptr) + kMonth);
  zone += {1, 0};
  for (const Season& season : {other, now}) {
    zone += BigEndian(season.hoursEast * std::int64_t{kHour}) + char(season.daylight) + '\0';
  }
  zone.append("ZZZ", 4);
  const int file = memfd_create("zone", 0);
  if (write(file, zone.data(), zone.size()) < 0) std::abort();
  setenv("TZ", ("/proc/self/fd/" + std::to_string(file)).c_str(), 1);
}

// The offset is read once, so each zone needs a process of its own.
TEST(Zone, TellsDaylightSavingFromAChangeOfTheStandardOffset) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    Season now, other, expected;
  } cases[] = {
      {{6, false}, {5, false}, {6, false}},  // The standard offset changes.
      {{2, true}, {1, false}, {1, true}},    // Summer.
      {{1, false}, {2, true}, {1, false}},   // Winter.
      {{1, false}, {0, true}, {0, true}},    // Summer, where winter saves a negative hour.
      {{0, true}, {1, false}, {0, false}},   // Winter there.
  };
  for (const auto& zone : cases) {
    const auto check = [&] {
      EnterZone(zone.now, zone.other);
      std::_Exit(platform::SecondsWestOfUtc() != -zone.expected.hoursEast * kHour ||
                 platform::IsDaylightSavingTime() != zone.expected.daylight);
    };
    EXPECT_EXIT(check(), testing::ExitedWithCode(0), "") << "case " << &zone - cases;
  }
}

}  // namespace
