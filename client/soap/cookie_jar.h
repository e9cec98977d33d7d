#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "onvifclient/h_string.h"
#include "onvifclient/soapStub.h"
#include "platform/platform.h"

namespace onvifclient {

// Keeps a context's cookies by the rules of RFC 6265, in place of the runtime. That one sends a
// cookie to any host, has no limit that holds, and echoes attributes into the request's header.
// Expires is not read, since it is a time on the device's clock.
class CookieJar {
 public:
  // Serves `context` from now on, and must outlive it. False when memory is exhausted.
  bool Serve(soap& context);

  // Forgets the cookies of any other device. Two cameras may well share a host or a domain.
  void KeepOnlyFor(const HString& device);

 private:
  struct Target {
    std::string host;  // In lower case.
    std::string path;
    bool secure = false;
  };

  struct Cookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string path;
    bool hostOnly = true;
    bool secure = false;
    platform::Deadline expiry = platform::kNever;

    bool IsFor(const Target& target) const;
  };

  static CookieJar& Of(soap* context);
  static int WriteHttpHeader(soap* context, const char* name, const char* value);
  static int ReadHttpHeader(soap* context, const char* name, const char* value);

  std::optional<Cookie> Parse(std::string_view field) const;
  void Store(Cookie cookie);
  void DropExpired();
  std::string CookieField();

  decltype(soap::fposthdr) writeHttpHeader = nullptr;  // The hooks that were there before.
  decltype(soap::fparsehdr) readHttpHeader = nullptr;
  HString device;
  Target target;                // Of the latest request.
  std::vector<Cookie> cookies;  // The oldest first.
};

}  // namespace onvifclient
