// The debug log. Any thread may write to it, whatever locks it holds. A message of more than
// 1,048,575 characters is dropped. Every function returns true.
#pragma once

#include "onvifclient/h_string.h"

// Writes a line that begins with the local time.
[[gnu::format(printf, 1, 2)]] bool HLog(const char* format, ...);
bool HLog(const HString& text);

// Writes a line that is marked as an error.
[[gnu::format(printf, 1, 2)]] bool HLogError(const char* format, ...);

// Writes `label` and then the whole of a handle in lower-case hexadecimal.
bool HLogHandle(const char* label, const void* handle);
