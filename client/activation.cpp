#include "client/activation.h"

namespace onvifclient {

bool ActivateDeviceAt(OnvifAPI& api, const HString& host, const HString& userName,
                      const HString& password) {
  HList<OnvifSharedInfoDeviceProbe> answers;
  OnvifSharedInfoDeviceProbe first;
  return api.Discovery()->ProbeDevice(host, &answers) && answers.Remove(first, -1) &&
         api.SharedInfo()->SetActiveDeviceProbe(first, userName, password, OnvifAuthUsernameToken);
}

}  // namespace onvifclient
