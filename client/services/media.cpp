#include "onvifclient/media.h"

#include "client/part.h"
#include "client/services/exchange.h"
#include "client/services/records.h"

using namespace onvifclient;

struct OnvifMediaSoapSet {
  SoapContext generalSoap;
  // The operations that build on the profiles share their context, and leave it uncleared.
  SoapContext profilesSoap{&profilesResponse, &encoderOptionsResponse, &metadataResponse};
  _trt__GetProfilesResponse profilesResponse{};
  _trt__GetVideoEncoderConfigurationOptionsResponse encoderOptionsResponse{};
  _trt__GetMetadataConfigurationsResponse metadataResponse{};
};

namespace {

const tt__VideoEncoderConfiguration* FirstEncoder(OnvifMedia& media) {
  return Follow(media.GetSavedProfile(0), &tt__Profile::VideoEncoderConfiguration);
}

}  // namespace

OnvifMedia::OnvifMedia() : soapSet(std::make_unique<OnvifMediaSoapSet>()) {}

OnvifMedia::~OnvifMedia() = default;

bool OnvifMedia::SetOnvifAPI(OnvifAPI* api) { return Attach(mutex, onvifAPI, api); }

bool OnvifMedia::ResetInternal() { return Rebuild(mutex, soapSet); }

soap* OnvifMedia::GetSoap() { return soapSet->profilesSoap.Get(); }

bool OnvifMedia::GetProfiles() {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->profilesSoap, Service::kMedia)
      .Query(soap_call___trt__GetProfiles, &soapSet->profilesResponse);
}

bool OnvifMedia::GetProfile(const char* profileToken, _trt__GetProfileResponse* response) {
  if (profileToken == nullptr) return false;
  HAutoLock lock(&mutex);
  _trt__GetProfile request{RequestText(profileToken)};
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kMedia)
      .Send(soap_call___trt__GetProfile, &request, response);
}

bool OnvifMedia::GetStreamURI(_trt__GetStreamUriResponse* response, const char* profileToken,
                              tt__StreamType stream, tt__TransportProtocol protocol) {
  if (profileToken == nullptr) return false;
  HAutoLock lock(&mutex);
  tt__Transport transport{protocol, nullptr};
  tt__StreamSetup setup{};
  setup.Stream = stream;
  setup.Transport = &transport;
  _trt__GetStreamUri request{&setup, RequestText(profileToken)};
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kMedia)
      .Send(soap_call___trt__GetStreamUri, &request, response);
}

bool OnvifMedia::GetEncoderOptions(const char* /*unused*/) {
  HAutoLock lock(&mutex);
  _trt__GetVideoEncoderConfigurationOptions request{};
  request.ConfigurationToken = Follow(FirstEncoder(*this), &tt__VideoEncoderConfiguration::token);
  return Exchange(onvifAPI, soapSet->profilesSoap, Service::kMedia)
      .Uncleared()
      .Send(soap_call___trt__GetVideoEncoderConfigurationOptions, &request,
            &soapSet->encoderOptionsResponse);
}

bool OnvifMedia::GetMetadataConfigurations(const char* /*unused*/) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->profilesSoap, Service::kMedia)
      .Uncleared()
      .Query(soap_call___trt__GetMetadataConfigurations, &soapSet->metadataResponse);
}

int OnvifMedia::SetVideoEncoderConfiguration(_trt__SetVideoEncoderConfiguration* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->profilesSoap, Service::kMedia)
      .Uncleared()
      .SendForCode(soap_call___trt__SetVideoEncoderConfiguration, request);
}

int OnvifMedia::SetVideoEncoderConfiguration(_trt__SetVideoEncoderConfiguration request) {
  HAutoLock lock(&mutex);
  const tt__VideoEncoderConfiguration* encoder = FirstEncoder(*this);
  const tt__VideoEncoderConfiguration* settings = request.Configuration;
  if (encoder == nullptr || encoder->Name == nullptr || encoder->token == nullptr ||
      settings == nullptr) {
    return Exchange::kNotSent;
  }

  tt__VideoEncoderConfiguration h264{};
  h264.Name = encoder->Name;
  h264.UseCount = 1;
  h264.token = encoder->token;
  h264.Encoding = tt__VideoEncoding__H264;
  h264.Resolution = settings->Resolution;
  h264.Quality = settings->Quality;
  h264.RateControl = settings->RateControl;
  h264.H264 = settings->H264;
  h264.Multicast = settings->Multicast;
  h264.SessionTimeout = settings->SessionTimeout;
  _trt__SetVideoEncoderConfiguration rebuilt{&h264, xsd__boolean__true_};
  return Exchange(onvifAPI, soapSet->profilesSoap, Service::kMedia)
      .Uncleared()
      .SendForCode(soap_call___trt__SetVideoEncoderConfiguration, &rebuilt);
}

_trt__GetProfilesResponse* OnvifMedia::GetSavedProfiles() {
  return soapSet->profilesResponse.Profiles != nullptr ? &soapSet->profilesResponse : nullptr;
}

int OnvifMedia::GetSavedProfileCount() { return soapSet->profilesResponse.__sizeProfiles; }

tt__Profile* OnvifMedia::GetSavedProfile(int index) {
  const auto& kept = soapSet->profilesResponse;
  return ElementAt(kept.Profiles, kept.__sizeProfiles, index);
}

tt__VideoEncoderConfigurationOptions* OnvifMedia::GetSavedEncoderConfig() {
  return soapSet->encoderOptionsResponse.Options;
}

tt__MetadataConfiguration* OnvifMedia::GetSavedMetadataConfig() {
  return soapSet->metadataResponse.Configurations;
}
