#include "onvifclient/ptz.h"

#include "client/part.h"
#include "client/services/exchange.h"
#include "client/services/records.h"
#include "foundation/h_log.h"
#include "onvifclient/api.h"

using namespace onvifclient;

struct OnvifPTZSoapSet {
  SoapContext generalSoap;
  SoapContext nodeSoap{&nodeResponse};
  _tptz__GetNodeResponse nodeResponse{};
  SoapContext configurationsSoap{&configurationsResponse};
  _tptz__GetConfigurationsResponse configurationsResponse{};
};

namespace {

// What to leave out is decided by the caller's values, before any clamping.
tt__PTZSpeed NonZeroParts(tt__Vector2D& panTilt, tt__Vector1D& zoom) {
  return {panTilt.x != 0 || panTilt.y != 0 ? &panTilt : nullptr, zoom.x != 0 ? &zoom : nullptr};
}

// Unlike std::clamp, this turns a NaN into the minimum and tolerates a range that is upside down.
void Clamp(float& value, const tt__FloatRange* range) {
  if (range == nullptr) return;
  if (!(value > range->Min)) value = range->Min;
  if (value > range->Max) value = range->Max;
}

// The configuration's limits only decide whether to clamp. The bounds are the node's.
void ClampVelocity(const tt__PTZConfiguration& configuration, const tt__PTZNode& node,
                   tt__Vector2D& panTilt, tt__Vector1D& zoom) {
  if (Follow(configuration.PanTiltLimits, &tt__PanTiltLimits::Range,
             &tt__Space2DDescription::XRange)) {
    const auto* space =
        Follow(node.SupportedPTZSpaces, &tt__PTZSpaces::ContinuousPanTiltVelocitySpace);
    Clamp(panTilt.x, Follow(space, &tt__Space2DDescription::XRange));
    Clamp(panTilt.y, Follow(space, &tt__Space2DDescription::YRange));
  }
  if (Follow(configuration.ZoomLimits, &tt__ZoomLimits::Range)) {
    const auto* space =
        Follow(node.SupportedPTZSpaces, &tt__PTZSpaces::ContinuousZoomVelocitySpace);
    Clamp(zoom.x, Follow(space, &tt__Space1DDescription::XRange));
  }
}

bool SendMove(Exchange& exchange, char* profileToken, tt__PTZSpeed velocity, LONG64 timeoutMs) {
  _tptz__ContinuousMove request{profileToken, &velocity, timeoutMs >= 0 ? &timeoutMs : nullptr};
  return exchange.Send(soap_call___tptz__ContinuousMove, &request);
}

}  // namespace

OnvifPTZ::OnvifPTZ() : soapSet(std::make_unique<OnvifPTZSoapSet>()) {}

OnvifPTZ::~OnvifPTZ() = default;

bool OnvifPTZ::SetOnvifAPI(OnvifAPI* api) { return Attach(mutex, onvifAPI, api); }

bool OnvifPTZ::ResetInternal() { return Rebuild(mutex, soapSet); }

// ---- Node and configurations ----

bool OnvifPTZ::GetNode(tt__PTZConfiguration* configuration) {
  HAutoLock lock(&mutex);
  Exchange exchange(onvifAPI, soapSet->nodeSoap, Service::kPTZ);
  if (configuration == nullptr || !exchange.Begin()) return false;
  if (configuration->NodeToken == nullptr) {
    HLogError("Must GetConfiguration be called first, and it has NodeToken!");
    return false;
  }
  _tptz__GetNode request{configuration->NodeToken};
  return exchange.Send(soap_call___tptz__GetNode, &request, &soapSet->nodeResponse);
}

tt__PTZNode* OnvifPTZ::GetSavedNode() { return soapSet->nodeResponse.PTZNode; }

bool OnvifPTZ::GetConfigurations() {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->configurationsSoap, Service::kPTZ)
      .Query(soap_call___tptz__GetConfigurations, &soapSet->configurationsResponse);
}

bool OnvifPTZ::SetConfiguration(_tptz__SetConfiguration* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__SetConfiguration, request);
}

int OnvifPTZ::GetSavedConfigurationeCount() {
  return soapSet->configurationsResponse.__sizePTZConfiguration;
}

tt__PTZConfiguration* OnvifPTZ::GetSavedConfiguration(int index) {
  const auto& kept = soapSet->configurationsResponse;
  return ElementAt(kept.PTZConfiguration, kept.__sizePTZConfiguration, index);
}

// ---- Moves ----

bool OnvifPTZ::ContinuousMove(char* profileToken, tt__Vector2D panTilt, tt__Vector1D zoom,
                              std::int64_t timeoutMs) {
  HAutoLock lock(&mutex);
  Exchange exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ);
  if (!exchange.Begin() || profileToken == nullptr || onvifAPI->PTZ()->GetSavedNode() == nullptr) {
    return false;
  }
  return SendMove(exchange, profileToken, NonZeroParts(panTilt, zoom), timeoutMs);
}

bool OnvifPTZ::ContinuousMove(tt__PTZConfiguration* configuration, tt__Vector2D panTilt,
                              tt__Vector1D zoom, std::int64_t timeoutMs) {
  HAutoLock lock(&mutex);
  Exchange exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ);
  if (configuration == nullptr || !exchange.Begin()) return false;
  char* profileToken = Follow(onvifAPI->Media()->GetSavedProfile(0), &tt__Profile::token);
  const tt__PTZNode* node = onvifAPI->PTZ()->GetSavedNode();
  if (profileToken == nullptr || node == nullptr) return false;

  const tt__PTZSpeed velocity = NonZeroParts(panTilt, zoom);
  ClampVelocity(*configuration, *node, panTilt, zoom);
  return SendMove(exchange, profileToken, velocity, timeoutMs);
}

bool OnvifPTZ::AbsoluteMove(_tptz__AbsoluteMove* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__AbsoluteMove, request);
}

bool OnvifPTZ::SetHomePosition(char* profileToken) {
  _tptz__SetHomePosition request{profileToken};
  return OnvifPTZ::SetHomePosition(&request);
}

bool OnvifPTZ::SetHomePosition(_tptz__SetHomePosition* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__SetHomePosition, request);
}

bool OnvifPTZ::GotoHomePosition(char* profileToken) {
  _tptz__GotoHomePosition request{profileToken, nullptr};
  return OnvifPTZ::GotoHomePosition(&request);
}

bool OnvifPTZ::GotoHomePosition(_tptz__GotoHomePosition* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__GotoHomePosition, request);
}

bool OnvifPTZ::StopMove(char* profileToken, xsd__boolean panTilt, xsd__boolean zoom) {
  _tptz__Stop request{profileToken, &panTilt, &zoom};
  return OnvifPTZ::StopMove(&request);
}

bool OnvifPTZ::StopMove(_tptz__Stop* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__Stop, request);
}

// ---- Presets and tours ----

bool OnvifPTZ::GetPreset(char* profileToken, _tptz__GetPresetsResponse* response) {
  HAutoLock lock(&mutex);
  _tptz__GetPresets request{profileToken};
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__GetPresets, &request, response);
}

bool OnvifPTZ::SetPreset(_tptz__SetPreset* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__SetPreset, request);
}

bool OnvifPTZ::RemovePreset(_tptz__RemovePreset* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__RemovePreset, request);
}

bool OnvifPTZ::GotoPreset(_tptz__GotoPreset* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__GotoPreset, request);
}

bool OnvifPTZ::GetPresetTours(char* profileToken, _tptz__GetPresetToursResponse* response) {
  HAutoLock lock(&mutex);
  _tptz__GetPresetTours request{profileToken};
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__GetPresetTours, &request, response);
}

bool OnvifPTZ::GetPresetTour(_tptz__GetPresetTour* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__GetPresetTour, request);
}

bool OnvifPTZ::GetPresetTourOptions(_tptz__GetPresetTourOptions* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__GetPresetTourOptions, request);
}

bool OnvifPTZ::CreatePresetTour(char* profileToken) {
  HAutoLock lock(&mutex);
  _tptz__CreatePresetTour request{profileToken};
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__CreatePresetTour, &request);
}

bool OnvifPTZ::ModifyPresetTour(_tptz__ModifyPresetTour* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__ModifyPresetTour, request);
}

bool OnvifPTZ::OperatePresetTour(_tptz__OperatePresetTour* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__OperatePresetTour, request);
}

bool OnvifPTZ::RemovePresetTour(_tptz__RemovePresetTour* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kPTZ)
      .Send(soap_call___tptz__RemovePresetTour, request);
}
