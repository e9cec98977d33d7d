#include "onvifclient/h_time.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr int kNoon = 1'403'870'400;  // 2014-06-27 12:00:00 UTC, a Friday.

std::string Show(const HHumanTime& t) {
  char text[128];
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d.%d day %d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.microsecond, t.weekday);
  return text;
}

TEST(HTime, TurnsCalendarFieldsIntoUtcSeconds) {
  EXPECT_EQ(HTime(2014, 6, 27, 12, 0, 0, 0, 0, 0).seconds, kNoon);
  EXPECT_EQ(HTime(2014, 6, 27, 12, 0, 0, 0, 4, 4).seconds, kNoon - 7200);
  EXPECT_EQ(HTime(2014, 6, 27, 12, 0, 0, 0, 0x1FC, 0).seconds, kNoon + 3600);
  EXPECT_EQ(HTime::MakeUnixTime(2014, 13, 1, 0, 0, 0, 0, 0), 1'420'070'400);
  EXPECT_EQ(HTime::MakeUnixTime(2015, 1, 0, 23, 59, 60, 0, 0), 1'420'070'400);
}

TEST(HTime, DatesOutOfReachWrapOrCountAsUnset) {
  EXPECT_EQ(HTime(2038, 1, 19, 3, 14, 8, 0, 0, 0).seconds, INT_MIN);
  EXPECT_EQ(HTime::MakeUnixTime(1900, 1, 1, 0, 0, 0, 4, 0), -3601);
  EXPECT_EQ(HTime::MakeUnixTime(3002, 1, 1, 0, 0, 0, 0, 0), -1);
  for (const int n : {INT_MIN, 0, INT_MAX})
    EXPECT_FALSE(HTime(n, n, n, n, n, n, 0, 0, 0).IsAfter(0));
  EXPECT_EQ(HTime::MakeHumanTime(INT64_MAX, 0, 127, 127).year, 3001);
  EXPECT_EQ(HTime::MakeHumanTime(INT64_MIN, 0, -128, 0).year, 1969);
}

TEST(HTime, ShowsAnInstantInTheGivenOrTheStoredOffsets) {
  EXPECT_EQ(Show(HTime::MakeHumanTime(0, 0, 0, 0)), "1970-01-01 00:00:00.0 day 4");
  EXPECT_EQ(Show(HTime::MakeHumanTime(kNoon, 1'500'000, 4, 0)), "2014-06-27 13:00:00.500000 day 5");
  const HTime time(2014, 6, 27, 14, 0, 0, 7, 4, 4);
  EXPECT_EQ(Show(time.GetHumanTime(-127, -127)), "2014-06-27 14:00:00.7 day 5");
  EXPECT_EQ(Show(time.GetHumanTime(-127, 0)), "2014-06-26 04:15:00.7 day 4");
}

TEST(HTime, CopiesCarryAllButTheReservedBytes) {
  HTime source(2014, 6, 27, 14, 0, 0, 7, 4, 4);
  source.reserved[1] = 1;
  HTime assigned;
  assigned.reserved[0] = 1;
  assigned = source;
  EXPECT_EQ(Show(assigned.GetHumanTime(-127, -127)), "2014-06-27 14:00:00.7 day 5");
  EXPECT_EQ(assigned.reserved[0] + assigned.reserved[1], 0);
}

// The zone is read once in a process, so each case gets a process of its own.
TEST(HTimeDeathTest, NowCarriesTheLocalOffsets) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto showNowIn = [](const char* zone) {
    setenv("TZ", zone, 1);
    const HTime now = HTime::Now();
    std::fprintf(stderr, "(%d %d)", now.zone, now.daylight);
    std::_Exit(std::abs(now.seconds - std::time(nullptr)) <= 5 ? 0 : 1);
  };
  const testing::ExitedWithCode current(0);
  EXPECT_EXIT(showNowIn("AAA-1BBB0,0/-24,J365/48"), current, "\\(0 0\\)");  // Saves minus an hour.
  EXPECT_EXIT(showNowIn("AAA-5:30"), current, "\\(22 0\\)");
  EXPECT_EXIT(showNowIn("AAA5BBB,0/-24,J365/48"), current, "\\(-20 4\\)");   // Always summer.
  EXPECT_EXIT(showNowIn("AAA-1BBB,J1/2,J1/3:00:01"), current, "\\(4 0\\)");  // Summer for a second.
}

}  // namespace
