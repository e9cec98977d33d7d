/*
 * Ties the parts of one ONVIF client instance together and holds what they share: the active
 * device's record, a lock, the host's setup callbacks and a buffer for setup data. The constructor
 * hands each part the instance's address, through which the others can be reached. To sign a
 * request, SetSecurity() takes the active device's credentials and an estimate of that device's
 * clock, and adds a token to the context. The destructor stops the event subscription before
 * anything is released.
 */
#include "onvifclient/api.h"

#include <cstdint>
#include <string>

#include "client/soap/soap_context.h"
#include "client/soap/username_token.h"
#include "foundation/h_log.h"
#include "foundation/h_memory.h"
#include "foundation/wrapping.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t kMaxCredentialBytes = 1022;
constexpr int kMaxClockReadings = 101;

// The limit counts UTF-8 bytes, not characters: 511 letters of two bytes each just fit.
bool IsUsableCredential(const std::string& utf8) {
  return !utf8.empty() && utf8.size() <= kMaxCredentialBytes;
}

// Returns what the device's clock shows now, or 0 when it has not been read.
std::int32_t DeviceClockSeconds(const OnvifSharedInfoDeviceProbe& device) {
  if (!device.deviceTime.IsAfter(0) || !device.localTimeAtSync.IsAfter(0)) return 0;
  // Computed in 64 bits, so that the difference cannot overflow. A device that showed 1000 when
  // the local clock read 900 is taken to show 1050 at local time 950.
  const std::int64_t offset =
      std::int64_t{device.deviceTime.seconds} - device.localTimeAtSync.seconds;
  return onvifclient::Wrap32(HTime::Now().seconds + offset);
}

}  // namespace

template <typename Action>
void OnvifAPI::ForEachPart(Action action) {
  // The comma fold runs strictly from left to right, so the parts are visited in the order listed
  // below.
  const auto inOrder = [&](auto&... parts) { (action(parts), ...); };
  inOrder(device, deviceIO, display, events, media, image, network, ptz, recording, search,
          discovery, helloBye);
}

OnvifAPI::OnvifAPI() {
  ForEachPart([this](auto& part) { part.SetOnvifAPI(this); });
}

OnvifAPI::~OnvifAPI() {
  // The host's event callback may be using any part, so it ends before the first of them goes.
  events.StopPullPointSubscription();
  HFree(&setupGetData);
}

OnvifSharedInfo* OnvifAPI::SharedInfo() { return &sharedInfo; }
OnvifDevice* OnvifAPI::Device() { return &device; }
OnvifDeviceIO* OnvifAPI::DeviceIO() { return &deviceIO; }
OnvifDisplay* OnvifAPI::Display() { return &display; }
OnvifEvents* OnvifAPI::Events() { return &events; }
OnvifMedia* OnvifAPI::Media() { return &media; }
OnvifImage* OnvifAPI::Image() { return &image; }
OnvifNetwork* OnvifAPI::Network() { return &network; }
OnvifPTZ* OnvifAPI::PTZ() { return &ptz; }
OnvifRecording* OnvifAPI::Recording() { return &recording; }
OnvifSearch* OnvifAPI::Search() { return &search; }
OnvifDiscovery* OnvifAPI::Discovery() { return &discovery; }
OnvifHelloBye* OnvifAPI::HelloBye() { return &helloBye; }

bool OnvifAPI::ClearSoap(void* context) {
  onvifclient::SoapContext::Clear(static_cast<soap*>(context));
  return false;
}

bool OnvifAPI::SetSecurity(void* context) {
  const OnvifSharedInfoDeviceProbe& active = sharedInfo.activeDevice;
  const std::string userName = onvifclient::platform::ToUtf8(active.userName.GetString());
  const std::string password = onvifclient::platform::ToUtf8(active.password.GetString());
  // Without a context or credentials there is nothing to sign, and no error is set.
  if (context == nullptr || active.userName.IsEmpty() || active.password.IsEmpty()) return false;
  // Text converts to nothing only without memory, and the request must then not go out unsigned.
  if (userName.empty() || password.empty()) static_cast<soap*>(context)->error = SOAP_EOM;
  if (!IsUsableCredential(userName) || !IsUsableCredential(password)) return false;
  onvifclient::soap_wsse_add_UsernameTokenDigest(static_cast<soap*>(context), nullptr,
                                                 userName.c_str(), password.c_str(),
                                                 DeviceClockSeconds(active));
  return true;
}

char* OnvifAPI::GenUUID() {
  const HTime first = HTime::Now();
  HTime second = first;
  // Reads the clock until its microseconds change, so that the last group differs from the first
  // reading. The limit of 101 readings ends the loop if the clock stands still.
  for (int i = 0; i < kMaxClockReadings && second.microseconds == first.microseconds; ++i) {
    second = HTime::Now();
  }
  HString text;
  text.Format("%08x-%04x-%04x-%04x-%012x", first.seconds, (first.microseconds >> 1) & 0xFFFF,
              (first.seconds >> 2) & 0xFFFF, (first.seconds >> 3) & 0xFFFF, second.microseconds);
  // The text lives in the shared record, so the next call overwrites what an earlier caller still
  // points to.
  text.ToUTF8(sharedInfo.uuid, sizeof sharedInfo.uuid);
  return sharedInfo.uuid;
}

char* OnvifAPI::GetUUID() { return sharedInfo.uuid; }

bool OnvifAPI::SetSetupCallback(void* context, OnvifSetupCallback getCallback,
                                OnvifSetupCallback setCallback) {
  setupContext = context;
  setupGetCallback = getCallback;
  setupSetCallback = setCallback;
  return true;
}

bool OnvifAPI::FireCallbackSetupSet(bool result, OnvifSetupType kind, const char* text) {
  if (setupSetCallback != nullptr) {
    setupSetCallback(result, setupContext, kind, const_cast<char*>(text));
  }
  return true;
}

bool OnvifAPI::FireCallbackSetupGet(bool result, OnvifSetupType kind, void* data) {
  if (setupGetCallback != nullptr) setupGetCallback(result, setupContext, kind, data);
  return true;
}

void OnvifAPI::LockAPI() {
  mutex.Lock();
  HLog("API STATUS:<<<<<<<<<<<<<<<<LOCKED");
}

void OnvifAPI::UnlockAPI() {
  // Logged while the lock is still held, as in LockAPI(), so that the lines of two threads cannot
  // cross.
  HLog("API STATUS:>>>>>>>>>>>>>>>>UNLOCKED");
  mutex.Unlock();
}

bool OnvifAPI::Reset() {
  ForEachPart([](auto& part) { part.ResetInternal(); });
  return true;
}

void* OnvifAPI::GetOnvifSetupGetData() { return setupGetData; }

bool OnvifAPI::FreeOnvifSetupData() {
  HFree(&setupGetData);
  return true;
}

void* OnvifAPI::AllocOnvifSetupData(int size) {
  // Ends the life of the previous block, so pointers to it become invalid even if the new
  // allocation fails. A negative size allocates nothing.
  FreeOnvifSetupData();
  if (size >= 0) setupGetData = HMalloc(size);
  if (setupGetData != nullptr) HMemSet(setupGetData, 0, size);
  return setupGetData;
}
