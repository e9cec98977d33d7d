#include "onvifclient/hello_bye.h"

#include "client/discovery/datagram_reader.h"
#include "client/part.h"
#include "foundation/h_log.h"
#include "onvifclient/api.h"

using onvifclient::DiscoveryMessage;

namespace {

void Follow(const DiscoveryMessage& message, OnvifSharedInfo& sharedInfo) {
  for (const DiscoveryMessage::Description& description : message.descriptions) {
    if (message.kind == DiscoveryMessage::Kind::kHello) {
      sharedInfo.AddDeviceToDeviceList(description.device, nullptr);
    } else if (message.kind == DiscoveryMessage::Kind::kBye) {
      sharedInfo.RemoveDeviceFromDeviceList(description.device);
    }
  }
}

}  // namespace

OnvifHelloBye::OnvifHelloBye() = default;

OnvifHelloBye::~OnvifHelloBye() { OnvifHelloBye::StopHelloBye(); }

bool OnvifHelloBye::SetOnvifAPI(OnvifAPI* api) { return onvifclient::Attach(mutex, onvifAPI, api); }

bool OnvifHelloBye::StartHelloBye(int /*unused*/) {
  HAutoLock lock(&mutex);
  Start(kDefaultSpeedMs, kNormalPriority, kDefaultStackSize);
  return true;
}

bool OnvifHelloBye::StopHelloBye() {
  HAutoLock lock(&mutex);
  HThread::Terminate();
  reader.reset();
  return true;
}

bool OnvifHelloBye::ResetInternal() {
  HAutoLock lock(&mutex);
  if (GetStatus() == Stopped) reader.reset();
  return true;
}

bool OnvifHelloBye::ThreadMainLoop() {
  if (!onvifclient::HasInstance(onvifAPI)) return false;
  HLog("Start HelloBye Server");

  reader = std::make_unique<onvifclient::DatagramReader>();
  if (!reader->Bind(onvifclient::kDiscoveryPort) ||
      !reader->Socket().JoinGroup(onvifclient::kDiscoveryGroup)) {
    return false;
  }
  while (IsRunning()) {
    const auto message = reader->Read({onvifclient::platform::kNever, &StopRequest()});
    if (!message) break;
    if (message->whole) Follow(*message, *onvifAPI->SharedInfo());
  }
  return !IsRunning();
}
