// Takes the place of the C library's syslog in the programs that link this file.
#include "tests/support/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

namespace {

constexpr int kDebugPriority = 7;

std::mutex mutex;
std::vector<std::string> records;

void Record(int priority, const char* format, std::va_list values) {
  char* text = nullptr;
  if (priority != kDebugPriority || vasprintf(&text, format, values) < 0) return;
  const std::lock_guard lock(mutex);
  try {
    records.emplace_back(text);
  } catch (const std::bad_alloc&) {  // The real one never throws.
  }
  std::free(text);
}

}  // namespace

extern "C" void syslog(int priority, const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  Record(priority, format, values);
  va_end(values);
}

// What a fortified build calls in its place.
extern "C" void __syslog_chk(int priority, int /*flag*/, const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  Record(priority, format, values);
  va_end(values);
}

std::vector<std::string> TakeLogRecords() {
  const std::lock_guard lock(mutex);
  return std::exchange(records, {});
}

std::vector<std::string> TakeLogMessages() {
  std::vector<std::string> messages = TakeLogRecords();
  for (std::string& message : messages) {
    if (message.rfind("Log[", 0) == 0) message.erase(0, message.find(']') + 1);
  }
  return messages;
}
