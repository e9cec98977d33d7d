#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/services/directory.h"
#include "client/soap/soap_context.h"
#include "platform/platform.h"

class OnvifAPI;

namespace onvifclient {

// The way of one request to a device. By default it clears the context, adds the credentials, and
// gives the device the usual time to answer; an operation states only how it differs:
//
//   return Exchange(onvifAPI, soapSet->generalSoap, Service::kDevice)
//       .Unsecured()
//       .Query(soap_call___tds__GetScopes, response);
//
// The caller holds whatever lock guards the context. The context's previous reply stays readable
// until the exchange is destroyed, so the request may point into it.
class Exchange {
 public:
  template <typename Request, typename Response>
  using ClientCall = int (*)(soap*, const char* address, const char* action, Request*, Response*);

  static constexpr int kNotSent = -1;

  // `api` may be null; nothing is sent then.
  Exchange(OnvifAPI* api, SoapContext& context, Service service);
  Exchange(OnvifAPI* api, SoapContext& context, std::string_view address);

  // Sends no credentials.
  Exchange& Unsecured();
  // Leaves the earlier replies in the context.
  Exchange& Uncleared();
  // Adds the WS-Addressing To and Action headers.
  Exchange& Addressed(const char* action);
  // The request asks the device to hold its reply back for up to `wait`.
  Exchange& Awaiting(std::chrono::milliseconds wait);
  Exchange& InterruptedBy(const platform::Interrupt& interrupt);

  // Empty when there is nowhere to send to.
  const std::string& Address() const { return address; }

  // Clears the context ahead of sending, for an operation that has checks to make in between.
  // False, with the context untouched, when there is nowhere to send to.
  bool Begin();

  // Returns the call's result code, or kNotSent. With a null `response` no reply is read.
  template <typename Request, typename Response>
  int SendForCode(ClientCall<Request, Response> call, Request* request, Response* response) {
    if (request == nullptr) return kNotSent;
    const Outcome outcome =
        Run([&] { return call(context, address.c_str(), nullptr, request, response); });
    // A record that was read only in part has counts and pointers that disagree.
    if (outcome.replyAbandoned && response != nullptr) *response = {};
    return outcome.code;
  }

  // Reads the reply and drops it.
  template <typename Request, typename Response>
  int SendForCode(ClientCall<Request, Response> call, Request* request) {
    Response dropped{};
    return SendForCode(call, request, &dropped);
  }

  // Like either SendForCode(), but tells only whether the call succeeded.
  template <typename... Arguments>
  bool Send(Arguments... arguments) {
    return SendForCode(arguments...) == SOAP_OK;
  }

  // Sends a request that has no content.
  template <typename Request, typename Response>
  bool Query(ClientCall<Request, Response> call, Response* response) {
    Request empty{};
    return Send(call, &empty, response);
  }

 private:
  struct Outcome {
    int code;
    bool replyAbandoned;
  };

  Outcome Run(const std::function<int()>& call);
  int BuildHeader();

  OnvifAPI* const api;
  soap* const context;
  CookieJar& cookies;
  const std::string address;
  bool secured = true;
  bool cleared = true;
  const char* action = nullptr;
  std::chrono::milliseconds wait{0};
  const platform::Interrupt* interrupt = nullptr;
  std::optional<RetiredMemory> previousReply;
};

}  // namespace onvifclient
