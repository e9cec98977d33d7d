#include "client/services/pull_point_thread.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "client/service_address.h"
#include "client/services/exchange.h"
#include "client/services/records.h"
#include "foundation/contained.h"

using namespace onvifclient;

namespace {

constexpr char kCreateAction[] =
    "http://www.onvif.org/ver10/events/wsdl/EventPortType/CreatePullPointSubscriptionRequest";
constexpr char kPullAction[] =
    "http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest";

// The subscription is never renewed: once the device drops it, a pull fails and a new one follows.
constexpr char kSubscriptionLifetime[] = "PT10M";
constexpr std::chrono::milliseconds kPullTimeout = std::chrono::minutes(1);
constexpr int kMessageLimit = 1024;

constexpr std::chrono::milliseconds kShortestPause{10};
constexpr std::chrono::milliseconds kLongestPause{1000};

constexpr int kNotificationKind = 1;

}  // namespace

OnvifPullPointThread::OnvifPullPointThread(OnvifAPI* api, void* hostContext,
                                           OnvifPullPointCallback callback)
    : onvifAPI(api), hostContext(hostContext), hostCallback(callback) {}

OnvifPullPointThread::~OnvifPullPointThread() { Stop(); }

bool OnvifPullPointThread::StartPulling() {
  return Start(kDefaultSpeedMs, kNormalPriority, kDefaultStackSize);
}

bool OnvifPullPointThread::ThreadMainLoop() {
  const std::string eventsAddress = UsableAddresses(AddressOf(Service::kEvents, onvifAPI));
  if (eventsAddress.empty()) return true;

  // One failure is usually an expired subscription, and is retried at once. More in a row mean a
  // device that is off or refuses us, and must cost neither side much.
  std::chrono::milliseconds pause{0};
  while (IsRunning()) {
    Contained([&] {
      const auto subscription = CreateSubscription(eventsAddress);
      while (subscription && IsRunning() && Pull(*subscription)) pause = {};
    });
    StopRequest().Sleep(pause);
    pause = std::clamp(2 * pause, kShortestPause, kLongestPause);
  }
  return true;
}

std::optional<std::string> OnvifPullPointThread::CreateSubscription(
    const std::string& eventsAddress) {
  _tev__CreatePullPointSubscription request{};
  request.InitialTerminationTime = RequestText(kSubscriptionLifetime);
  _tev__CreatePullPointSubscriptionResponse response{};
  if (!Exchange(onvifAPI, context, eventsAddress)
           .Addressed(kCreateAction)
           .InterruptedBy(StopRequest())
           .Send(soap_call___tev2__CreatePullPointSubscription, &request, &response)) {
    return std::nullopt;
  }

  const char* named = response.SubscriptionReference.Address;
  if (named == nullptr) return eventsAddress;
  if (std::strlen(named) > kMaxAddressLength) return std::nullopt;
  const std::string usable = UsableAddresses(named);
  return usable.empty() ? eventsAddress : usable;
}

bool OnvifPullPointThread::Pull(const std::string& subscriptionAddress) {
  _tev__PullMessages request{};
  request.Timeout = kPullTimeout.count();
  request.MessageLimit = kMessageLimit;
  _tev__PullMessagesResponse response{};
  if (!Exchange(onvifAPI, context, subscriptionAddress)
           .Addressed(kPullAction)
           .Awaiting(kPullTimeout)
           .InterruptedBy(StopRequest())
           .Send(soap_call___tev4__PullMessages, &request, &response)) {
    return false;
  }

  if (response.__sizeNotificationMessage == 0) Deliver({});
  for (int index = 0; index < response.__sizeNotificationMessage; ++index) {
    const HString notification = response.wsnt__NotificationMessage[index].Message.__any;
    if (!notification.IsEmpty()) Deliver(notification);
  }
  return true;
}

void OnvifPullPointThread::Deliver(const HString& notification) {
  if (hostCallback != nullptr) hostCallback(hostContext, this, kNotificationKind, {}, notification);
}
