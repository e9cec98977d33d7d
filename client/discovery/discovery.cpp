#include "onvifclient/discovery.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "client/discovery/datagram_reader.h"
#include "client/part.h"
#include "foundation/h_log.h"
#include "onvifclient/api.h"

namespace platform = onvifclient::platform;
using onvifclient::DatagramReader;
using onvifclient::DiscoveryMessage;

namespace {

constexpr std::chrono::seconds kDefaultReceiveTimeout{5};
constexpr int kMulticastHops = 5;

std::string ProbeMessage(const std::string& messageId) {
  const std::string addressing =
      R"( xmlns:wsa="http://schemas.xmlsoap.org/ws/2004/08/addressing">)";
  const auto header = [&](const std::string& name, const std::string& value) {
    return "<wsa:" + name + addressing + value + "</wsa:" + name + ">";
  };
  return R"(<?xml version="1.0" encoding="utf-8"?>)"
         R"(<Envelope xmlns:dn="http://www.onvif.org/ver10/network/wsdl")"
         R"( xmlns="http://www.w3.org/2003/05/soap-envelope"><Header>)" +
         header("MessageID", messageId) +
         header("To", "urn:schemas-xmlsoap-org:ws:2005:04:discovery") +
         header("Action", "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe") +
         R"(</Header><Body><Probe xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
         R"( xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
         R"( xmlns="http://schemas.xmlsoap.org/ws/2005/04/discovery">)"
         R"(<Types>dn:NetworkVideoTransmitter</Types><Scopes /></Probe></Body></Envelope>)";
}

// Each probe leaves from a free port of its own. Sockets that shared the discovery port would read
// each other's answers.
bool OpenForProbe(DatagramReader& reader) {
  return reader.Bind(platform::DatagramSocket::kFreePort) &&
         reader.Socket().SetMulticastHops(kMulticastHops);
}

bool SendProbe(DatagramReader& reader, platform::Ipv4Address target, const std::string& messageId) {
  return reader.Socket().Send(ProbeMessage(messageId), target, onvifclient::kDiscoveryPort);
}

// As in the SOAP runtime, a negative time-out counts microseconds.
platform::Clock::duration ToDuration(std::int64_t timeout) {
  if (timeout < 0) return std::chrono::microseconds(-timeout);
  return timeout == 0 ? kDefaultReceiveTimeout : std::chrono::seconds(timeout);
}

HString ToText(platform::Ipv4Address address) {
  char text[sizeof "255.255.255.255"];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
  return text;
}

HString HardwareName(const HString& scopes) {
  constexpr std::string_view kPrefix = "onvif://www.onvif.org/hardware/";
  const int scope = scopes.Find(kPrefix.data(), 0);
  if (scope < 0) return {};
  const char* name = scopes.GetString() + scope + kPrefix.size();
  return {name, static_cast<int>(std::strcspn(name, " \r\n"))};
}

void ListVideoTransmitters(DiscoveryMessage& answer, const HString& interfaceAddress,
                           OnvifSharedInfo& sharedInfo) {
  if (answer.kind != DiscoveryMessage::Kind::kProbeMatches || !answer.whole) return;
  for (auto& [device, scopes] : answer.descriptions) {
    if (device.types.FindNoCase("NetworkVideoTransmitter") < 0) continue;
    device.hardware = HardwareName(scopes);
    device.senderAddress = ToText(answer.sender);
    device.interfaceAddress = interfaceAddress;
    sharedInfo.AddDeviceToDeviceList(device, nullptr);
  }
}

template <std::size_t kSize>
void StoreText(char (&buffer)[kSize], const char* text) {
  std::snprintf(buffer, kSize, "%s", text != nullptr ? text : "");
}

}  // namespace

// It has no fields, and keeps its place in the layout of the class.
struct OnvifDiscovery::Internal {};

OnvifDiscovery::OnvifDiscovery() : internal(std::make_unique<Internal>()) {}

OnvifDiscovery::~OnvifDiscovery() { OnvifDiscovery::StopDiscovery(); }

bool OnvifDiscovery::SetOnvifAPI(OnvifAPI* api) {
  return onvifclient::Attach(mutex, onvifAPI, api);
}

bool OnvifDiscovery::ResetInternal() { return onvifclient::Rebuild(mutex, internal); }

bool OnvifDiscovery::StartDiscovery(int receiveTimeout) {
  HAutoLock lock(&mutex);
  this->receiveTimeout = receiveTimeout;
  Start(kDefaultSpeedMs, kNormalPriority, kDefaultStackSize);
  return true;
}

bool OnvifDiscovery::StopDiscovery() {
  HAutoLock lock(&mutex);
  return Stop();
}

void OnvifDiscovery::SetBindDevice(const char* text) {
  HAutoLock lock(&mutex);
  StoreText(bindDevice, text);
}

void OnvifDiscovery::SetMulticastInterface(const char* text) {
  HAutoLock lock(&mutex);
  StoreText(multicastInterface, text);
}

HString OnvifDiscovery::GetCurrentNIC() {
  HAutoLock lock(&textMutex);
  return currentNIC;
}

void OnvifDiscovery::SetCurrentNIC(const HString& address) {
  HAutoLock lock(&textMutex);
  currentNIC = address;
}

int OnvifDiscovery::GetCurrentNICIndex() { return currentNICIndex; }

int OnvifDiscovery::GetTotalNICCount() { return totalNICCount; }

std::string OnvifDiscovery::NewMessageId() {
  HAutoLock lock(&textMutex);
  return std::string("uuid:") + onvifAPI->GenUUID();
}

bool OnvifDiscovery::ThreadMainLoop() {
  if (!onvifclient::HasInstance(onvifAPI)) return false;
  currentNICIndex = 0;
  totalNICCount = 1;

  const auto interfaces = platform::ListInterfaces();
  if (!interfaces) return true;
  totalNICCount = static_cast<int>(interfaces->size());
  HLog("There are %d interface", totalNICCount.load());
  for (const platform::Interface& nic : *interfaces) HLog(ToText(nic.address));

  for (auto nic = interfaces->begin(); nic != interfaces->end(); ++nic, ++currentNICIndex) {
    if (!nic->canMulticast) continue;
    DatagramReader reader;
    if (!OpenForProbe(reader)) return false;
    const auto probe = [&](const platform::Interface& from) {
      return reader.Socket().SetMulticastInterface(from.address) &&
             SendProbe(reader, onvifclient::kDiscoveryGroup, NewMessageId());
    };
    bool probed = probe(*nic);
    for (auto further = nic + 1; allAtOnce && further != interfaces->end(); ++further) {
      if (further->canMulticast) probed |= probe(*further);
    }
    if (!probed) return false;
    const auto timeout = ToDuration(receiveTimeout);
    const HString address = ToText(nic->address);
    SetCurrentNIC(address);

    // Devices answer a probe all at once, so the thread rests only while no datagram is waiting.
    while (IsRunning()) {
      auto message = reader.Read({platform::Clock::now() + timeout, &StopRequest()});
      if (!message) break;
      ListVideoTransmitters(*message, address, *onvifAPI->SharedInfo());
    }
    if (allAtOnce) break;
  }
  currentNICIndex = totalNICCount.load();
  return true;
}

bool OnvifDiscovery::ProbeDevice(const HString& host, HList<OnvifSharedInfoDeviceProbe>* list) {
  if (!onvifclient::HasInstance(onvifAPI) || host.IsEmpty()) return false;
  const auto target = platform::ResolveIpv4(platform::ToUtf8(host.GetString()).c_str());
  const std::string messageId = NewMessageId();
  DatagramReader reader;
  if (!target || !OpenForProbe(reader) || !SendProbe(reader, *target, messageId)) return false;

  // A device with several addresses may answer from another than the one that was probed.
  const auto isTheAnswer = [&](const DiscoveryMessage& message) {
    return message.kind == DiscoveryMessage::Kind::kProbeMatches &&
           (message.sender == *target || message.relatesTo.Find(messageId.c_str(), 0) >= 0);
  };
  const platform::Patience patience{platform::Clock::now() + kDefaultReceiveTimeout};
  while (const auto message = reader.Read(patience)) {
    if (!isTheAnswer(*message)) continue;
    for (const DiscoveryMessage::Description& description : message->descriptions) {
      onvifAPI->SharedInfo()->AddDeviceToDeviceList(description.device, list);
    }
    return !message->descriptions.empty();
  }
  return false;
}
