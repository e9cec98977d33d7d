#include "onvifclient/events.h"

#include "client/part.h"
#include "client/services/exchange.h"
#include "client/services/pull_point_thread.h"
#include "client/services/records.h"

using namespace onvifclient;

struct OnvifEventsSoapSet {
  SoapContext subscriptionSoap;
  SoapContext capabilitiesSoap{&capabilitiesResponse};
  _tev__GetServiceCapabilitiesResponse capabilitiesResponse{};
  SoapContext propertiesSoap;
};

namespace {

constexpr char kSubscriptionLifetime[] = "PT10S";

}  // namespace

OnvifEvents::OnvifEvents() : soapSet(std::make_unique<OnvifEventsSoapSet>()) {}

// The thread ends first, since its callback may be using this wrapper.
OnvifEvents::~OnvifEvents() { OnvifEvents::StopPullPointSubscription(); }

bool OnvifEvents::SetOnvifAPI(OnvifAPI* api) { return Attach(mutex, onvifAPI, api); }

bool OnvifEvents::ResetInternal() { return Rebuild(mutex, soapSet); }

bool OnvifEvents::GetCapabilities() {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->capabilitiesSoap, Service::kEvents)
      .Query(soap_call___tev2__GetServiceCapabilities, &soapSet->capabilitiesResponse);
}

bool OnvifEvents::GetProperties(_tev__GetEventPropertiesResponse* response) {
  HAutoLock lock(&mutex);
  return Exchange(onvifAPI, soapSet->propertiesSoap, Service::kEvents)
      .Query(soap_call___tev2__GetEventProperties, response);
}

bool OnvifEvents::Subscribe(_wsnt__SubscribeResponse* response) {
  HAutoLock lock(&mutex);
  Exchange exchange(onvifAPI, soapSet->subscriptionSoap, Service::kEvents);
  _wsnt__Subscribe request{};
  request.ConsumerReference.Address = RequestText(exchange.Address().c_str());
  request.InitialTerminationTime = RequestText(kSubscriptionLifetime);
  return exchange.Send(soap_call___tev1__Subscribe, &request, response);
}

bool OnvifEvents::RenewSubscribe(_wsnt__RenewResponse* response) {
  HAutoLock lock(&mutex);
  _wsnt__Renew request{};
  request.TerminationTime = RequestText(kSubscriptionLifetime);
  return Exchange(onvifAPI, soapSet->subscriptionSoap, Service::kEvents)
      .Send(soap_call___tev3__Renew, &request, response);
}

bool OnvifEvents::StopSubscribe() {
  HAutoLock lock(&mutex);
  _wsnt__Unsubscribe request{};
  return Exchange(onvifAPI, soapSet->subscriptionSoap, Service::kEvents)
      .Send(soap_call___tev3__Unsubscribe, &request);
}

bool OnvifEvents::StartPullPointSubscription(void* context, OnvifPullPointCallback callback) {
  pullPoint.reset();
  pullPoint = std::make_unique<OnvifPullPointThread>(onvifAPI, context, callback);
  return pullPoint->StartPulling();
}

bool OnvifEvents::StopPullPointSubscription() {
  if (!pullPoint || !pullPoint->Terminate()) return false;
  pullPoint.reset();
  return true;
}
