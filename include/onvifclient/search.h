#pragma once

#include "onvifclient/wrapper.h"

struct OnvifSearchSoapSet;

// The search service. See wrapper.h for the rules that all wrappers share.
//
// A Start... operation tells only whether the search began: the token that the device assigns is
// dropped. The Get... operation after it returns the results of the search that its request names,
// and waits longer by the request's WaitTime. The results are valid until the next operation other
// than GetServiceCapabilities().
class ONVIF_API OnvifSearch {
 public:
  OnvifSearch();
  virtual ~OnvifSearch();
  virtual bool SetOnvifAPI(OnvifAPI* api);

  // Tells only whether the device answered.
  virtual bool GetServiceCapabilities();

  virtual bool StartRecordingSearch(_tse__FindRecordings* request);
  virtual bool GetRecording(_tse__GetRecordingSearchResults* request,
                            _tse__GetRecordingSearchResultsResponse* response);

  virtual bool StartEventsSearch(_tse__FindEvents* request);
  virtual bool GetEvents(_tse__GetEventSearchResults* request,
                         _tse__GetEventSearchResultsResponse* response);

  virtual bool StartPTZPositionSearch(_tse__FindPTZPosition* request);
  virtual bool GetPTZPosition(_tse__GetPTZPositionSearchResults* request,
                              _tse__GetPTZPositionSearchResultsResponse* response);

  virtual bool StartMetaDataSearch(_tse__FindMetadata* request);
  virtual bool GetMetaData(_tse__GetMetadataSearchResults* request,
                           _tse__GetMetadataSearchResultsResponse* response);

  virtual bool StopSearch(_tse__EndSearch* request);

  bool ResetInternal();

 private:
  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<OnvifSearchSoapSet> soapSet;
  HMutex mutex;
};
