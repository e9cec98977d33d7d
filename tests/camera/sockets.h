// The simulated camera's IPv4 sockets. Failing to set one up throws.
#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <memory>
#include <string>

class Socket {
 public:
  struct Datagram {
    std::string text;
    std::string sender;
    int senderPort;
    int hopsLeft;
  };

  static Socket Listening(const std::string& address, int port, int backlog = 128);
  static Socket ConnectedTo(const std::string& address, int port);
  // Multicast is sent through the interface that has `address`.
  static Socket Udp(const std::string& address, int port);
  static Socket UdpInGroup(const std::string& group, int port, const std::string& interfaceAddress);

  explicit Socket(int descriptor = -1) : descriptor(descriptor) {}
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  ~Socket();

  int Descriptor() const { return descriptor; }

  void SendTo(const std::string& address, int port, const std::string& text) const;
  Datagram ReceiveFrom() const;

  Socket Accept() const;
  bool AcceptTls(SSL_CTX* server);
  bool TlsSessionResumed() const { return tls && SSL_session_reused(tls.get()) == 1; }

  // Appends what arrives next to `text`; false at the end of the stream.
  bool ReadMore(std::string& text) const;
  bool Write(const std::string& text) const;

  // Waits at most `patience` for either side to end the connection, and tells whether one has.
  bool AwaitHangUp(std::chrono::milliseconds patience) const;
  // Ends the connection, and with it another thread's wait.
  void HangUp() const;
  // Makes closing reset the connection.
  void ResetOnClose() const;

 private:
  int descriptor;
  std::shared_ptr<SSL> tls;
};
