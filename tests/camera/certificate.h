#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>

// A self-signed server certificate, made on the spot.
class Certificate {
 public:
  // `alternativeName` is empty or in OpenSSL's form, as in "IP:127.0.0.2" or "DNS:camera".
  Certificate(const std::string& commonName, const std::string& alternativeName);
  Certificate(const Certificate&) = delete;
  Certificate& operator=(const Certificate&) = delete;
  ~Certificate();

  // Makes it the one certificate that clients in this process trust from now on.
  void Trust() const;

  SSL_CTX* ServerContext() const { return server.get(); }

 private:
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> server;
  std::string file;
};
