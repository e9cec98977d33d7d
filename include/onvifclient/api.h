#pragma once

#include <cstdint>

#include "onvifclient/device.h"
#include "onvifclient/discovery.h"
#include "onvifclient/events.h"
#include "onvifclient/export.h"
#include "onvifclient/h_mutex.h"
#include "onvifclient/hello_bye.h"
#include "onvifclient/image.h"
#include "onvifclient/media.h"
#include "onvifclient/ptz.h"
#include "onvifclient/recording.h"
#include "onvifclient/search.h"
#include "onvifclient/shared_info.h"
#include "onvifclient/wrapper.h"

enum OnvifSetupType : std::int32_t {
  OnvifSetupDeviceInformation = 0,
  OnvifSetupSystemDateAndTime = 1,
  OnvifSetupNTP = 2,
};

// Reports a setup query, with its response record as `data`, or a setup change, with a status text.
// It runs on the caller's thread with the instance lock held, so it must not call a plain function
// that takes that lock. Its result is ignored.
using OnvifSetupCallback = bool(ONVIF_CALLBACK*)(bool result, void* context, OnvifSetupType kind,
                                                 void* data);

// One client instance, which works with one device at a time. Its address is the handle of the
// plain functions in entry.h. Destroying it ends its threads.
class ONVIF_API OnvifAPI {
 public:
  OnvifAPI();
  virtual ~OnvifAPI();

  // The parts of the instance, which live as long as it does.
  virtual OnvifSharedInfo* SharedInfo();
  virtual OnvifDevice* Device();
  virtual OnvifDeviceIO* DeviceIO();
  virtual OnvifDisplay* Display();
  virtual OnvifEvents* Events();
  virtual OnvifMedia* Media();
  virtual OnvifImage* Image();
  virtual OnvifNetwork* Network();
  virtual OnvifPTZ* PTZ();
  virtual OnvifRecording* Recording();
  virtual OnvifSearch* Search();
  virtual OnvifDiscovery* Discovery();
  virtual OnvifHelloBye* HelloBye();

  // Releases all that a SOAP context holds, and empties the replies kept in it. Always false.
  virtual bool ClearSoap(void* context);

  // Gives a SOAP context a WS-Security header with the digest of the active device's password.
  // False, with no header, when the user name or the password is empty or longer than 1022 bytes of
  // UTF-8. Exhausted memory is told by the context's error, and the request must not be sent then.
  virtual bool SetSecurity(void* context);

  // Make a message identifier from the clock, and return the last one made. The text lies in the
  // instance's one buffer, which every probe overwrites.
  virtual char* GenUUID();
  virtual char* GetUUID();

  // A null callback is skipped. All three return true.
  virtual bool SetSetupCallback(void* context, OnvifSetupCallback getCallback,
                                OnvifSetupCallback setCallback);
  virtual bool FireCallbackSetupSet(bool result, OnvifSetupType kind, const char* text);
  virtual bool FireCallbackSetupGet(bool result, OnvifSetupType kind, void* data);

  // The instance lock, which the plain functions take and the wrappers do not. It is not
  // re-entrant, and any thread may release it.
  void LockAPI();
  void UnlockAPI();

  // Releases the replies of every wrapper, the service addresses among them. The active device and
  // the device list stay. Always true.
  bool Reset();

  // The block that holds the response record of the last setup query, or null. A new block is
  // zeroed and replaces the old one.
  void* GetOnvifSetupGetData();
  bool FreeOnvifSetupData();
  void* AllocOnvifSetupData(int size);

 private:
  template <typename Action>
  void ForEachPart(Action action);

  OnvifSharedInfo sharedInfo;
  OnvifDevice device;
  OnvifDeviceIO deviceIO;
  OnvifDisplay display;
  OnvifEvents events;
  OnvifMedia media;
  OnvifImage image;
  OnvifNetwork network;
  OnvifPTZ ptz;
  OnvifRecording recording;
  OnvifSearch search;
  OnvifDiscovery discovery;
  OnvifHelloBye helloBye;
  void* setupContext = nullptr;
  OnvifSetupCallback setupGetCallback = nullptr;
  OnvifSetupCallback setupSetCallback = nullptr;
  void* setupGetData = nullptr;
  HMutex mutex;
};
