#pragma once

#include "onvifclient/wrapper.h"

struct OnvifDeviceSoapSet;

// The device-management service, and the address book of the other wrappers. See wrapper.h for the
// rules that all wrappers share.
//
// The operations that take a response record, SetScopes(), SetSystemDateAndTime() and
// SetNTPSetting() share one context: a reply in the caller's record is valid until the next of
// them.
class ONVIF_API OnvifDevice {
 public:
  OnvifDevice();
  virtual ~OnvifDevice();
  virtual bool SetOnvifAPI(OnvifAPI* api);

  // Returns manufacturer, model, firmware version, serial number and hardware identifier.
  virtual bool GetDeviceInfo(_tds__GetDeviceInformationResponse* response);
  // Returns the scopes. It is sent without credentials.
  virtual bool GetScopes(_tds__GetScopesResponse* response);
  virtual bool SetScopes(_tds__SetScopes* request);

  // These are sent without credentials. Only GetService() hands its reply out.
  virtual bool GetServices();
  virtual bool GetServiceCapabilities();
  virtual bool GetService(_tds__GetServicesResponse* response);

  // Reads and keeps all capabilities, which name the address of every service. It must not run
  // while an operation of another wrapper of the instance is under way.
  virtual bool GetCapabilities();
  // Returns the capabilities of some categories, and leaves the kept ones alone. It is sent without
  // credentials.
  virtual bool GetCapability(tt__CapabilityCategory* categories, int count,
                             _tds__GetCapabilitiesResponse* response);

  // The kept capabilities, valid until the next GetCapabilities().
  virtual _tds__GetCapabilitiesResponse* GetSavedCapabiliies();
  virtual tt__AnalyticsCapabilities* GetSavedAnalyticsCapabilities();
  virtual tt__DeviceCapabilities* GetSavedDeviceCapabilities();
  virtual tt__EventCapabilities* GetSavedEventCapabilities();
  virtual tt__MediaCapabilities* GetSavedMediaCapabilities();
  virtual tt__PTZCapabilities* GetSavedPTZCapabilities();
  virtual tt__DeviceIOCapabilities* GetSavedDeivceIOCapabilities();
  virtual tt__DisplayCapabilities* GetSavedDisplayCapabilities();
  virtual tt__RecordingCapabilities* GetSavedRecordingCapabilities();
  virtual tt__SearchCapabilities* GetSavedSearchCapabilities();
  virtual tt__ReplayCapabilities* GetSavedReplayCapabilities();
  virtual tt__AnalyticsDeviceCapabilities* GetSavedAnalyticsDeviceCapabilities();

  // Reads the reply also when `response` is null.
  virtual bool RebootRemoteDevice(_tds__SystemRebootResponse* response);

  // Returns the device's clock, by which all later credentials are dated. False when the reply has
  // no UTC time or `response` is null. It is sent without credentials, and must not run while an
  // operation of another wrapper of the instance is under way.
  virtual bool GetSystemDateAndTime(_tds__GetSystemDateAndTimeResponse* response);
  virtual bool SetSystemDateAndTime(_tds__SetSystemDateAndTime* request);

  // Returns the time servers. It is sent without credentials.
  virtual bool GetNTPSetting(_tds__GetNTPResponse* response);
  virtual bool SetNTPSetting(_tds__SetNTP* request);

  virtual bool GetWSDLUrl(_tds__GetWsdlUrlResponse* response);

  // The protocols are kept until the next GetNetworkProtocols().
  virtual bool GetNetworkProtocols();
  virtual int GetSavedNetworkProtocolCount();
  virtual tt__NetworkProtocol* GetSavedNetworkProtocol(int index);

  // The interfaces are kept until the next Get or Set. Whether a change needs a reboot is not told.
  virtual bool GetNetworkInterfaces();
  virtual int SetNetworkInterfaces(_tds__SetNetworkInterfaces* request);
  virtual int GetSavedNetworkInterfacesCount();
  virtual tt__NetworkInterface* GetSavedNetworkInterface(int index);

  // The gateway is kept until the next Get or Set.
  virtual bool GetNetworkDefaultGateway();
  virtual tt__NetworkGateway* GetSavedNetworkDefaultGateway();
  virtual int SetNetworkDefaultGateway(_tds__SetNetworkDefaultGateway* request);

  // It must not run while an operation of another wrapper of the instance is under way.
  bool ResetInternal();

  // The service addresses as the device sent them, valid until the next GetCapabilities().
  //
  // When the capabilities do not name the device or the media service, those two return the usual
  // address on port 80 of the active device's host. They build it in one buffer, which the next
  // call of either overwrites.
  char* GetSavedXAddressAnalytics();
  char* GetSavedXAddressDevice();
  char* GetSavedXAddressEvents();
  char* GetSavedXAddressImaging();
  char* GetSavedXAddressMedia();
  char* GetSavedXAddressPTZ();
  char* GetSavedXAddressDeviceIO();
  char* GetSavedXAddressDisplay();
  char* GetSavedXAddressRecording();
  char* GetSavedXAddressSearch();
  char* GetSavedXAddressReplay();
  char* GetSavedXAddressReceiver();
  char* GetSavedXAddressAnalyticsDevice();

 private:
  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<OnvifDeviceSoapSet> soapSet;
  HMutex mutex;
};
