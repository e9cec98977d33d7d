#pragma once

#include <cstddef>

#include "bindings/open_content.h"
#include "onvifclient/soapStub.h"

namespace onvifclient {

// Keeps what a device sends within what the SOAP runtime reads safely. Left to itself, the runtime
// lets a message of a few kilobytes use freed memory, gigabytes of heap or minutes of time. A
// message that goes beyond the limits fails like any other that cannot be read.
class MessageGuard {
 public:
  // Guards `context` from now on, and must outlive it. False when memory is exhausted.
  bool Protect(soap& context);

 private:
  static MessageGuard& Of(soap* context);
  static int FilterHttpHeader(soap* context, const char* name, const char* value);
  static int CheckElement(soap* context, const char* tag);
  static int CheckGrownText(soap* context, const char* pattern, const char* text);

  decltype(soap::fparsehdr) parseHttpHeader = nullptr;  // The runtime's own.
  RecentInput recentInput;

  // In the message that is being read.
  std::size_t elements = 0;
  std::size_t addedBytes = 0;
};

}  // namespace onvifclient
