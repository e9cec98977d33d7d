#include "onvifclient/h_time.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "foundation/wrapping.h"
#include "platform/platform.h"

namespace platform = onvifclient::platform;
using onvifclient::Wrap32;

namespace {

constexpr std::int64_t kEarliestSeconds = -43'200;       // 1969-12-31 12:00:00 UTC.
constexpr std::int64_t kLatestSeconds = 32'535'291'599;  // 3001-01-01 20:59:59 UTC.
constexpr std::int64_t kSecondsPerQuarterHour = 900;
constexpr int kMinutesPerQuarterHour = 15;
constexpr int kMicrosecondsPerSecond = 1'000'000;
constexpr std::int8_t kDaylightQuarterHours = 4;
constexpr std::int8_t kStoredOffset = -127;
constexpr int kCalendarBaseYear = 1900;

std::int8_t LowByte(int offset) { return static_cast<std::int8_t>(offset); }

std::int64_t OffsetSeconds(int zone, int daylight) {
  return (LowByte(zone) + LowByte(daylight)) * kSecondsPerQuarterHour;
}

}  // namespace

HTime::HTime() = default;

HTime::HTime(const HTime& other)
    : HUnixTime{other.seconds, other.microseconds, other.zone, other.daylight} {}

HTime::HTime(int year, int month, int day, int hour, int minute, int second, int microsecond,
             int zone, int daylight)
    : HUnixTime{Wrap32(MakeUnixTime(year, month, day, hour, minute, second, zone, daylight)),
                microsecond, LowByte(zone), LowByte(daylight)} {}

HTime& HTime::operator=(const HTime& other) {
  if (this != &other) HUnixTime::operator=(HTime(other));
  return *this;
}

HTime::~HTime() = default;

bool HTime::IsAfter(int seconds) const { return this->seconds > seconds; }

HHumanTime HTime::GetHumanTime(std::int8_t zone, std::int8_t daylight) const {
  return zone == kStoredOffset && daylight == kStoredOffset
             ? MakeHumanTime(seconds, microseconds, this->zone, this->daylight)
             : MakeHumanTime(seconds, microseconds, zone, daylight);
}

std::int64_t HTime::MakeUnixTime(int year, int month, int day, int hour, int minute, int second,
                                 int zone, int daylight) {
  std::tm fields{};
  fields.tm_year = Wrap32(std::int64_t{year} - kCalendarBaseYear);
  fields.tm_mon = Wrap32(std::int64_t{month} - 1);
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  const std::int64_t seconds = platform::UtcToSeconds(fields);
  const bool inRange = seconds >= kEarliestSeconds && seconds <= kLatestSeconds;
  return (inRange ? seconds : -1) - OffsetSeconds(zone, daylight);
}

HHumanTime HTime::MakeHumanTime(std::int64_t seconds, int microseconds, int zone, int daylight) {
  // An instant outside the calendar's range shows as the nearest one within it.
  const std::int64_t offset = OffsetSeconds(zone, daylight);
  const std::tm fields = platform::SecondsToUtc(
      std::clamp(seconds, kEarliestSeconds - offset, kLatestSeconds - offset) + offset);
  return {fields.tm_year + kCalendarBaseYear,
          fields.tm_mon + 1,
          fields.tm_mday,
          fields.tm_wday,
          fields.tm_hour,
          fields.tm_min,
          fields.tm_sec,
          microseconds % kMicrosecondsPerSecond,
          LowByte(zone),
          LowByte(daylight)};
}

int HTime::GetTimeOfDay(ClockPair* clock, ZonePair* zone) {
  if (clock != nullptr) {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    *clock = {Wrap32(now / kMicrosecondsPerSecond), Wrap32(now % kMicrosecondsPerSecond)};
  }
  if (zone != nullptr) {
    *zone = {platform::SecondsWestOfUtc() / 60, platform::IsDaylightSavingTime() ? 1 : 0};
  }
  return 0;
}

HTime HTime::Now() {
  ClockPair clock{};
  ZonePair local{};
  GetTimeOfDay(&clock, &local);
  HTime now;
  now.seconds = clock.seconds;
  now.microseconds = clock.microseconds;
  now.zone = LowByte(local.minutesWest / -kMinutesPerQuarterHour);
  if (local.daylight == 1) now.daylight = kDaylightQuarterHours;
  return now;
}

SecUSec::SecUSec(int seconds, int microseconds) : seconds(seconds), microseconds(microseconds) {}

USec::USec(int microseconds) : microseconds(microseconds) {}
