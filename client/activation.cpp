#include "client/activation.h"

#include <cstring>

namespace onvifclient {

bool ActivateDeviceAt(OnvifAPI& api, const char* host, const char* userName, const char* password) {
  // Copied first, since they may be texts of the record that is replaced.
  const HString user = userName;
  const HString secret = password;
  HList<OnvifSharedInfoDeviceProbe> answers;
  OnvifSharedInfoDeviceProbe first;
  if (!IsCopyOf(user, userName) || !IsCopyOf(secret, password) ||
      !api.Discovery()->ProbeDevice(host, &answers) || !answers.Remove(first, -1)) {
    return false;
  }
  OnvifSharedInfo& info = *api.SharedInfo();
  info.SetActiveDeviceProbe(first, user, secret, OnvifAuthUsernameToken);

  // A text that could not be copied is missing now, or is still that of the previous device.
  const OnvifSharedInfoDeviceProbe& active = info.activeDevice;
  const bool anonymous = user.IsEmpty() || secret.IsEmpty();
  const bool whole = active.xAddr == first.xAddr && active.host == first.host &&
                     (anonymous || (active.userName == user && active.password == secret));
  if (!whole) info.activeDevice = {};
  return whole;
}

bool IsCopyOf(const HString& copy, const char* text) {
  return std::strcmp(copy.GetString(), text != nullptr ? text : "") == 0;
}

}  // namespace onvifclient
