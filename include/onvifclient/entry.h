// The plain functions of a client instance. A handle is the address of an OnvifAPI. Given a null
// handle, each of them does nothing and returns true, and OnvifSetupGetData() returns null.
#pragma once

#include "onvifclient/api.h"
#include "onvifclient/export.h"

extern "C" {

// Returns a new handle, or null.
ONVIF_API void* ONVIF_CALL OnvifCreateInstance();

// Ends the instance's threads and destroys it. Always true.
ONVIF_API bool ONVIF_CALL OnvifReleaseInstance(void* handle);

// Binds the device at `host`, a name or an IPv4 address: probes it, and reads its capabilities, its
// clock and its identity. Without a user name or a password, requests carry no credentials. The
// callbacks are stored whatever the outcome. It fails for a device that this instance's own
// discovery has listed.
ONVIF_API bool ONVIF_CALL OnvifInitDevice(void* handle, const char* host, int unused1,
                                          const char* userName, const char* password, int unused2,
                                          void* context, OnvifSetupCallback getCallback,
                                          OnvifSetupCallback setCallback);

// Frees the setup data; the device stays bound. It returns false for every handle but null.
ONVIF_API bool ONVIF_CALL OnvifDeinitDevice(void* handle);

// Takes the instance lock, runs a query, fires the get callback and returns the query's result.
// Whatever that is, the lock is held until OnvifSetupGetStop(), which any thread may call.
ONVIF_API bool ONVIF_CALL OnvifSetupGetStart(void* handle, OnvifSetupType kind);

// Returns the query's _tds__GetDeviceInformationResponse, _tds__GetSystemDateAndTimeResponse or
// _tds__GetNTPResponse. The record is valid until OnvifSetupGetStop(), and what it points to until
// the next device operation.
ONVIF_API void* ONVIF_CALL OnvifSetupGetData(void* handle);
ONVIF_API bool ONVIF_CALL OnvifSetupGetStop(void* handle);

// Takes the instance lock, sends a _tds__SetSystemDateAndTime or _tds__SetNTP request, and passes
// the outcome to the set callback. It is false only for an unknown kind. Whatever the result, the
// lock is held until OnvifSetupSetStop(), which any thread may call.
ONVIF_API bool ONVIF_CALL OnvifSetupSetStart(void* handle, OnvifSetupType kind, void* request);
ONVIF_API bool ONVIF_CALL OnvifSetupSetStop(void* handle);

}  // extern "C"

// A process-wide singleton without state. The library works without it.
class ONVIF_API OnvifEntry {
 public:
  virtual ~OnvifEntry();

  // Create it if need be and return it, and destroy it. They are called from one thread at a time.
  static OnvifEntry* Init();
  static void Deinit();

 private:
  static OnvifEntry* g_pHandle;
};
