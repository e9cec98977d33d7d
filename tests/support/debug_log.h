#pragma once

#include <string>
#include <vector>

// Returns the records that the library has handed to syslog since the last call.
std::vector<std::string> TakeLogRecords();

// The same, without the time stamps.
std::vector<std::string> TakeLogMessages();
