// Host names do not resolve in a private network, so this calls the hooks as the runtime would.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "client/soap/cookie_jar.h"

namespace {

TEST(CookieJar, SharesOnlyADomainCookieAmongTheHostsOfItsDomain) {
  std::string sent;
  soap context;
  context.user = &sent;
  context.fposthdr = [](soap* context, const char* name, const char* value) {
    if (name != nullptr) *static_cast<std::string*>(context->user) = value;
    return SOAP_OK;
  };
  onvifclient::CookieJar jar;
  ASSERT_TRUE(jar.Serve(context));
  const auto sentTo = [&](const std::string& host) {
    soap_set_endpoint(&context, ("http://" + host + "/").c_str());
    context.fposthdr(&context, nullptr, nullptr);
    return std::exchange(sent, "");
  };

  sentTo("gate.site.test");
  for (const char* field : {"own=1", "shared=2; Domain=.Site.test", "planted=3; Domain=ite.test"}) {
    context.fparsehdr(&context, "Set-Cookie", field);
  }
  EXPECT_EQ(sentTo("GATE.site.test"), "own=1; shared=2");
  EXPECT_EQ(sentTo("lens.gate.site.test"), "shared=2");
  EXPECT_EQ(sentTo("site.test"), "shared=2");
  EXPECT_EQ(sentTo("offsite.test"), "");
  EXPECT_EQ(sentTo("ite.test"), "");
}

}  // namespace
