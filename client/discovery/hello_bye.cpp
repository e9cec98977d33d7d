#include "onvifclient/hello_bye.h"

#include "client/discovery/datagram_reader.h"
#include "client/part.h"
#include "foundation/h_log.h"
#include "onvifclient/api.h"

namespace platform = onvifclient::platform;
using onvifclient::DiscoveryMessage;

namespace {

// An isolated camera network has no default route, and then the system picks no interface.
bool JoinDiscoveryGroup(platform::DatagramSocket& socket) {
  if (socket.JoinGroup(onvifclient::kDiscoveryGroup)) return true;
  const auto interfaces = platform::ListInterfaces();
  if (!interfaces) return false;
  bool joined = false;
  for (const platform::Interface& nic : *interfaces) {
    if (nic.canMulticast) joined |= socket.JoinGroup(onvifclient::kDiscoveryGroup, nic.address);
  }
  return joined;
}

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
  if (!reader->Bind(onvifclient::kDiscoveryPort) || !JoinDiscoveryGroup(reader->Socket())) {
    return false;
  }
  while (IsRunning()) {
    const auto message = reader->Read({platform::kNever, &StopRequest()});
    if (!message) break;
    if (message->whole) Follow(*message, *onvifAPI->SharedInfo());
  }
  return !IsRunning();
}
