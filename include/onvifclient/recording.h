#pragma once

#include "onvifclient/wrapper.h"

struct OnvifRecordingSoapSet;

// The recording service. See wrapper.h for the rules that all wrappers share.
class ONVIF_API OnvifRecording {
 public:
  OnvifRecording();
  virtual ~OnvifRecording();
  virtual bool SetOnvifAPI(OnvifAPI* api);

  // Tells only whether the device answered.
  virtual bool GetServiceCapabilities();

  // Neither changes the kept recordings; the next GetRecording() shows the token of a new one.
  virtual bool CreateRecording(_trc__CreateRecording* request);
  virtual bool DeleteRecording(_trc__DeleteRecording* request);

  // Reads all recordings, and keeps them until the next GetRecording() or ResetRecording().
  virtual bool GetRecording();
  // Sends nothing. Always true.
  virtual bool ResetRecording();
  virtual int GetSavedRecordingCount();
  virtual tt__GetRecordingsResponseItem* GetSavedRecording(int index);

  // Returns the configuration of the first kept recording; false when there is none. It is valid
  // until the next of these two, CreateRecording() or DeleteRecording().
  virtual bool GetEachRecordConfiguration(_trc__GetRecordingConfigurationResponse* response);
  virtual bool SetEachRecordConfiguration(_trc__SetRecordingConfiguration* request);

  bool ResetInternal();

 private:
  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<OnvifRecordingSoapSet> soapSet;
  HMutex mutex;
};
