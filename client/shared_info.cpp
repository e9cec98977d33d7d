#include "onvifclient/shared_info.h"

#include "client/part.h"
#include "client/service_address.h"
#include "foundation/h_log.h"
#include "foundation/list_search.h"

using onvifclient::ListSearch;

namespace {

using Device = OnvifSharedInfoDeviceProbe;

// An announcement carries all of a device's addresses, and a probe answer is listed with the first.
bool NamesAddressOf(const Device& device, const Device& listed) {
  return device.xAddr.FindNoCase(listed.xAddr) >= 0;
}

}  // namespace

// It has no fields, and keeps its place in the layout of the class.
struct OnvifSharedInfo::Internal {};

OnvifSharedInfo::OnvifSharedInfo() : internal(std::make_unique<Internal>()) {}

OnvifSharedInfo::~OnvifSharedInfo() = default;

bool OnvifSharedInfo::AddDeviceToDeviceList(const Device& device, HList<Device>* list) {
  HAutoLock lock(&mutex);
  const int duplicate = ListSearch::IndexOf(deviceList, [&](const Device& listed) {
    return device.endpointAddress == listed.endpointAddress && NamesAddressOf(device, listed);
  });
  if (duplicate >= 0) return false;

  Device added = device;
  const auto [host, port] = onvifclient::SplitServiceAddress(device.xAddr.GetString());
  added.host = host;
  added.port = port;
  return (list != nullptr ? *list : deviceList).Add(added, -1) == 0;
}

bool OnvifSharedInfo::RemoveDeviceFromDeviceList(const Device& device) {
  HAutoLock lock(&mutex);
  const int index = ListSearch::IndexOf(deviceList, [&](const Device& listed) {
    return NamesAddressOf(device, listed) ||
           (!device.endpointAddress.IsEmpty() && device.endpointAddress == listed.endpointAddress);
  });
  Device removed;
  if (index < 0 || !deviceList.Remove(removed, index)) return false;
  HLog("Remove from devicelist:" + removed.xAddr + ":" + removed.endpointAddress);
  return true;
}

int OnvifSharedInfo::GetDeviceListCount() { return deviceList.count; }

Device OnvifSharedInfo::GetDeviceFromDeviceList(int index) {
  HAutoLock lock(&mutex);
  const Device* listed = deviceList.GetAt(index);
  return listed != nullptr ? *listed : Device();
}

bool OnvifSharedInfo::SetActiveDeviceProbe(const Device& device, const HString& userName,
                                           const HString& password, OnvifAuthType authType) {
  // Built aside, since any argument may be part of the record that it replaces.
  Device active = device;
  if (!userName.IsEmpty() && !password.IsEmpty()) {
    active.userName = userName;
    active.password = password;
    active.authType = authType;
  }
  activeDevice = active;
  return true;
}

bool OnvifSharedInfo::ResetInternal() { return onvifclient::Rebuild(mutex, internal); }
