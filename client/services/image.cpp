#include "onvifclient/image.h"

#include <cstring>

#include "client/part.h"
#include "client/service_address.h"
#include "client/services/exchange.h"
#include "foundation/h_log.h"
#include "onvifclient/api.h"

using namespace onvifclient;

struct OnvifImageSoapSet {
  SoapContext imagingSoap{&optionsResponse, &moveOptionsResponse};
  _Imaging__GetOptionsResponse optionsResponse{};
  _Imaging__GetMoveOptionsResponse moveOptionsResponse{};
  char mnSrcToken[1024] = {};

  // Every imaging request names the video source and leaves the context uncleared. `response` is
  // optional, as in Exchange.
  template <typename Request, typename Reply, typename... Response>
  int Send(OnvifAPI* api, Exchange::ClientCall<Request, Reply> call, Request request,
           Response*... response) {
    request.VideoSourceToken = mnSrcToken;
    return Exchange(api, imagingSoap, Service::kImaging)
        .Uncleared()
        .SendForCode(call, &request, response...);
  }
};

namespace {

bool HasAddress(OnvifAPI* api) {
  return !UsableAddresses(AddressOf(Service::kImaging, api)).empty();
}

const char* AddressForLog(OnvifAPI* api) {
  const char* address = api != nullptr ? api->Device()->GetSavedXAddressImaging() : nullptr;
  return address != nullptr ? address : "(null)";
}

}  // namespace

OnvifImage::OnvifImage() : soapSet(std::make_unique<OnvifImageSoapSet>()) {}

OnvifImage::~OnvifImage() = default;

bool OnvifImage::SetOnvifAPI(OnvifAPI* api) { return Attach(mutex, onvifAPI, api); }

bool OnvifImage::ResetInternal() { return Rebuild(mutex, soapSet); }

soap* OnvifImage::GetSoap() { return soapSet->imagingSoap.Get(); }

bool OnvifImage::SetSrcToken(const char* token) {
  if (token == nullptr || std::strlen(token) >= sizeof soapSet->mnSrcToken) return false;
  std::memmove(soapSet->mnSrcToken, token, std::strlen(token) + 1);
  return true;
}

char* OnvifImage::GetSrcToken(const char* /*unused*/) { return soapSet->mnSrcToken; }

bool OnvifImage::GetFocusOption() {
  HAutoLock lock(&mutex);
  return soapSet->Send(onvifAPI, soap_call___Imaging__GetMoveOptions, {},
                       &soapSet->moveOptionsResponse) == SOAP_OK;
}

bool OnvifImage::GetFocusSetting(_Imaging__GetStatusResponse* response) {
  HAutoLock lock(&mutex);
  return soapSet->Send(onvifAPI, soap_call___Imaging__GetStatus, {}, response) == SOAP_OK;
}

bool OnvifImage::SetMove(tt__FocusMove* focus, bool stop) {
  HAutoLock lock(&mutex);
  if (stop) return soapSet->Send(onvifAPI, soap_call___Imaging__Stop, {}) == SOAP_OK;
  if (focus == nullptr) return false;
  _Imaging__Move request{};
  request.Focus = focus;
  return soapSet->Send(onvifAPI, soap_call___Imaging__Move, request) == SOAP_OK;
}

bool OnvifImage::GetImagingOptions() {
  HAutoLock lock(&mutex);
  const char* address = AddressForLog(onvifAPI);
  HLog("xaddr (%s) src token (%s) \n", address, soapSet->mnSrcToken);
  if (!HasAddress(onvifAPI)) {
    HLog("not set xaddr or mnSrcToken........(%s) (%s) \n", address, soapSet->mnSrcToken);
    return false;
  }
  return soapSet->Send(onvifAPI, soap_call___Imaging__GetOptions, {}, &soapSet->optionsResponse) ==
         SOAP_OK;
}

bool OnvifImage::SetImagingSetting(tt__ImagingSettings20* settings) {
  int code = SOAP_OK;
  {
    HAutoLock lock(&mutex);
    const char* address = AddressForLog(onvifAPI);
    HLog("xaddr (%s) src token (%s) \n", address, soapSet->mnSrcToken);
    if (!HasAddress(onvifAPI) || settings == nullptr) {
      HLog("not set xaddr (%s) src token (%s) \n", address, soapSet->mnSrcToken);
      return false;
    }
    xsd__boolean persistent = xsd__boolean__true_;
    _Imaging__SetImagingSettings request{};
    request.ImagingSettings = settings;
    request.ForcePersistence = &persistent;
    code = soapSet->Send(onvifAPI, soap_call___Imaging__SetImagingSettings, request);
  }
  HLog("ret (%d) (%s)\n", code, code == SOAP_OK ? "OK" : "failed");
  return code == SOAP_OK;
}

bool OnvifImage::GetImagingSetting(_Imaging__GetImagingSettingsResponse* response) {
  if (response == nullptr) return false;
  HAutoLock lock(&mutex);
  return soapSet->Send(onvifAPI, soap_call___Imaging__GetImagingSettings, {}, response) == SOAP_OK;
}

tt__ImagingOptions20* OnvifImage::GetSavedImageConfig() {
  return soapSet->optionsResponse.ImagingOptions;
}

tt__MoveOptions20* OnvifImage::GetSavedFocusConfig() {
  return soapSet->moveOptionsResponse.MoveOptions;
}
