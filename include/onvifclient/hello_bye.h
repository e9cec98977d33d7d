#pragma once

#include <memory>

#include "onvifclient/export.h"
#include "onvifclient/h_mutex.h"
#include "onvifclient/h_thread.h"

class OnvifAPI;
namespace onvifclient {
class DatagramReader;
}

// Follows the announcements of devices: a Hello adds the device to the instance's device list and a
// Bye removes it, provided that they carry service addresses. Any thread may call it.
class ONVIF_API OnvifHelloBye : public HThread {
 public:
  OnvifHelloBye();
  ~OnvifHelloBye() override;

  // Listens until it is stopped: on the interface that the system picks for the multicast group or,
  // where it can pick none, on every usable one. False when the socket cannot be set up or fails.
  bool ThreadMainLoop() override;

  virtual bool SetOnvifAPI(OnvifAPI* api);

  // Starts the listener unless it runs; true either way.
  virtual bool StartHelloBye(int unused);

  // Returns true once the listener has ended.
  virtual bool StopHelloBye();

  // Frees what a listener that has ended left behind. Always true.
  bool ResetInternal();

 private:
  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<onvifclient::DatagramReader> reader;  // The listener's own while it runs.
  HMutex mutex;  // Held while the thread is started or awaited, so the thread never takes it.
};
