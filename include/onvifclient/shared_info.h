#pragma once

#include <cstdint>
#include <memory>

#include "onvifclient/export.h"
#include "onvifclient/h_list.h"
#include "onvifclient/h_mutex.h"
#include "onvifclient/h_string.h"
#include "onvifclient/h_time.h"

// It is stored with a device, and changes nothing in how requests are signed.
enum OnvifAuthType : std::int32_t { OnvifAuthUsernameToken = 3 };

// What is known of one device.
class ONVIF_API OnvifSharedInfoDeviceProbe {
 public:
  HString userName;
  HString password;
  OnvifAuthType authType = OnvifAuthUsernameToken;

  // Both are taken from `xAddr` when the record enters a list.
  HString host;
  std::int32_t port = 80;

  HString types;
  // The first service address of a probe answer, or the whole address list of an announcement.
  HString xAddr;
  // Where OnvifDevice builds the fallback addresses that it hands out.
  char urlBuffer[4096] = {};
  std::uint32_t metadataVersion = 0;
  HString endpointAddress;
  HString portType;
  HString reserved;

  // The device's clock when it was last read, and ours at that moment. Zero until then.
  HTime deviceTime;
  HTime localTimeAtSync;

  // Only a discovery pass sets these.
  HString senderAddress;
  HString hardware;
  HString interfaceAddress;
};

// What the parts of one client instance share: the device that it is bound to, and the list of the
// devices that discovery and announcements have found. Any thread may use the list's operations.
class ONVIF_API OnvifSharedInfo {
 public:
  OnvifSharedInfo();
  virtual ~OnvifSharedInfo();

  // Appends a copy, with its host and port filled in, to `list`, or to the shared list when that is
  // null. False when the shared list holds a device whose endpoint address is the same and whose
  // service address occurs in this one's.
  virtual bool AddDeviceToDeviceList(const OnvifSharedInfoDeviceProbe& device,
                                     HList<OnvifSharedInfoDeviceProbe>* list);

  // Removes the first device whose service address occurs in this one's, or whose endpoint address
  // is the same and not empty. False when there is none.
  virtual bool RemoveDeviceFromDeviceList(const OnvifSharedInfoDeviceProbe& device);

  virtual int GetDeviceListCount();

  // Returns a copy of the device at `index`, oldest first, or a default record.
  virtual OnvifSharedInfoDeviceProbe GetDeviceFromDeviceList(int index);

  // Replaces the active device. The last three arguments count only when neither text is empty.
  // No request of the instance may be under way. Always true.
  virtual bool SetActiveDeviceProbe(const OnvifSharedInfoDeviceProbe& device,
                                    const HString& userName, const HString& password,
                                    OnvifAuthType authType);

  // Leaves the devices as they are. Always true.
  bool ResetInternal();

  OnvifSharedInfoDeviceProbe activeDevice;
  char uuid[128] = {};
  HList<OnvifSharedInfoDeviceProbe> deviceList;

 private:
  struct Internal;

  std::unique_ptr<Internal> internal;
  HMutex mutex;  // Held for every change of `deviceList` and every use of its records.
};
