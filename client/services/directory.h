#pragma once

#include <string>

class OnvifAPI;

namespace onvifclient {

enum class Service {
  kActiveDevice,  // The address that the device gave in discovery.
  kDevice,
  kMedia,
  kImaging,
  kEvents,
  kPTZ,
  kRecording,
  kSearch,
};

// Returns a service's address, or an empty text. Unlike the accessors of OnvifDevice, it builds a
// fallback in the caller's own storage, so that requests in parallel cannot overwrite each other's.
std::string AddressOf(Service service, OnvifAPI* api);

// Returns where the device or the media service usually is, on the active device's host.
std::string FallbackAddress(Service service, OnvifAPI& api);

}  // namespace onvifclient
