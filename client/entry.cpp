#include "onvifclient/entry.h"

#include <new>

#include "client/activation.h"
#include "foundation/contained.h"
#include "foundation/h_log.h"

using onvifclient::Contained;

namespace {

// The setup-get functions end this line with a second line feed, and the setup-set functions do
// not.
constexpr char kNoHandleForGet[] = "NO Handle\n";
constexpr char kNoHandleForSet[] = "NO Handle";
constexpr char kUnknownKind[] = "TODO or No Spec";

// Holds the instance lock for a scope. A setup bracket holds it from one call to another instead.
class InstanceLock {
 public:
  explicit InstanceLock(OnvifAPI& api) : api(api) { api.LockAPI(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock() { api.UnlockAPI(); }

 private:
  OnvifAPI& api;
};

OnvifAPI* Instance(void* handle) { return static_cast<OnvifAPI*>(handle); }

OnvifAPI* InstanceOrComplain(void* handle, const char* complaint) {
  if (handle == nullptr) HLogError("%s", complaint);
  return Instance(handle);
}

bool Bind(OnvifAPI& api, const char* host, const char* userName, const char* password) {
  OnvifDevice& device = *api.Device();
  if (!onvifclient::ActivateDeviceAt(api, host, userName, password) || !device.GetCapabilities()) {
    return false;
  }
  // A device that does not tell its time may still accept ours.
  _tds__GetSystemDateAndTimeResponse clock{};
  device.GetSystemDateAndTime(&clock);
  _tds__GetDeviceInformationResponse identity{};
  return device.GetDeviceInfo(&identity);
}

template <typename Response>
bool RunQuery(OnvifAPI& api, OnvifSetupType kind, bool (OnvifDevice::*query)(Response*)) {
  auto* response = static_cast<Response*>(api.AllocOnvifSetupData(sizeof(Response)));
  const bool succeeded =
      response != nullptr && Contained([&] { return (api.Device()->*query)(response); });
  Contained([&] { api.FireCallbackSetupGet(succeeded, kind, response); });
  return succeeded;
}

void ReportChange(OnvifAPI& api, OnvifSetupType kind, bool succeeded, const char* text) {
  Contained([&] { api.FireCallbackSetupSet(succeeded, kind, text); });
}

template <typename Request>
void RunChange(OnvifAPI& api, OnvifSetupType kind, bool (OnvifDevice::*change)(Request*),
               void* request, const char* failureText) {
  const bool succeeded = request != nullptr && Contained([&] {
                           return (api.Device()->*change)(static_cast<Request*>(request));
                         });
  ReportChange(api, kind, succeeded, succeeded || request == nullptr ? "OK" : failureText);
}

}  // namespace

void* OnvifCreateInstance() {
  auto* api = Contained([] { return new OnvifAPI; });
  HLogHandle("New Onvif Handle: ", api);
  return api;
}

bool OnvifReleaseInstance(void* handle) {
  if (handle == nullptr) return true;
  HLogHandle("Release Onvif Handle: ", handle);
  OnvifDeinitDevice(handle);
  delete Instance(handle);
  return true;
}

bool OnvifInitDevice(void* handle, const char* host, int /*unused1*/, const char* userName,
                     const char* password, int /*unused2*/, void* context,
                     OnvifSetupCallback getCallback, OnvifSetupCallback setCallback) {
  if (handle == nullptr) return true;
  OnvifAPI& api = *Instance(handle);
  const InstanceLock lock(api);
  api.SetSetupCallback(context, getCallback, setCallback);
  return Contained([&] { return Bind(api, host, userName, password); });
}

bool OnvifDeinitDevice(void* handle) {
  if (handle == nullptr) return true;
  const InstanceLock lock(*Instance(handle));
  Instance(handle)->FreeOnvifSetupData();
  return false;
}

bool OnvifSetupGetStart(void* handle, OnvifSetupType kind) {
  OnvifAPI* api = InstanceOrComplain(handle, kNoHandleForGet);
  if (api == nullptr) return true;
  api->LockAPI();
  api->FreeOnvifSetupData();
  switch (kind) {
    case OnvifSetupDeviceInformation:
      return RunQuery(*api, kind, &OnvifDevice::GetDeviceInfo);
    case OnvifSetupSystemDateAndTime:
      return RunQuery(*api, kind, &OnvifDevice::GetSystemDateAndTime);
    case OnvifSetupNTP:
      return RunQuery(*api, kind, &OnvifDevice::GetNTPSetting);
  }
  HLogError(kUnknownKind);
  return false;
}

void* OnvifSetupGetData(void* handle) {
  OnvifAPI* api = InstanceOrComplain(handle, kNoHandleForGet);
  return api != nullptr ? api->GetOnvifSetupGetData() : nullptr;
}

bool OnvifSetupGetStop(void* handle) {
  if (OnvifAPI* api = InstanceOrComplain(handle, kNoHandleForGet)) {
    api->FreeOnvifSetupData();
    api->UnlockAPI();
  }
  return true;
}

bool OnvifSetupSetStart(void* handle, OnvifSetupType kind, void* request) {
  OnvifAPI* api = InstanceOrComplain(handle, kNoHandleForSet);
  if (api == nullptr) return true;
  api->LockAPI();
  switch (kind) {
    case OnvifSetupDeviceInformation:
      HLogError("No Spec Action");
      ReportChange(*api, kind, false, "OK");
      return true;
    case OnvifSetupSystemDateAndTime:
      RunChange(*api, kind, &OnvifDevice::SetSystemDateAndTime, request, "unexpected Error");
      return true;
    case OnvifSetupNTP:
      RunChange(*api, kind, &OnvifDevice::SetNTPSetting, request, "Unexpected Error");
      return true;
  }
  HLogError(kUnknownKind);
  return false;
}

bool OnvifSetupSetStop(void* handle) {
  if (OnvifAPI* api = InstanceOrComplain(handle, kNoHandleForSet)) api->UnlockAPI();
  return true;
}

OnvifEntry* OnvifEntry::g_pHandle = nullptr;

OnvifEntry::~OnvifEntry() = default;

OnvifEntry* OnvifEntry::Init() {
  if (g_pHandle == nullptr) g_pHandle = new (std::nothrow) OnvifEntry;
  return g_pHandle;
}

void OnvifEntry::Deinit() {
  delete g_pHandle;
  g_pHandle = nullptr;
}
