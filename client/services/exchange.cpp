#include "client/services/exchange.h"

#include <algorithm>

#include "client/service_address.h"
#include "client/services/connection.h"
#include "client/services/records.h"
#include "foundation/contained.h"
#include "onvifclient/api.h"

namespace onvifclient {
namespace {

constexpr std::chrono::milliseconds kConnectLimit = std::chrono::seconds(10);
constexpr std::chrono::seconds kSilenceLimit{30};
constexpr std::chrono::minutes kTotalLimit{5};

// Keeps the deadlines within what the clock can express.
constexpr std::chrono::milliseconds kLongestWait = std::chrono::hours(24 * 365);

}  // namespace

Exchange::Exchange(OnvifAPI* api, SoapContext& context, Service service)
    : Exchange(api, context, AddressOf(service, api)) {}

Exchange::Exchange(OnvifAPI* api, SoapContext& context, std::string_view address)
    : api(api),
      context(context.GetOrCreate()),
      cookies(context.Cookies()),
      address(UsableAddresses(address)) {}

Exchange& Exchange::Unsecured() {
  secured = false;
  return *this;
}

Exchange& Exchange::Uncleared() {
  cleared = false;
  return *this;
}

Exchange& Exchange::Addressed(const char* action) {
  this->action = action;
  return *this;
}

Exchange& Exchange::Awaiting(std::chrono::milliseconds wait) {
  this->wait = std::clamp(wait, std::chrono::milliseconds::zero(), kLongestWait);
  return *this;
}

Exchange& Exchange::InterruptedBy(const platform::Interrupt& interrupt) {
  this->interrupt = &interrupt;
  return *this;
}

bool Exchange::Begin() {
  if (api == nullptr || context == nullptr || address.empty()) return false;
  if (cleared && !previousReply) {
    previousReply.emplace(*context);
    api->ClearSoap(context);
  }
  return true;
}

int Exchange::BuildHeader() {
  // A context that was not cleared still holds the header of the device's last reply.
  context->header = nullptr;
  context->error = SOAP_OK;
  if (action != nullptr) {
    soap_header(context);
    if (context->header == nullptr) return SOAP_EOM;
    context->header->wsa5__To = RequestText(address.c_str());
    context->header->wsa5__Action = RequestText(action);
  }
  if (secured) api->SetSecurity(context);
  return context->error;
}

Exchange::Outcome Exchange::Run(const std::function<int()>& call) {
  if (!Begin()) return {kNotSent, false};
  if (const int error = BuildHeader()) return {error, false};
  cookies.KeepOnlyFor(api->SharedInfo()->activeDevice.xAddr);

  const auto addressCount = std::count(address.begin(), address.end(), ' ') + 1;
  Connection connection(*context, {kConnectLimit / addressCount, kSilenceLimit, kTotalLimit, wait},
                        interrupt);
  const std::optional<int> code = Contained([&] { return std::optional(call()); });
  if (!code) soap_closesock(context);  // As the call does on each of its own ways out.
  return {code.value_or(SOAP_EOM), code != SOAP_OK && connection.ReplyAwaited()};
}

}  // namespace onvifclient
