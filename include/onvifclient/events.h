#pragma once

#include "onvifclient/h_string.h"
#include "onvifclient/wrapper.h"

struct OnvifEventsSoapSet;
class OnvifPullPointThread;

// Receives one notification as XML text in `second`, which is empty when a pull brought none.
// `kind` is always 1 and `first` always empty; the texts are valid during the call, and the result
// is ignored. It runs on the pull-point thread with no lock held, and must not start or stop the
// pull point or destroy the instance.
using OnvifPullPointCallback = bool(ONVIF_CALLBACK*)(void* context, void* thread, int kind,
                                                     const HString& first, const HString& second);

// The events service. See wrapper.h for the rules that all wrappers share.
class ONVIF_API OnvifEvents {
 public:
  OnvifEvents();
  virtual ~OnvifEvents();
  virtual bool SetOnvifAPI(OnvifAPI* api);

  // Tells only whether the device answered.
  virtual bool GetCapabilities();

  // Returns the topics and filter dialects, valid until the next GetProperties().
  virtual bool GetProperties(_tev__GetEventPropertiesResponse* response);

  // Begin, renew and end a WS-BaseNotification subscription of 10 s. All three go to the events
  // service's own address, which is also named as the consumer. A reply is valid until the next of
  // the three.
  virtual bool Subscribe(_wsnt__SubscribeResponse* response);
  virtual bool RenewSubscribe(_wsnt__RenewResponse* response);
  virtual bool StopSubscribe();

  // Starts a thread, in place of an earlier one, that pulls notifications and hands them to
  // `callback`. It subscribes anew after any failure, and ends by itself only when there is no
  // events address. True when the thread was started.
  //
  // The thread counts as an operation under way: stop it before binding the instance again or
  // reading the device's clock, and do not replace the capabilities just as it starts.
  virtual bool StartPullPointSubscription(void* context, OnvifPullPointCallback callback);

  // Returns once the thread has ended. It does not wait for the device, only for the callback and
  // for the lookup of a host name. False when there is no thread. Start and stop are called from
  // one thread at a time.
  virtual bool StopPullPointSubscription();

  // Leaves the pull point running.
  bool ResetInternal();

 private:
  OnvifAPI* onvifAPI = nullptr;
  std::unique_ptr<OnvifEventsSoapSet> soapSet;
  std::unique_ptr<OnvifPullPointThread> pullPoint;
  HMutex mutex;
};
