#include "client/services/connection.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace onvifclient {
namespace {

Connection& Of(soap* context) { return *static_cast<Connection*>(context->user); }

Connection& Of(BIO* bio) { return *static_cast<Connection*>(BIO_get_data(bio)); }

// Like the runtime, this also accepts an IP address that stands where a name belongs, as it does in
// the certificates that many cameras make for themselves.
bool IsCertifiedFor(const SSL* tls, const char* host) {
  X509* certificate = SSL_get0_peer_certificate(tls);
  return certificate != nullptr && SSL_get_verify_result(tls) == X509_V_OK &&
         (X509_check_ip_asc(certificate, host, 0) == 1 ||
          X509_check_host(certificate, host, 0, X509_CHECK_FLAG_ALWAYS_CHECK_SUBJECT, nullptr) ==
              1);
}

}  // namespace

Connection::Connection(soap& context, const Limits& limits, const platform::Interrupt* interrupt)
    : context(context), idleHooks(HooksOf(this)), limits(limits), interrupt(interrupt) {
  SwapHooks();
}

Connection::~Connection() {
  EndTls();
  SwapHooks();
}

Connection::Hooks Connection::HooksOf(Connection* connection) {
  return {
      connection,
      [](soap* context, const char* endpoint, const char* host, int port) {
        return Of(context).Open(endpoint, host, port);
      },
      [](soap* context, const char* data, std::size_t size) {
        return Of(context).Send(data, size);
      },
      [](soap* context, char* buffer, std::size_t size) {
        return Of(context).Receive(buffer, size);
      },
  };
}

void Connection::SwapHooks() {
  std::swap(context.user, idleHooks.user);
  std::swap(context.fconnect, idleHooks.connect);
  std::swap(context.fsend, idleHooks.send);
  std::swap(context.frecv, idleHooks.receive);
}

platform::Patience Connection::WhileNotSilent() const {
  const platform::Deadline usual =
      std::min(platform::Clock::now() + limits.silence, start + limits.total);
  return {replyAwaited ? usual + limits.replyWait : usual, interrupt};
}

int Connection::Open(const char* endpoint, const char* host, int port) {
  // After SOAP_TCP_ERROR, and no other error, the runtime goes on to the next address.
  const platform::Patience patience{platform::Clock::now() + limits.connect, interrupt};
  if (!socket.Connect(host, port, patience)) return SOAP_TCP_ERROR;
  if (soap_tag_cmp(endpoint, "https:*") != 0 || StartTls(host, port)) return SOAP_OK;
  ended = true;
  return SOAP_SSL_ERROR;
}

int Connection::Send(const char* data, std::size_t size) {
  while (size > 0 && !ended) {
    std::size_t sent = 0;
    if (tls) {
      SSL_write_ex(tls.get(), data, size, &sent);
    } else {
      sent = socket.Send(data, size, WhileNotSilent());
    }
    ended = sent == 0;
    data += sent;
    size -= sent;
  }
  return ended ? SOAP_EOF : SOAP_OK;
}

std::size_t Connection::Receive(char* buffer, std::size_t size) {
  replyAwaited = true;
  // The runtime reads on after a failure, and would otherwise sit out the limit again each time.
  if (ended) return 0;
  std::size_t received = 0;
  if (tls) {
    SSL_read_ex(tls.get(), buffer, size, &received);
  } else {
    received = socket.Receive(buffer, size, WhileNotSilent());
  }
  ended = received == 0;
  return received;
}

// Lets OpenSSL use our socket, with its limits and its interrupt, as if that were a blocking one.
const BIO_METHOD* Connection::SocketBioMethod() {
  static const BIO_METHOD* const method = [] {
    BIO_METHOD* created = BIO_meth_new(BIO_TYPE_SOURCE_SINK, "onvifclient socket");
    if (created == nullptr) return created;
    BIO_meth_set_write_ex(created, [](BIO* bio, const char* data, std::size_t size, auto* sent) {
      *sent = Of(bio).socket.Send(data, size, Of(bio).WhileNotSilent());
      return *sent > 0 ? 1 : 0;
    });
    BIO_meth_set_read_ex(created, [](BIO* bio, char* buffer, std::size_t size, auto* received) {
      *received = Of(bio).socket.Receive(buffer, size, Of(bio).WhileNotSilent());
      return *received > 0 ? 1 : 0;
    });
    BIO_meth_set_ctrl(created, [](BIO*, int command, long, void*) {
      return command == BIO_CTRL_FLUSH ? 1L : 0L;
    });
    return created;
  }();
  return method;
}

bool Connection::StartTls(const char* host, int port) {
  // The protocol versions and the trusted certificates are the runtime's defaults.
  context.ssl_flags |= SOAP_SSL_CLIENT;
  if (context.ctx == nullptr && context.fsslauth(&context) != SOAP_OK) return false;

  tls.reset(SSL_new(context.ctx));
  BIO* bio = tls && SocketBioMethod() != nullptr ? BIO_new(SocketBioMethod()) : nullptr;
  if (bio == nullptr) return false;
  BIO_set_data(bio, this);
  SSL_set_bio(tls.get(), bio, bio);
  SSL_set_tlsext_host_name(tls.get(), host);

  // Every request has a connection of its own, and a full handshake is slow on a camera.
  if (std::strcmp(context.session_host, host) == 0 && context.session_port == port) {
    SSL_set_session(tls.get(), context.session);
  }
  std::snprintf(context.session_host, sizeof context.session_host, "%s", host);
  context.session_port = port;
  return SSL_connect(tls.get()) == 1 && IsCertifiedFor(tls.get(), host);
}

void Connection::EndTls() {
  if (!tls) return;
  SSL_SESSION_free(std::exchange(context.session, ended ? nullptr : SSL_get1_session(tls.get())));
  if (!ended) SSL_shutdown(tls.get());  // Only says goodbye; it does not wait for the answer.
  ERR_clear_error();                    // The queue belongs to the thread, and so to the host.
}

}  // namespace onvifclient
