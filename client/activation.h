#pragma once

#include "onvifclient/api.h"

namespace onvifclient {

// Probes `host`, and makes the first device of its answer the instance's active device. False, with
// the active device unchanged, when there is no answer or the instance has listed that device.
// Exhausted memory may leave the instance with no active device, but not with a mix of two.
bool ActivateDeviceAt(OnvifAPI& api, const char* host, const char* userName, const char* password);

// An HString does not tell when it had no memory for a text. Null counts as empty.
bool IsCopyOf(const HString& copy, const char* text);

}  // namespace onvifclient
