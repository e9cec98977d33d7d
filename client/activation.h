#pragma once

#include "onvifclient/api.h"

namespace onvifclient {

// Probes `host`, and makes the first device of its answer the instance's active device. False, with
// the active device unchanged, when there is no answer or the instance has listed that device.
bool ActivateDeviceAt(OnvifAPI& api, const HString& host, const HString& userName,
                      const HString& password);

}  // namespace onvifclient
