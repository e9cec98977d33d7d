#include "client/services/directory.h"

#include "onvifclient/api.h"
#include "platform/platform.h"

namespace onvifclient {
namespace {

std::string Text(const char* address) { return address != nullptr ? address : ""; }

template <typename Capabilities>
std::string NamedOrFallback(const Capabilities* named, Service service, OnvifAPI& api) {
  return named != nullptr ? Text(named->XAddr) : FallbackAddress(service, api);
}

}  // namespace

std::string AddressOf(Service service, OnvifAPI* api) {
  if (api == nullptr) return {};
  OnvifDevice& device = *api->Device();
  switch (service) {
    case Service::kActiveDevice:
      return platform::ToUtf8(api->SharedInfo()->activeDevice.xAddr.GetString());
    case Service::kDevice:
      return NamedOrFallback(device.GetSavedDeviceCapabilities(), service, *api);
    case Service::kMedia:
      return NamedOrFallback(device.GetSavedMediaCapabilities(), service, *api);
    case Service::kImaging:
      return Text(device.GetSavedXAddressImaging());
    case Service::kEvents:
      return Text(device.GetSavedXAddressEvents());
    case Service::kPTZ:
      return Text(device.GetSavedXAddressPTZ());
    case Service::kRecording:
      return Text(device.GetSavedXAddressRecording());
    case Service::kSearch:
      return Text(device.GetSavedXAddressSearch());
  }
  return {};
}

std::string FallbackAddress(Service service, OnvifAPI& api) {
  return "http://" + platform::ToUtf8(api.SharedInfo()->activeDevice.host.GetString()) +
         (service == Service::kMedia ? "/onvif/media_service" : "/onvif/device_service");
}

}  // namespace onvifclient
