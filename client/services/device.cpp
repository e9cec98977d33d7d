#include "onvifclient/device.h"

#include <algorithm>
#include <string>

#include "client/part.h"
#include "client/services/exchange.h"
#include "client/services/records.h"
#include "onvifclient/api.h"

using namespace onvifclient;

struct OnvifDeviceSoapSet {
  SoapContext generalSoap;
  SoapContext servicesSoap{&servicesResponse};
  _tds__GetServicesResponse servicesResponse{};
  SoapContext serviceCapabilitiesSoap{&serviceCapabilitiesResponse};
  _tds__GetServiceCapabilitiesResponse serviceCapabilitiesResponse{};
  SoapContext capabilitiesSoap{&capabilitiesResponse};
  _tds__GetCapabilitiesResponse capabilitiesResponse{};
  SoapContext protocolsSoap{&protocolsResponse};
  _tds__GetNetworkProtocolsResponse protocolsResponse{};
  SoapContext interfacesSoap{&interfacesResponse};
  _tds__GetNetworkInterfacesResponse interfacesResponse{};
  SoapContext gatewaySoap{&gatewayResponse};
  _tds__GetNetworkDefaultGatewayResponse gatewayResponse{};

  template <typename Member>
  auto* Capabilities(Member service) const {
    return Follow(capabilitiesResponse.Capabilities, service);
  }

  template <typename Member>
  auto* ExtendedCapabilities(Member service) const {
    return Follow(Capabilities(&tt__Capabilities::Extension), service);
  }
};

namespace {

template <typename Capabilities>
char* XAddrOf(const Capabilities* capabilities) {
  return Follow(capabilities, &Capabilities::XAddr);
}

// A service that is named without an address has none: the fallback is only for one not named.
template <typename Capabilities>
char* XAddrOrFallback(const Capabilities* capabilities, Service service, OnvifAPI* api) {
  if (capabilities != nullptr || api == nullptr) return XAddrOf(capabilities);
  const std::string fallback = FallbackAddress(service, *api);
  auto& buffer = api->SharedInfo()->activeDevice.urlBuffer;
  if (fallback.size() >= sizeof buffer) return nullptr;
  std::copy_n(fallback.c_str(), fallback.size() + 1, buffer);
  return buffer;
}

}  // namespace

OnvifDevice::OnvifDevice() : soapSet(std::make_unique<OnvifDeviceSoapSet>()) {}

OnvifDevice::~OnvifDevice() = default;

bool OnvifDevice::SetOnvifAPI(OnvifAPI* api) { return Attach(mutex, onvifAPI, api); }

bool OnvifDevice::ResetInternal() { return Rebuild(mutex, soapSet); }

// ---- Identity and scopes ----

bool OnvifDevice::GetDeviceInfo(_tds__GetDeviceInformationResponse* response) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kDevice)
      .Query(soap_call___tds__GetDeviceInformation, response);
}

bool OnvifDevice::GetScopes(_tds__GetScopesResponse* response) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kDevice)
      .Unsecured()
      .Query(soap_call___tds__GetScopes, response);
}

bool OnvifDevice::SetScopes(_tds__SetScopes* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kDevice)
      .Send(soap_call___tds__SetScopes, request);
}

bool OnvifDevice::GetWSDLUrl(_tds__GetWsdlUrlResponse* response) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kActiveDevice)
      .Query(soap_call___tds__GetWsdlUrl, response);
}

bool OnvifDevice::RebootRemoteDevice(_tds__SystemRebootResponse* response) {
  HAutoLock lock(&mutex);
  _tds__SystemRebootResponse dropped{};
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kDevice)
      .Query(soap_call___tds__SystemReboot, response != nullptr ? response : &dropped);
}

// ---- Services and capabilities ----

bool OnvifDevice::GetServices() {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->servicesSoap, Service::kActiveDevice)
      .Unsecured()
      .Query(soap_call___tds__GetServices, &soapSet->servicesResponse);
}

bool OnvifDevice::GetServiceCapabilities() {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->serviceCapabilitiesSoap, Service::kActiveDevice)
      .Unsecured()
      .Query(soap_call___tds__GetServiceCapabilities, &soapSet->serviceCapabilitiesResponse);
}

bool OnvifDevice::GetService(_tds__GetServicesResponse* response) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kDevice)
      .Unsecured()
      .Query(soap_call___tds__GetServices, response);
}

bool OnvifDevice::GetCapabilities() {
  HAutoLock lock(&mutex);
  tt__CapabilityCategory all = tt__CapabilityCategory__All;
  _tds__GetCapabilities request{1, &all};
  return Exchange(onvifAPI, soapSet->capabilitiesSoap, Service::kActiveDevice)
      .Send(soap_call___tds__GetCapabilities, &request, &soapSet->capabilitiesResponse);
}

bool OnvifDevice::GetCapability(tt__CapabilityCategory* categories, int count,
                                _tds__GetCapabilitiesResponse* response) {
  if (count < 0 || (count > 0 && categories == nullptr)) return false;
  HAutoLock lock(&mutex);
  _tds__GetCapabilities request{count, categories};
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kActiveDevice)
      .Unsecured()
      .Send(soap_call___tds__GetCapabilities, &request, response);
}

_tds__GetCapabilitiesResponse* OnvifDevice::GetSavedCapabiliies() {
  _tds__GetCapabilitiesResponse& kept = soapSet->capabilitiesResponse;
  return kept.Capabilities != nullptr ? &kept : nullptr;
}

tt__AnalyticsCapabilities* OnvifDevice::GetSavedAnalyticsCapabilities() {
  return soapSet->Capabilities(&tt__Capabilities::Analytics);
}

tt__DeviceCapabilities* OnvifDevice::GetSavedDeviceCapabilities() {
  return soapSet->Capabilities(&tt__Capabilities::Device);
}

tt__EventCapabilities* OnvifDevice::GetSavedEventCapabilities() {
  return soapSet->Capabilities(&tt__Capabilities::Events);
}

tt__MediaCapabilities* OnvifDevice::GetSavedMediaCapabilities() {
  return soapSet->Capabilities(&tt__Capabilities::Media);
}

tt__PTZCapabilities* OnvifDevice::GetSavedPTZCapabilities() {
  return soapSet->Capabilities(&tt__Capabilities::PTZ);
}

tt__DeviceIOCapabilities* OnvifDevice::GetSavedDeivceIOCapabilities() {
  return soapSet->ExtendedCapabilities(&tt__CapabilitiesExtension::DeviceIO);
}

tt__DisplayCapabilities* OnvifDevice::GetSavedDisplayCapabilities() {
  return soapSet->ExtendedCapabilities(&tt__CapabilitiesExtension::Display);
}

tt__RecordingCapabilities* OnvifDevice::GetSavedRecordingCapabilities() {
  return soapSet->ExtendedCapabilities(&tt__CapabilitiesExtension::Recording);
}

tt__SearchCapabilities* OnvifDevice::GetSavedSearchCapabilities() {
  return soapSet->ExtendedCapabilities(&tt__CapabilitiesExtension::Search);
}

tt__ReplayCapabilities* OnvifDevice::GetSavedReplayCapabilities() {
  return soapSet->ExtendedCapabilities(&tt__CapabilitiesExtension::Replay);
}

tt__AnalyticsDeviceCapabilities* OnvifDevice::GetSavedAnalyticsDeviceCapabilities() {
  return soapSet->ExtendedCapabilities(&tt__CapabilitiesExtension::AnalyticsDevice);
}

// ---- Service addresses ----

char* OnvifDevice::GetSavedXAddressDevice() {
  return XAddrOrFallback(GetSavedDeviceCapabilities(), Service::kDevice, onvifAPI);
}

char* OnvifDevice::GetSavedXAddressMedia() {
  return XAddrOrFallback(GetSavedMediaCapabilities(), Service::kMedia, onvifAPI);
}

char* OnvifDevice::GetSavedXAddressAnalytics() { return XAddrOf(GetSavedAnalyticsCapabilities()); }

char* OnvifDevice::GetSavedXAddressEvents() { return XAddrOf(GetSavedEventCapabilities()); }

char* OnvifDevice::GetSavedXAddressImaging() {
  return XAddrOf(soapSet->Capabilities(&tt__Capabilities::Imaging));
}

char* OnvifDevice::GetSavedXAddressPTZ() { return XAddrOf(GetSavedPTZCapabilities()); }

char* OnvifDevice::GetSavedXAddressDeviceIO() { return XAddrOf(GetSavedDeivceIOCapabilities()); }

char* OnvifDevice::GetSavedXAddressDisplay() { return XAddrOf(GetSavedDisplayCapabilities()); }

char* OnvifDevice::GetSavedXAddressRecording() { return XAddrOf(GetSavedRecordingCapabilities()); }

char* OnvifDevice::GetSavedXAddressSearch() { return XAddrOf(GetSavedSearchCapabilities()); }

char* OnvifDevice::GetSavedXAddressReplay() { return XAddrOf(GetSavedReplayCapabilities()); }

char* OnvifDevice::GetSavedXAddressReceiver() {
  return XAddrOf(soapSet->ExtendedCapabilities(&tt__CapabilitiesExtension::Receiver));
}

char* OnvifDevice::GetSavedXAddressAnalyticsDevice() {
  return XAddrOf(GetSavedAnalyticsDeviceCapabilities());
}

// ---- Clock ----

bool OnvifDevice::GetSystemDateAndTime(_tds__GetSystemDateAndTimeResponse* response) {
  HAutoLock lock(&mutex);
  if (!Exchange(onvifAPI, soapSet->generalSoap, Service::kActiveDevice)
           .Unsecured()
           .Query(soap_call___tds__GetSystemDateAndTime, response)) {
    return false;
  }
  const tt__DateTime* utc = Follow(response, &_tds__GetSystemDateAndTimeResponse::SystemDateAndTime,
                                   &tt__SystemDateTime::UTCDateTime);
  if (utc == nullptr || utc->Date == nullptr || utc->Time == nullptr) return false;

  OnvifSharedInfoDeviceProbe& active = onvifAPI->SharedInfo()->activeDevice;
  active.localTimeAtSync = HTime::Now();
  active.deviceTime = HTime(utc->Date->Year, utc->Date->Month, utc->Date->Day, utc->Time->Hour,
                            utc->Time->Minute, utc->Time->Second, 0, 0, 0);
  return true;
}

bool OnvifDevice::SetSystemDateAndTime(_tds__SetSystemDateAndTime* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kActiveDevice)
      .Send(soap_call___tds__SetSystemDateAndTime, request);
}

bool OnvifDevice::GetNTPSetting(_tds__GetNTPResponse* response) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kActiveDevice)
      .Unsecured()
      .Query(soap_call___tds__GetNTP, response);
}

bool OnvifDevice::SetNTPSetting(_tds__SetNTP* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->generalSoap, Service::kActiveDevice)
      .Send(soap_call___tds__SetNTP, request);
}

// ---- Network ----

bool OnvifDevice::GetNetworkProtocols() {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->protocolsSoap, Service::kActiveDevice)
      .Query(soap_call___tds__GetNetworkProtocols, &soapSet->protocolsResponse);
}

int OnvifDevice::GetSavedNetworkProtocolCount() {
  return soapSet->protocolsResponse.__sizeNetworkProtocols;
}

tt__NetworkProtocol* OnvifDevice::GetSavedNetworkProtocol(int index) {
  const auto& kept = soapSet->protocolsResponse;
  return ElementAt(kept.NetworkProtocols, kept.__sizeNetworkProtocols, index);
}

bool OnvifDevice::GetNetworkInterfaces() {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->interfacesSoap, Service::kActiveDevice)
      .Query(soap_call___tds__GetNetworkInterfaces, &soapSet->interfacesResponse);
}

int OnvifDevice::SetNetworkInterfaces(_tds__SetNetworkInterfaces* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->interfacesSoap, Service::kActiveDevice)
      .SendForCode(soap_call___tds__SetNetworkInterfaces, request);
}

int OnvifDevice::GetSavedNetworkInterfacesCount() {
  return soapSet->interfacesResponse.__sizeNetworkInterfaces;
}

tt__NetworkInterface* OnvifDevice::GetSavedNetworkInterface(int index) {
  const auto& kept = soapSet->interfacesResponse;
  return ElementAt(kept.NetworkInterfaces, kept.__sizeNetworkInterfaces, index);
}

bool OnvifDevice::GetNetworkDefaultGateway() {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->gatewaySoap, Service::kActiveDevice)
      .Query(soap_call___tds__GetNetworkDefaultGateway, &soapSet->gatewayResponse);
}

tt__NetworkGateway* OnvifDevice::GetSavedNetworkDefaultGateway() {
  return soapSet->gatewayResponse.NetworkGateway;
}

int OnvifDevice::SetNetworkDefaultGateway(_tds__SetNetworkDefaultGateway* request) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->gatewaySoap, Service::kActiveDevice)
      .SendForCode(soap_call___tds__SetNetworkDefaultGateway, request);
}
