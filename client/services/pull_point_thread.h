#pragma once

#include <optional>
#include <string>

#include "client/soap/soap_context.h"
#include "onvifclient/events.h"
#include "onvifclient/h_thread.h"

// Keeps a pull-point subscription at the device and hands its notifications to the host. Its
// requests and pauses heed the stop request of HThread, so Terminate() never waits for the device.
class OnvifPullPointThread final : public HThread {
 public:
  OnvifPullPointThread(OnvifAPI* api, void* hostContext, OnvifPullPointCallback callback);
  ~OnvifPullPointThread() override;

  bool StartPulling();
  bool ThreadMainLoop() override;

 private:
  // Returns the address to pull from.
  std::optional<std::string> CreateSubscription(const std::string& eventsAddress);
  bool Pull(const std::string& subscriptionAddress);
  void Deliver(const HString& notification);

  OnvifAPI* const onvifAPI;
  onvifclient::SoapContext context;
  void* const hostContext;
  const OnvifPullPointCallback hostCallback;
};
