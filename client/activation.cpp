#include "client/activation.h"

#include <cstring>

namespace onvifclient {

bool ActivateDeviceAt(OnvifAPI& api, const char* host, const char* userName, const char* password) {
  HList<OnvifSharedInfoDeviceProbe> answers;
  OnvifSharedInfoDeviceProbe first;
  if (!api.Discovery()->ProbeDevice(host, &answers) || !answers.Remove(first, -1)) return false;
  OnvifSharedInfo& info = *api.SharedInfo();
  info.SetActiveDeviceProbe(first, userName, password, OnvifAuthUsernameToken);

  // A text that could not be copied is missing now, or is still that of the previous device.
  const OnvifSharedInfoDeviceProbe& active = info.activeDevice;
  const bool anonymous = IsCopyOf({}, userName) || IsCopyOf({}, password);
  const bool whole =
      active.xAddr == first.xAddr && active.host == first.host &&
      (anonymous || (IsCopyOf(active.userName, userName) && IsCopyOf(active.password, password)));
  if (!whole) info.activeDevice = {};
  return whole;
}

bool IsCopyOf(const HString& copy, const char* text) {
  return std::strcmp(copy.GetString(), text != nullptr ? text : "") == 0;
}

}  // namespace onvifclient
