#pragma once

#include <cstdint>

#include "onvifclient/export.h"
#include "onvifclient/h_list.h"

// Narrow text in the character set of the process's locale. Copies are deep, and a null pointer
// counts as an empty text. Any number of threads may read one string at once.
class ONVIF_API HString {
 public:
  HString() = default;
  HString(const HString& other);
  HString(const char* text);
  // Copies exactly `count` bytes, NUL bytes included.
  HString(const char* bytes, int count);
  virtual ~HString();

  HString& operator=(const HString& other);
  HString& operator=(const char* text);
  HString& operator+=(const HString& other);
  bool operator==(const HString& other) const;
  bool operator!=(const HString& other) const;

  // Returns the terminated text, never null. It is valid until the string changes, and must not be
  // written to; it is not const so that it can go into a request record.
  char* GetString() const;
  bool IsEmpty() const;

  // Return the index of the first occurrence at or after `start`, or -1.
  int Find(const char* pattern, int start) const;
  int Find(char c, int start) const;

  // Return the index of the first occurrence, or -1, ignoring the case of the letters A to Z. An
  // empty HString is never found; an empty C string is found at 0 unless this string is empty.
  int FindNoCase(const HString& pattern) const;
  int FindNoCase(const char* pattern) const;

  // Returns the bytes from `start` up to, not including, `end`. An end of 0 means all the rest.
  HString Mid(int start, int end) const;

  // Replaces the text like printf and returns its length. The string stays as it was when the
  // output is empty (0) or has more than 10,239 characters (-1).
  [[gnu::format(printf, 2, 3)]] int Format(const char* format, ...);

  // Returns the number that the text begins with, modulo 2^32: decimal with an optional '-', or
  // hexadecimal after "0x", or binary after "0b". Without one, 0.
  int ToInt() const;

  // Writes the text as terminated UTF-8 and returns the number of bytes before the terminator. What
  // does not fit is cut at a character boundary; a byte that does not convert becomes U+FFFD.
  int ToUTF8(char* out, int size) const;

  // Appends the pieces between delimiters to `out`, except an empty last one. Always true.
  bool Split(const char* delimiter, HList<HString>* out) const;

  // Like strstr, ignoring the case of the letters A to Z.
  static char* HStrStrNoCase(const char* text, const char* pattern);

 private:
  // Takes over a terminated buffer from HMalloc.
  void Adopt(char* buffer, int count);
  void Assign(const char* first, int firstCount, const char* second = "", int secondCount = 0);

  std::int32_t length = 0;
  char* data = nullptr;  // Null while the string is empty.
};

ONVIF_API HString operator+(const HString& left, const HString& right);
ONVIF_API HString operator+(const HString& left, const char* right);
