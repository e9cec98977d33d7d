#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "onvifclient/export.h"
#include "onvifclient/h_list.h"
#include "onvifclient/h_mutex.h"
#include "onvifclient/h_string.h"
#include "onvifclient/h_thread.h"
#include "onvifclient/shared_info.h"

class OnvifAPI;

// Finds devices with WS-Discovery probes over IPv4. Any thread may call it.
class ONVIF_API OnvifDiscovery : public HThread {
 public:
  OnvifDiscovery();
  ~OnvifDiscovery() override;

  // One pass: probes each multicast-capable interface in turn, and adds the video transmitters that
  // answer to the instance's device list. False when a probe cannot be sent.
  bool ThreadMainLoop() override;

  virtual bool SetOnvifAPI(OnvifAPI* api);

  // Starts a pass on the discovery thread unless one runs; true either way. Each interface is read
  // until nothing has arrived for `receiveTimeout` seconds, where 0 means 5.
  virtual bool StartDiscovery(int receiveTimeout);

  // Returns true once the pass has ended. The interfaces ahead still get their probe, but no
  // further answer is read.
  virtual bool StopDiscovery();

  // Both only store the first 1023 characters of the text.
  virtual void SetBindDevice(const char* text);
  virtual void SetMulticastInterface(const char* text);

  // The progress of the pass: the address of the interface that was probed last, the position in
  // the system's list of interfaces, and the length of that list.
  virtual HString GetCurrentNIC();
  virtual int GetCurrentNICIndex();
  virtual int GetTotalNICCount();

  // Probes one host, given by name or IPv4 address, and waits up to 5 s for its answer. True when
  // that describes a device with a service address. Such a device is added to `list` unless the
  // instance's device list holds it already.
  virtual bool ProbeDevice(const HString& host, HList<OnvifSharedInfoDeviceProbe>* list);

  // Does not disturb a pass. Always true.
  bool ResetInternal();

 private:
  friend class OnvifDeviceScan;
  struct Internal;

  // Makes each pass probe all usable interfaces together, and hear them for as long as the first.
  // The progress and the devices' interface address then name the first.
  void HearAllInterfacesAtOnce() { allAtOnce = true; }

  std::string NewMessageId();
  void SetCurrentNIC(const HString& address);

  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<Internal> internal;
  HMutex mutex;  // Held while the thread is started or awaited, so the thread never takes it.
  char bindDevice[1024] = {};
  char multicastInterface[1024] = {};
  std::atomic<std::int32_t> receiveTimeout{0};
  HString currentNIC;
  std::atomic<std::int32_t> currentNICIndex{0};
  std::atomic<std::int32_t> totalNICCount{0};
  HMutex textMutex;  // Guards `currentNIC`, and the instance's UUID text while a probe takes it.
  bool allAtOnce = false;
};
