#pragma once

#include "onvifclient/wrapper.h"

struct OnvifImageSoapSet;

// The imaging service, for the one video source that SetSrcToken() names. See wrapper.h for the
// rules that all wrappers share.
//
// Every reply, kept or in the caller's record, is valid until ResetInternal(). The wrapper's memory
// therefore grows with each operation until then.
class ONVIF_API OnvifImage {
 public:
  OnvifImage();
  virtual ~OnvifImage();
  virtual bool SetOnvifAPI(OnvifAPI* api);

  // Also forgets the source token.
  virtual bool ResetInternal();

  // Returns the context that holds the replies, valid until ResetInternal().
  virtual soap* GetSoap();

  // False, with the token unchanged, for null or more than 1023 characters. It must not run while
  // an operation of this wrapper is under way.
  virtual bool SetSrcToken(const char* token);
  // Returns the wrapper's copy of the token, valid until ResetInternal().
  virtual char* GetSrcToken(const char* unused);

  // Reads and keeps the ways in which the focus can move.
  virtual bool GetFocusOption();
  // Returns the status of the focus.
  virtual bool GetFocusSetting(_Imaging__GetStatusResponse* response);
  // Stops the focus, or else moves it; only a move needs `focus`.
  virtual bool SetMove(tt__FocusMove* focus, bool stop);

  // Reads and keeps the valid ranges of the settings.
  virtual bool GetImagingOptions();
  // Changes the settings persistently. False for null.
  virtual bool SetImagingSetting(tt__ImagingSettings20* settings);
  // Returns the settings. False, with nothing sent, for null.
  virtual bool GetImagingSetting(_Imaging__GetImagingSettingsResponse* response);

  virtual tt__ImagingOptions20* GetSavedImageConfig();
  virtual tt__MoveOptions20* GetSavedFocusConfig();

 private:
  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<OnvifImageSoapSet> soapSet;
  HMutex mutex;
};
