// Service addresses are URLs that come from devices. A text may hold several, separated by blanks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "onvifclient/h_string.h"

namespace onvifclient {

// The SOAP runtime would cut a longer address short.
inline constexpr std::size_t kMaxAddressLength = 1023;

struct HostAndPort {
  HString host;  // An IPv6 literal keeps its brackets.
  int port;      // 80 when the address names none, whatever its scheme.
};

// Splits the first address of the text.
HostAndPort SplitServiceAddress(std::string_view text);

// Returns those addresses of the text that a request can go to: HTTP or HTTPS, with a host, and not
// too long. The runtime tries them in turn. The result is empty when there is none.
std::string UsableAddresses(std::string_view text);

}  // namespace onvifclient
