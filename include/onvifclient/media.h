#pragma once

#include "onvifclient/wrapper.h"

struct OnvifMediaSoapSet;

// The media service. See wrapper.h for the rules that all wrappers share.
class ONVIF_API OnvifMedia {
 public:
  OnvifMedia();
  virtual ~OnvifMedia();
  virtual bool SetOnvifAPI(OnvifAPI* api);

  // Reads and keeps the profiles. It releases everything that this wrapper kept before.
  virtual bool GetProfiles();

  // Returns one profile, valid until the next GetProfile() or GetStreamURI(). False for a null
  // token.
  virtual bool GetProfile(const char* profileToken, _trt__GetProfileResponse* response);

  // Reads and keeps the options of the first kept profile's video encoder; without one, the
  // device's general options.
  virtual bool GetEncoderOptions(const char* unused);

  // Reads and keeps the metadata configurations.
  virtual bool GetMetadataConfigurations(const char* unused);

  // Sends the request as it is. The kept replies stay valid.
  virtual int SetVideoEncoderConfiguration(_trt__SetVideoEncoderConfiguration* request);

  // Persistently sets the first kept profile's video encoder to H.264, with the resolution,
  // quality, rate control, H.264 settings, multicast settings and session time-out of the request.
  // -1 when there is no such encoder, or the request has no configuration. The kept replies stay
  // valid.
  virtual int SetVideoEncoderConfiguration(_trt__SetVideoEncoderConfiguration request);

  // All of these are valid until the next GetProfiles().
  virtual _trt__GetProfilesResponse* GetSavedProfiles();
  virtual int GetSavedProfileCount();
  virtual tt__Profile* GetSavedProfile(int index);
  virtual tt__VideoEncoderConfigurationOptions* GetSavedEncoderConfig();
  virtual tt__MetadataConfiguration* GetSavedMetadataConfig();  // The first one.

  // Returns a profile's stream address, valid until the next GetProfile() or GetStreamURI(). False
  // for a null token.
  virtual bool GetStreamURI(_trt__GetStreamUriResponse* response, const char* profileToken,
                            tt__StreamType stream, tt__TransportProtocol protocol);

  bool ResetInternal();

  // Returns the context that holds the kept replies, valid until ResetInternal().
  soap* GetSoap();

 private:
  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<OnvifMediaSoapSet> soapSet;
  HMutex mutex;
};
