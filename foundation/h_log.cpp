#include "foundation/h_log.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "foundation/h_memory.h"
#include "onvifclient/h_mutex.h"
#include "onvifclient/h_time.h"
#include "platform/platform.h"

namespace {

constexpr int kTextBufferBytes = 1 << 20;

// Neither is ever freed: a host may exit while a worker thread still logs.
HMutex& logLock = *new HMutex;
char* textBuffer = nullptr;

enum class LineKind { kStamped, kError };

void WriteLine(LineKind kind, const char* format, std::va_list values) {
  HAutoLock lock(&logLock);
  if (textBuffer == nullptr) textBuffer = static_cast<char*>(HMalloc(kTextBufferBytes));
  if (textBuffer == nullptr) return;

  const int length = std::vsnprintf(textBuffer, kTextBufferBytes, format, values);
  const bool fits = length >= 0 && length < kTextBufferBytes;
  if (kind == LineKind::kError) {
    if (fits) onvifclient::platform::WriteDebugLine("Error****: ", textBuffer, "\n");
    return;
  }

  const HTime now = HTime::Now();
  const HHumanTime local = now.GetHumanTime(now.zone, now.daylight);
  char stamp[128];
  std::snprintf(stamp, sizeof stamp, "Log[%04d/%02d/%02d %02d:%02d:%02d:%06d %d]", local.year,
                local.month, local.day, local.hour, local.minute, local.second, local.microsecond,
                local.weekday);
  onvifclient::platform::WriteDebugLine(stamp, fits ? textBuffer : "", fits ? "\n" : "");
}

}  // namespace

bool HLog(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  WriteLine(LineKind::kStamped, format, values);
  va_end(values);
  return true;
}

bool HLog(const HString& text) { return HLog("%s", text.GetString()); }

bool HLogError(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  WriteLine(LineKind::kError, format, values);
  va_end(values);
  return true;
}

bool HLogHandle(const char* label, const void* handle) {
  return HLog("%s%" PRIxPTR, label, reinterpret_cast<std::uintptr_t>(handle));
}
