#include "onvifclient/search.h"

#include <chrono>

#include "client/part.h"
#include "client/services/exchange.h"
#include "client/services/records.h"

using namespace onvifclient;

struct OnvifSearchSoapSet {
  SoapContext generalSoap;
  SoapContext capabilitiesSoap{&capabilitiesResponse};
  _tse__GetServiceCapabilitiesResponse capabilitiesResponse{};
};

namespace {

template <typename Request>
std::chrono::milliseconds WaitTimeOf(const Request* request) {
  const LONG64* waitTime = Follow(request, &Request::WaitTime);
  return std::chrono::milliseconds(waitTime != nullptr ? *waitTime : 0);
}

}  // namespace

OnvifSearch::OnvifSearch() : soapSet(std::make_unique<OnvifSearchSoapSet>()) {}

OnvifSearch::~OnvifSearch() = default;

bool OnvifSearch::SetOnvifAPI(OnvifAPI* api) { return Attach(mutex, onvifAPI, api); }

bool OnvifSearch::ResetInternal() { return Rebuild(mutex, soapSet); }

bool OnvifSearch::GetServiceCapabilities() {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->capabilitiesSoap, Service::kSearch)
      .Query(soap_call___tse__GetServiceCapabilities, &soapSet->capabilitiesResponse);
}

bool OnvifSearch::StartRecordingSearch(_tse__FindRecordings* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kSearch)
      .Send(soap_call___tse__FindRecordings, request);
}

bool OnvifSearch::GetRecording(_tse__GetRecordingSearchResults* request,
                               _tse__GetRecordingSearchResultsResponse* response) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kSearch)
      .Awaiting(WaitTimeOf(request))
      .Send(soap_call___tse__GetRecordingSearchResults, request, response);
}

bool OnvifSearch::StartEventsSearch(_tse__FindEvents* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kSearch)
      .Send(soap_call___tse__FindEvents, request);
}

bool OnvifSearch::GetEvents(_tse__GetEventSearchResults* request,
                            _tse__GetEventSearchResultsResponse* response) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kSearch)
      .Awaiting(WaitTimeOf(request))
      .Send(soap_call___tse__GetEventSearchResults, request, response);
}

bool OnvifSearch::StartPTZPositionSearch(_tse__FindPTZPosition* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kSearch)
      .Send(soap_call___tse__FindPTZPosition, request);
}

bool OnvifSearch::GetPTZPosition(_tse__GetPTZPositionSearchResults* request,
                                 _tse__GetPTZPositionSearchResultsResponse* response) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kSearch)
      .Awaiting(WaitTimeOf(request))
      .Send(soap_call___tse__GetPTZPositionSearchResults, request, response);
}

bool OnvifSearch::StartMetaDataSearch(_tse__FindMetadata* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kSearch)
      .Send(soap_call___tse__FindMetadata, request);
}

bool OnvifSearch::GetMetaData(_tse__GetMetadataSearchResults* request,
                              _tse__GetMetadataSearchResultsResponse* response) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kSearch)
      .Awaiting(WaitTimeOf(request))
      .Send(soap_call___tse__GetMetadataSearchResults, request, response);
}

bool OnvifSearch::StopSearch(_tse__EndSearch* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kSearch)
      .Send(soap_call___tse__EndSearch, request);
}
