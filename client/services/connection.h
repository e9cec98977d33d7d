#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <memory>

#include "onvifclient/soapStub.h"
#include "platform/platform.h"

namespace onvifclient {

// Carries one request and its reply for a SOAP context, in place of the runtime's own transport.
// That one cannot be interrupted while it connects, raises SIGPIPE over TLS, leaves its sockets to
// the host's child processes, and falls back to the host's standard streams.
class Connection {
 public:
  struct Limits {
    std::chrono::milliseconds connect;  // For each address that is tried.
    std::chrono::milliseconds silence;
    std::chrono::milliseconds total;      // Ends a reply that trickles in for ever.
    std::chrono::milliseconds replyWait;  // Added to both of these once the request is out.
  };

  // Serves `context` until it is destroyed. `interrupt` may be null.
  Connection(soap& context, const Limits& limits, const platform::Interrupt* interrupt);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Whether the runtime has written the request and asked for the reply.
  bool ReplyAwaited() const { return replyAwaited; }

 private:
  struct Hooks {
    void* user;
    decltype(soap::fconnect) connect;
    decltype(soap::fsend) send;
    decltype(soap::frecv) receive;
  };

  static Hooks HooksOf(Connection* connection);
  static const BIO_METHOD* SocketBioMethod();
  void SwapHooks();

  int Open(const char* endpoint, const char* host, int port);
  int Send(const char* data, std::size_t size);
  std::size_t Receive(char* buffer, std::size_t size);

  bool StartTls(const char* host, int port);
  void EndTls();
  platform::Patience WhileNotSilent() const;

  soap& context;
  Hooks idleHooks;  // Ours before and after, and the runtime's own in between.
  const Limits limits;
  const platform::Clock::time_point start = platform::Clock::now();
  const platform::Interrupt* const interrupt;
  platform::StreamSocket socket;
  std::unique_ptr<SSL, decltype(&SSL_free)> tls{nullptr, SSL_free};
  bool replyAwaited = false;
  bool ended = false;
};

}  // namespace onvifclient
