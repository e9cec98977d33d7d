#include "onvifclient/device_scan.h"

#include <algorithm>
#include <chrono>

#include "client/activation.h"
#include "foundation/h_log.h"
#include "onvifclient/api.h"
#include "platform/platform.h"

namespace {

// Longer than the scan window, so that discovery listens throughout.
constexpr int kReceiveTimeoutSeconds = 10;

// What the two forms without a record get as the port at the end of a scan.
constexpr int kFinishedPort = -100;

// None of the queries has to succeed: a device that refuses the credentials has still been found.
void ReadIdentity(OnvifDevice& device, OnvifDeviceInfo& info) {
  _tds__GetSystemDateAndTimeResponse clock{};
  _tds__GetDeviceInformationResponse identity{};
  device.GetCapabilities();
  device.GetSystemDateAndTime(&clock);
  if (!device.GetDeviceInfo(&identity)) return;
  info.model = identity.Model;
  info.serialNumber = identity.SerialNumber;
  info.manufacturer = identity.Manufacturer;
  info.firmwareVersion = identity.FirmwareVersion;
}

}  // namespace

void OnvifDeviceInfo::Reset() { *this = OnvifDeviceInfo(); }

OnvifDeviceScan::OnvifDeviceScan(int /*unused*/, void* userData, OnvifScanInfoCallback callback)
    : userData(userData), infoCallback(callback) {}

OnvifDeviceScan::OnvifDeviceScan(int /*unused*/, void* userData, OnvifScanCallback callback)
    : userData(userData), scanCallback(callback) {}

OnvifDeviceScan::OnvifDeviceScan(int /*unused*/, void* userData, OnvifScanNicCallback callback)
    : userData(userData), nicCallback(callback) {}

OnvifDeviceScan::~OnvifDeviceScan() { Stop(); }

HList<OnvifDeviceInfo>* OnvifDeviceScan::GetDeviceScanList() { return &scanList; }

bool OnvifDeviceScan::StartAutoScan() {
  return Start(kDefaultSpeedMs, kNormalPriority, kDefaultStackSize);
}

bool OnvifDeviceScan::AutosScanIsRunning() { return IsRunning(); }

bool OnvifDeviceScan::StopAutoScan() { return Stop(); }

OnvifScanResult OnvifDeviceScan::GetLastError() { return lastResult; }

bool OnvifDeviceScan::ThreadMainLoop() {
  OnvifAPI api;
  api.Discovery()->HearAllInterfacesAtOnce();
  api.Discovery()->StartDiscovery(kReceiveTimeoutSeconds);
  for (std::int64_t elapsed = 0; elapsed < scanWindow && IsRunning();) {
    const int period = std::max(GetSpeed(), 1);
    elapsed += period;
    StopRequest().Sleep(std::chrono::milliseconds(period));
    if (IsRunning()) ProcAutoScan(api);
  }
  api.Discovery()->StopDiscovery();

  OnvifSharedInfo& found = *api.SharedInfo();
  for (int index = 0; index < found.GetDeviceListCount() && IsRunning(); ++index) {
    lastResult = OnvifScanFound;
    const OnvifSharedInfoDeviceProbe device = found.GetDeviceFromDeviceList(index);
    OnvifDeviceInfo info;
    info.host = device.host;
    info.port = device.port;
    info.xAddr = device.xAddr;
    Report(api, info, false, OnvifScanFound);
    scanList.Add(info, -1);
  }
  OnvifDeviceInfo none;
  if (IsRunning()) Report(api, none, false, OnvifScanFinished);
  return true;
}

bool OnvifDeviceScan::ProcAutoScan(OnvifAPI& api) {
  OnvifDiscovery& discovery = *api.Discovery();
  if (const HString nic = discovery.GetCurrentNIC(); nic != lastNic) {
    lastNic = nic;
    if (nicCallback != nullptr) {
      nicCallback(userData, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, false, OnvifScanNicChanged, nic.GetString(),
                  discovery.GetCurrentNICIndex(), discovery.GetTotalNICCount());
    }
    HLog("NIC is Changed" + nic);
  }
  lastResult = OnvifScanProbing;
  return api.SharedInfo()->GetDeviceListCount() > 0;
}

bool OnvifDeviceScan::ManualScan(const HString& host, int port, const HString& userName,
                                 const HString& password, const HString& /*unused*/) {
  OnvifDeviceInfo info;
  info.host = host;
  info.port = port;
  info.userName = userName;
  info.password = password;
  lastResult = OnvifScanProbing;

  OnvifAPI api;
  const bool found = onvifclient::ActivateDeviceAt(api, host.GetString(), userName.GetString(),
                                                   password.GetString());
  if (found) {
    info.xAddr = api.SharedInfo()->activeDevice.xAddr;
    ReadIdentity(*api.Device(), info);
    lastResult = OnvifScanFound;
    scanList.Add(info, -1);
  }
  // Not `lastResult`, which a running pass overwrites at every step.
  Report(api, info, true, found ? OnvifScanFound : OnvifScanProbing);
  return true;
}

void OnvifDeviceScan::Report(OnvifAPI& api, OnvifDeviceInfo& info, bool manual,
                             OnvifScanResult result) {
  const auto reportTexts = [&](auto callback, auto... interfaceArguments) {
    callback(userData, info.host.GetString(),
             result == OnvifScanFinished ? kFinishedPort : info.port, info.xAddr.GetString(),
             info.userName.GetString(), info.password.GetString(), info.model.GetString(),
             info.serialNumber.GetString(), info.manufacturer.GetString(),
             info.firmwareVersion.GetString(), manual, result, interfaceArguments...);
  };
  if (infoCallback != nullptr) infoCallback(userData, info, manual, result);
  if (scanCallback != nullptr) reportTexts(scanCallback);
  if (nicCallback != nullptr) {
    reportTexts(nicCallback, info.nic.GetString(), api.Discovery()->GetCurrentNICIndex(),
                api.Discovery()->GetTotalNICCount());
  }
}
