// What all service wrappers have in common, and the three that have nothing else.
//
// An operation sends one request and waits for the reply. The operations of one wrapper run one at
// a time; those of different wrappers run in parallel. Nothing is sent without the service's
// address, or when the request record is null. Given a null response record, an operation sends its
// request and reads no reply, unless it says otherwise.
//
// A bool result is true when the device answered without a fault. An int result is 0 in that case,
// and otherwise the SOAP runtime's error code. -1 is both the result when there was nothing to send
// and the code for a reply that never came, so it does not prove that the device is unchanged.
//
// What a reply points to belongs to the wrapper. Each operation says how long that lives; it never
// outlives ResetInternal(). A request may point into the very reply that it is about to release.
// An element in an `__any` text declares the namespaces that it uses, so a record can be sent back
// with a device's extensions in it. Only a notification's message is left exactly as it arrived.
//
// The GetSaved... accessors read kept replies. They return null or 0 when there is nothing to read
// or the index is out of range. They take no lock: do not use them, or what they returned, while
// another thread runs an operation of the same wrapper.
//
// SetOnvifAPI() names the instance that the wrapper belongs to, and ResetInternal() releases all of
// its replies. Both return true.
#pragma once

#include <memory>

#include "onvifclient/export.h"
#include "onvifclient/h_mutex.h"
#include "onvifclient/soapStub.h"

class OnvifAPI;
struct OnvifSingleSoapSet;

class ONVIF_API OnvifDeviceIO {
 public:
  OnvifDeviceIO();
  virtual ~OnvifDeviceIO();
  virtual bool SetOnvifAPI(OnvifAPI* api);
  bool ResetInternal();

 private:
  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<OnvifSingleSoapSet> soapSet;
  HMutex mutex;
};

class ONVIF_API OnvifDisplay {
 public:
  OnvifDisplay();
  virtual ~OnvifDisplay();
  virtual bool SetOnvifAPI(OnvifAPI* api);
  bool ResetInternal();

 private:
  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<OnvifSingleSoapSet> soapSet;
  HMutex mutex;
};

class ONVIF_API OnvifNetwork {
 public:
  OnvifNetwork();
  virtual ~OnvifNetwork();
  virtual bool SetOnvifAPI(OnvifAPI* api);
  bool ResetInternal();

 private:
  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<OnvifSingleSoapSet> soapSet;
  HMutex mutex;
};
