#include "tests/camera/sockets.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <system_error>
#include <utility>

namespace {

void Check(int result, const char* what) {
  if (result < 0) throw std::system_error(errno, std::generic_category(), what);
}

template <typename Value>
void SetOption(const Socket& socket, int level, int name, const Value& value) {
  Check(setsockopt(socket.Descriptor(), level, name, &value, sizeof value), "setsockopt");
}

in_addr Ip(const std::string& address) { return {inet_addr(address.c_str())}; }

// Calls a function of the socket API with an address and its size.
template <typename Call>
auto WithAddress(const std::string& address, int port, Call call) {
  const sockaddr_in target{AF_INET, htons(port), Ip(address), {}};
  return call(reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

Socket Bound(int type, const std::string& address, int port) {
  Socket bound(socket(AF_INET, type | SOCK_CLOEXEC, 0));
  SetOption(bound, SOL_SOCKET, SO_REUSEADDR, 1);
  SetOption(bound, IPPROTO_IP, IP_RECVTTL, 1);
  WithAddress(address, port,
              [&](auto... local) { Check(bind(bound.Descriptor(), local...), "bind"); });
  return bound;
}

}  // namespace

Socket Socket::Listening(const std::string& address, int port, int backlog) {
  Socket listening = Bound(SOCK_STREAM, address, port);
  SetOption(listening, IPPROTO_TCP, TCP_NODELAY, 1);
  Check(listen(listening.descriptor, backlog), "listen");
  return listening;
}

Socket Socket::ConnectedTo(const std::string& address, int port) {
  Socket connected(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  WithAddress(address, port,
              [&](auto... peer) { Check(connect(connected.descriptor, peer...), "connect"); });
  return connected;
}

Socket Socket::Udp(const std::string& address, int port) {
  Socket udp = Bound(SOCK_DGRAM, address, port);
  SetOption(udp, IPPROTO_IP, IP_MULTICAST_IF, Ip(address));
  return udp;
}

Socket Socket::UdpInGroup(const std::string& group, int port, const std::string& interfaceAddress) {
  Socket udp = Bound(SOCK_DGRAM, group, port);
  SetOption(udp, IPPROTO_IP, IP_ADD_MEMBERSHIP, ip_mreq{Ip(group), Ip(interfaceAddress)});
  return udp;
}

Socket::Socket(Socket&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)), tls(std::move(other.tls)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
  std::swap(descriptor, other.descriptor);
  std::swap(tls, other.tls);
  return *this;
}

Socket::~Socket() {
  if (descriptor >= 0) close(descriptor);
}

void Socket::SendTo(const std::string& address, int port, const std::string& text) const {
  WithAddress(address, port,
              [&](auto... peer) { sendto(descriptor, text.data(), text.size(), 0, peer...); });
}

Socket::Datagram Socket::ReceiveFrom() const {
  char buffer[65536];
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  sockaddr_in peer{};
  iovec data{buffer, sizeof buffer};
  msghdr message{&peer, sizeof peer, &data, 1, control, sizeof control, 0};
  const ssize_t size = recvmsg(descriptor, &message, 0);
  Check(static_cast<int>(size), "recvmsg");

  char sender[INET_ADDRSTRLEN];
  Datagram datagram{std::string(buffer, size),
                    inet_ntop(AF_INET, &peer.sin_addr, sender, sizeof sender), ntohs(peer.sin_port),
                    0};
  std::memcpy(&datagram.hopsLeft, control + CMSG_LEN(0), sizeof datagram.hopsLeft);
  return datagram;
}

Socket Socket::Accept() const {
  return Socket(accept4(descriptor, nullptr, nullptr, SOCK_CLOEXEC));
}

bool Socket::AcceptTls(SSL_CTX* server) {
  tls.reset(SSL_new(server), SSL_free);
  SSL_set_fd(tls.get(), descriptor);
  return SSL_accept(tls.get()) == 1;
}

bool Socket::ReadMore(std::string& text) const {
  char buffer[16384];
  const ssize_t size =
      tls ? SSL_read(tls.get(), buffer, sizeof buffer) : recv(descriptor, buffer, sizeof buffer, 0);
  if (size > 0) text.append(buffer, size);
  return size > 0;
}

bool Socket::Write(const std::string& text) const {
  return (tls ? SSL_write(tls.get(), text.data(), static_cast<int>(text.size()))
              : send(descriptor, text.data(), text.size(), MSG_NOSIGNAL)) > 0;
}

bool Socket::AwaitHangUp(std::chrono::milliseconds patience) const {
  pollfd watched{descriptor, POLLRDHUP, 0};
  return poll(&watched, 1, static_cast<int>(patience.count())) > 0;
}

void Socket::HangUp() const { shutdown(descriptor, SHUT_RDWR); }

void Socket::ResetOnClose() const { SetOption(*this, SOL_SOCKET, SO_LINGER, linger{1, 0}); }
