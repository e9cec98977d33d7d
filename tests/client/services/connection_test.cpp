// The limit on a whole exchange is minutes long, so this tries the connection with shorter ones.
#include "client/services/connection.h"

#include <gtest/gtest.h>

#include "client/soap/soap_context.h"
#include "tests/camera/sockets.h"
#include "tests/support/waiting.h"

namespace {

TEST(Connection, EndsAReplyThatTricklesInForEver) {
  const Socket server = Socket::Listening("127.0.0.2", 8080);
  std::thread device([&] {
    const Socket client = server.Accept();
    Eventually([&] { return !client.Write(" "); }, 60s);
  });
  {
    const onvifclient::SoapContext context;
    const onvifclient::Connection connection(*context.Get(), {10s, 10s, 1s, 0s}, nullptr);
    _tds__GetScopes request{};
    _tds__GetScopesResponse response{};
    const double seconds = SecondsTakenBy([&] {
      EXPECT_EQ(soap_call___tds__GetScopes(context.Get(), "http://127.0.0.2:8080/", nullptr,
                                           &request, &response),
                SOAP_EOF);
    });
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 30);
  }
  device.join();
}

}  // namespace
