#pragma once

#include <cstdint>

#include "onvifclient/export.h"

// An instant, and the offsets from UTC in which to show it. Offsets are in quarter-hours, east
// positive; where one is passed as an int, only its low byte counts.
struct ONVIF_API HUnixTime {
  std::int32_t seconds = 0;  // Since 1970 UTC; later than January 2038 they wrap.
  std::int32_t microseconds = 0;
  std::int8_t zone = 0;
  std::int8_t daylight = 0;
  std::uint8_t reserved[2] = {};
};

struct ONVIF_API HHumanTime {
  std::int32_t year = 0;
  std::int32_t month = 0;    // 1 to 12.
  std::int32_t day = 0;      // 1 to 31.
  std::int32_t weekday = 0;  // 0 is Sunday.
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  std::int32_t microsecond = 0;
  std::int8_t zone = 0;
  std::int8_t daylight = 0;
  std::uint8_t reserved[2] = {};
};

// A time value. Every static operation may run on any thread.
class ONVIF_API HTime : public HUnixTime {
 public:
  struct ClockPair {
    std::int32_t seconds;
    std::int32_t microseconds;
  };
  struct ZonePair {
    std::int32_t minutesWest;  // Of local standard time.
    std::int32_t daylight;     // 1 while daylight-saving time is in effect.
  };

  HTime();
  HTime(const HTime& other);
  // Takes calendar fields in the given zone, as MakeUnixTime() does.
  HTime(int year, int month, int day, int hour, int minute, int second, int microsecond, int zone,
        int daylight);
  HTime& operator=(const HTime& other);
  virtual ~HTime();

  // IsAfter(0) tells whether the time has been set.
  bool IsAfter(int seconds) const;

  // Returns the calendar form in the given offsets; (-127, -127) stands for the stored ones.
  HHumanTime GetHumanTime(std::int8_t zone, std::int8_t daylight) const;

  // Returns UTC seconds. Fields outside their ranges are carried over, and a date outside the years
  // 1970 to 3000 counts as -1 before the offsets are taken off.
  static std::int64_t MakeUnixTime(int year, int month, int day, int hour, int minute, int second,
                                   int zone, int daylight);
  static HHumanTime MakeHumanTime(std::int64_t seconds, int microseconds, int zone, int daylight);

  // Fills whichever pair is not null, and returns 0. The zone is read once in a process.
  static int GetTimeOfDay(ClockPair* clock, ZonePair* zone);

  // Returns the current instant with the local offsets.
  static HTime Now();
};

class ONVIF_API SecUSec {
 public:
  SecUSec(int seconds, int microseconds);

  std::int32_t seconds;
  std::int32_t microseconds;
};

class ONVIF_API USec {
 public:
  explicit USec(int microseconds);

  std::int32_t microseconds;
};
