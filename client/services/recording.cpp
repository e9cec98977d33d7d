#include "onvifclient/recording.h"

#include "client/part.h"
#include "client/services/exchange.h"
#include "client/services/records.h"

using namespace onvifclient;

struct OnvifRecordingSoapSet {
  SoapContext generalSoap;
  SoapContext capabilitiesSoap{&capabilitiesResponse};
  _trc__GetServiceCapabilitiesResponse capabilitiesResponse{};
  SoapContext recordingsSoap{&recordingsResponse};
  _trc__GetRecordingsResponse recordingsResponse{};
};

OnvifRecording::OnvifRecording() : soapSet(std::make_unique<OnvifRecordingSoapSet>()) {}

OnvifRecording::~OnvifRecording() = default;

bool OnvifRecording::SetOnvifAPI(OnvifAPI* api) { return Attach(mutex, onvifAPI, api); }

bool OnvifRecording::ResetInternal() { return Rebuild(mutex, soapSet); }

bool OnvifRecording::GetServiceCapabilities() {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->capabilitiesSoap, Service::kRecording)
      .Query(soap_call___trc__GetServiceCapabilities, &soapSet->capabilitiesResponse);
}

bool OnvifRecording::CreateRecording(_trc__CreateRecording* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kRecording)
      .Send(soap_call___trc__CreateRecording, request);
}

bool OnvifRecording::DeleteRecording(_trc__DeleteRecording* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kRecording)
      .Send(soap_call___trc__DeleteRecording, request);
}

bool OnvifRecording::GetRecording() {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->recordingsSoap, Service::kRecording)
      .Query(soap_call___trc__GetRecordings, &soapSet->recordingsResponse);
}

bool OnvifRecording::ResetRecording() {
  HAutoLock lock(&mutex);
  soapSet->recordingsSoap.Renew();
  return true;
}

int OnvifRecording::GetSavedRecordingCount() {
  return soapSet->recordingsResponse.__sizeRecordingItem;
}

tt__GetRecordingsResponseItem* OnvifRecording::GetSavedRecording(int index) {
  const auto& kept = soapSet->recordingsResponse;
  return ElementAt(kept.RecordingItem, kept.__sizeRecordingItem, index);
}

bool OnvifRecording::GetEachRecordConfiguration(_trc__GetRecordingConfigurationResponse* response) {
  HAutoLock lock(&mutex);
  _trc__GetRecordingConfiguration request{
      Follow(GetSavedRecording(0), &tt__GetRecordingsResponseItem::RecordingToken)};
  if (request.RecordingToken == nullptr) return false;
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kRecording)
      .Send(soap_call___trc__GetRecordingConfiguration, &request, response);
}

bool OnvifRecording::SetEachRecordConfiguration(_trc__SetRecordingConfiguration* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kRecording)
      .Send(soap_call___trc__SetRecordingConfiguration, request);
}
