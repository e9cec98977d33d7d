#include "onvifclient/wrapper.h"

#include "client/part.h"
#include "client/soap/soap_context.h"

using namespace onvifclient;

struct OnvifSingleSoapSet {
  SoapContext generalSoap;
};

OnvifDeviceIO::OnvifDeviceIO() : soapSet(std::make_unique<OnvifSingleSoapSet>()) {}

OnvifDeviceIO::~OnvifDeviceIO() = default;

bool OnvifDeviceIO::SetOnvifAPI(OnvifAPI* api) { return Attach(mutex, onvifAPI, api); }

bool OnvifDeviceIO::ResetInternal() { return Rebuild(mutex, soapSet); }

OnvifDisplay::OnvifDisplay() : soapSet(std::make_unique<OnvifSingleSoapSet>()) {}

OnvifDisplay::~OnvifDisplay() = default;

bool OnvifDisplay::SetOnvifAPI(OnvifAPI* api) { return Attach(mutex, onvifAPI, api); }

bool OnvifDisplay::ResetInternal() { return Rebuild(mutex, soapSet); }

OnvifNetwork::OnvifNetwork() : soapSet(std::make_unique<OnvifSingleSoapSet>()) {}

OnvifNetwork::~OnvifNetwork() = default;

bool OnvifNetwork::SetOnvifAPI(OnvifAPI* api) { return Attach(mutex, onvifAPI, api); }

bool OnvifNetwork::ResetInternal() { return Rebuild(mutex, soapSet); }
