#pragma once

#include <atomic>
#include <cstdint>

#include "onvifclient/export.h"
#include "onvifclient/h_list.h"
#include "onvifclient/h_string.h"
#include "onvifclient/h_thread.h"

class OnvifAPI;

// One scan report. An automatic scan fills in the first three fields.
class ONVIF_API OnvifDeviceInfo {
 public:
  // Returns every field to its initial value.
  void Reset();

  HString host;
  std::int32_t port = -1;
  HString xAddr;
  HString userName;
  HString password;
  HString model;
  HString serialNumber;
  HString manufacturer;
  HString firmwareVersion;
  HString nic;  // Always empty in the library's reports.
};

enum OnvifScanResult : std::int32_t {
  OnvifScanNone = 0,
  OnvifScanFound = 1,
  OnvifScanProbing = 2,  // Also the outcome of a manual scan that got no answer.
  OnvifScanFinished = 6,
  OnvifScanNicChanged = 7,
};

// The three forms in which a host can take reports. The arguments are valid during the call.
//
// An automatic scan reports on its own thread, where the callback must not stop or destroy the
// scanner; a manual scan reports on the caller's thread. No lock is held, so two reports may be
// under way at once.
//
// The report with OnvifScanFinished has empty texts, and port -1 in the first form and -100 in the
// others. Only the third form gets OnvifScanNicChanged, with port 0 and every text null but `nic`.
using OnvifScanInfoCallback = void(ONVIF_CALLBACK*)(void* userData, OnvifDeviceInfo& info,
                                                    bool manual, OnvifScanResult result);
using OnvifScanCallback = void(ONVIF_CALLBACK*)(void* userData, const char* host, int port,
                                                const char* xAddr, const char* userName,
                                                const char* password, const char* model,
                                                const char* serialNumber, const char* manufacturer,
                                                const char* firmwareVersion, bool manual,
                                                OnvifScanResult result);
using OnvifScanNicCallback = void(ONVIF_CALLBACK*)(
    void* userData, const char* host, int port, const char* xAddr, const char* userName,
    const char* password, const char* model, const char* serialNumber, const char* manufacturer,
    const char* firmwareVersion, bool manual, OnvifScanResult result, const char* nic, int nicIndex,
    int nicCount);

// Finds devices and reports them to a callback, which may be null. StartAutoScan(), StopAutoScan()
// and the destructor are called from one thread at a time.
class ONVIF_API OnvifDeviceScan : public HThread {
 public:
  explicit OnvifDeviceScan(int unused = 10, void* userData = nullptr,
                           OnvifScanInfoCallback callback = nullptr);
  OnvifDeviceScan(int unused, void* userData, OnvifScanCallback callback);
  OnvifDeviceScan(int unused, void* userData, OnvifScanNicCallback callback);
  ~OnvifDeviceScan() override;

  // One automatic scan: listens for 5 s on every usable interface, reports each device that
  // answered, and then reports OnvifScanFinished.
  bool ThreadMainLoop() override;

  // Returns a record of every device ever reported. The records live as long as the scanner.
  virtual HList<OnvifDeviceInfo>* GetDeviceScanList();

  // Starts one automatic scan on the scan thread. False while one runs.
  virtual bool StartAutoScan();
  virtual bool AutosScanIsRunning();
  // Returns true once the scan has ended; it makes no further report.
  virtual bool StopAutoScan();

  // Returns the state that any scan set last: OnvifScanNone, OnvifScanFound or OnvifScanProbing.
  virtual OnvifScanResult GetLastError();

  // Probes one host and makes one report. A device that answers is found, and its identity is
  // filled in when it accepts the credentials. `port` is only passed on to the report. Always true.
  // Any thread may call it at any time.
  virtual bool ManualScan(const HString& host, int port, const HString& userName,
                          const HString& password, const HString& unused);

 protected:
  // One step of the listening time. True when `api` has listed a device.
  bool ProcAutoScan(OnvifAPI& api);

 private:
  void Report(OnvifAPI& api, OnvifDeviceInfo& info, bool manual, OnvifScanResult result);

  std::int32_t scanWindow = 5000;  // Milliseconds.
  void* userData;
  OnvifScanInfoCallback infoCallback = nullptr;
  OnvifScanCallback scanCallback = nullptr;
  OnvifScanNicCallback nicCallback = nullptr;
  HList<OnvifDeviceInfo> scanList;
  std::atomic<OnvifScanResult> lastResult{OnvifScanNone};
  HString lastNic;  // The scan thread's own.
};

// The plain functions of a scanner. A handle is the address of an OnvifDeviceScan, whose operations
// they call. Given a null handle, they do nothing and return false.
extern "C" {

// Each returns a new handle, or null.
ONVIF_API void* ONVIF_CALL OnvifDeviceScanCreateInstance(int unused, void* userData,
                                                         OnvifScanInfoCallback callback);
ONVIF_API void* ONVIF_CALL OnvifDeviceScanCreateInstance2(int unused, void* userData,
                                                          OnvifScanCallback callback);
ONVIF_API void* ONVIF_CALL OnvifDeviceScanCreateInstance3(int unused, void* userData,
                                                          OnvifScanNicCallback callback);

// Stops a scan that runs, and destroys the scanner.
ONVIF_API bool ONVIF_CALL OnvifDeviceScanReleaseInstance(void* handle);

ONVIF_API bool ONVIF_CALL OnvifDeviceScanStartAutoScan(void* handle);
ONVIF_API bool ONVIF_CALL OnvifDeviceScanAutoScanIsRunning(void* handle);
ONVIF_API bool ONVIF_CALL OnvifDeviceScanStopAutoScan(void* handle);

// A null text counts as empty. False, perhaps without a report, when memory is exhausted.
ONVIF_API bool ONVIF_CALL OnvifDeviceScanManualScan(void* handle, const char* host, int port,
                                                    const char* userName, const char* password,
                                                    const char* unused);

}  // extern "C"
