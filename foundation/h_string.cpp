#include "onvifclient/h_string.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "foundation/contained.h"
#include "foundation/h_memory.h"
#include "platform/platform.h"

namespace {

constexpr int kFormatLimitBytes = 10240;  // The terminator included.
constexpr std::size_t kMaxLength = std::numeric_limits<std::int32_t>::max();

char emptyText[] = "";

int LengthOf(const char* text) {
  return text != nullptr ? static_cast<int>(std::min(std::strlen(text), kMaxLength)) : 0;
}

int IndexIn(const char* text, const void* match) {
  return match != nullptr ? static_cast<int>(static_cast<const char*>(match) - text) : -1;
}

// Unlike toupper, this does not depend on the host's locale.
char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::uint32_t ReadDigits(std::string_view text, std::size_t base) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::uint32_t value = 0;
  for (const char c : text) {
    const std::size_t digit = kDigits.find(ToUpper(c));
    if (digit >= base) break;
    value = static_cast<std::uint32_t>(value * base + digit);
  }
  return value;
}

std::uint32_t ReadNumber(std::string_view text) {
  if (text.size() > 2 && text[0] == '0') {
    if (ToUpper(text[1]) == 'X') return ReadDigits(text.substr(2), 16);
    if (ToUpper(text[1]) == 'B') return ReadDigits(text.substr(2), 2);
  }
  if (!text.empty() && text[0] == '-') return 0U - ReadDigits(text.substr(1), 10);
  return ReadDigits(text, 10);
}

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

HString::HString(const HString& other) : HString(other.data, other.length) {}

HString::HString(const char* text) : HString(text, LengthOf(text)) {}

HString::HString(const char* bytes, int count) {
  if (bytes != nullptr && count > 0) Assign(bytes, count);
}

HString::~HString() { HFree(&data); }

void HString::Adopt(char* buffer, int count) {
  HFree(&data);
  data = buffer;
  length = count;
}

// The old buffer goes last, since either part may lie in it. Without memory, nothing changes.
void HString::Assign(const char* first, int firstCount, const char* second, int secondCount) {
  const std::size_t count = static_cast<std::size_t>(firstCount) + secondCount;
  if (count == 0) return Adopt(nullptr, 0);
  auto* buffer = static_cast<char*>(count <= kMaxLength ? HMalloc(count + 1) : nullptr);
  if (buffer == nullptr) return;
  *std::copy_n(second, secondCount, std::copy_n(first, firstCount, buffer)) = '\0';
  Adopt(buffer, static_cast<int>(count));
}

HString& HString::operator=(const HString& other) {
  if (this != &other) Assign(other.data, other.length);
  return *this;
}

HString& HString::operator=(const char* text) {
  Assign(text, LengthOf(text));
  return *this;
}

HString& HString::operator+=(const HString& other) {
  if (!other.IsEmpty()) Assign(data, length, other.data, other.length);
  return *this;
}

bool HString::operator==(const HString& other) const {
  return length == other.length && (IsEmpty() || std::memcmp(data, other.data, length) == 0);
}

bool HString::operator!=(const HString& other) const { return !(*this == other); }

char* HString::GetString() const { return data != nullptr ? data : emptyText; }

bool HString::IsEmpty() const { return length <= 0; }

int HString::Find(const char* pattern, int start) const {
  if (pattern == nullptr || start < 0 || start >= length) return -1;
  return IndexIn(data, std::strstr(data + start, pattern));
}

int HString::Find(char c, int start) const {
  if (start < 0 || start >= length) return -1;
  return IndexIn(data, std::memchr(data + start, c, length - start));
}

int HString::FindNoCase(const HString& pattern) const { return FindNoCase(pattern.data); }

int HString::FindNoCase(const char* pattern) const {
  return IndexIn(data, HStrStrNoCase(data, pattern));
}

char* HString::HStrStrNoCase(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return nullptr;
  return const_cast<char*>(onvifclient::platform::FindIgnoringCase(text, pattern));
}

HString HString::Mid(int start, int end) const {
  if (end == 0 || end > length) end = length;
  return start >= 0 && start < end ? HString(data + start, end - start) : HString();
}

int HString::Format(const char* format, ...) {
  auto* buffer = static_cast<char*>(format != nullptr ? HMalloc(kFormatLimitBytes + 1) : nullptr);
  if (buffer == nullptr) return -1;

  std::va_list values;
  va_start(values, format);
  const int count = std::vsnprintf(buffer, kFormatLimitBytes, format, values);
  va_end(values);

  if (count <= 0 || count >= kFormatLimitBytes) {
    HFree(&buffer);
    return count == 0 ? 0 : -1;
  }
  Adopt(buffer, count);
  return count;
}

int HString::ToInt() const {
  return static_cast<std::int32_t>(ReadNumber(std::string_view(GetString(), length)));
}

int HString::ToUTF8(char* out, int size) const {
  if (out == nullptr || size < 1) return 0;
  const std::string utf8 =
      onvifclient::Contained([&] { return onvifclient::platform::ToUtf8(GetString()); });
  std::size_t count = std::min<std::size_t>(utf8.size(), size - 1);
  while (count > 0 && IsUtf8Continuation(utf8[count])) --count;
  HMemCopy(out, size, utf8.data(), count);
  out[count] = '\0';
  return static_cast<int>(count);
}

bool HString::Split(const char* delimiter, HList<HString>* out) const {
  const int delimiterLength = LengthOf(delimiter);
  for (int start = 0; out != nullptr && start < length;) {
    const int end = delimiterLength > 0 ? Find(delimiter, start) : -1;
    if (end < 0) {
      out->Add(HString(data + start), -1);
      break;
    }
    out->Add(HString(data + start, end - start), -1);
    start = end + delimiterLength;
  }
  return true;
}

HString operator+(const HString& left, const HString& right) {
  HString sum(left);
  sum += right;
  return sum;
}

HString operator+(const HString& left, const char* right) { return left + HString(right); }
