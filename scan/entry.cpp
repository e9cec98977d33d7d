#include "client/activation.h"
#include "foundation/contained.h"
#include "foundation/h_log.h"
#include "onvifclient/device_scan.h"

using onvifclient::Contained;
using onvifclient::IsCopyOf;

namespace {

OnvifDeviceScan* Scanner(void* handle) { return static_cast<OnvifDeviceScan*>(handle); }

template <typename Callback>
void* CreateScanner(int unused, void* userData, Callback callback) {
  auto* scanner = Contained([&] { return new OnvifDeviceScan(unused, userData, callback); });
  HLogHandle("New OnvifDeviceScan Handle: ", scanner);
  return scanner;
}

}  // namespace

void* OnvifDeviceScanCreateInstance(int unused, void* userData, OnvifScanInfoCallback callback) {
  return CreateScanner(unused, userData, callback);
}

void* OnvifDeviceScanCreateInstance2(int unused, void* userData, OnvifScanCallback callback) {
  return CreateScanner(unused, userData, callback);
}

void* OnvifDeviceScanCreateInstance3(int unused, void* userData, OnvifScanNicCallback callback) {
  return CreateScanner(unused, userData, callback);
}

bool OnvifDeviceScanReleaseInstance(void* handle) {
  if (handle == nullptr) return false;
  HLogHandle("Release OnvifDeviceScan Handle: ", handle);
  OnvifDeviceScanStopAutoScan(handle);
  delete Scanner(handle);
  return true;
}

bool OnvifDeviceScanStartAutoScan(void* handle) {
  return handle != nullptr && Scanner(handle)->StartAutoScan();
}

bool OnvifDeviceScanAutoScanIsRunning(void* handle) {
  return handle != nullptr && Scanner(handle)->AutosScanIsRunning();
}

bool OnvifDeviceScanStopAutoScan(void* handle) {
  if (handle == nullptr) return false;
  return !Scanner(handle)->AutosScanIsRunning() || Scanner(handle)->StopAutoScan();
}

bool OnvifDeviceScanManualScan(void* handle, const char* host, int port, const char* userName,
                               const char* password, const char* unused) {
  const HString hostCopy = host;
  const HString userNameCopy = userName;
  const HString passwordCopy = password;
  return handle != nullptr && IsCopyOf(hostCopy, host) && IsCopyOf(userNameCopy, userName) &&
         IsCopyOf(passwordCopy, password) && Contained([&] {
           return Scanner(handle)->ManualScan(hostCopy, port, userNameCopy, passwordCopy, unused);
         });
}
