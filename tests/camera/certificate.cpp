#include "tests/camera/certificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

Certificate::Certificate(const std::string& commonName, const std::string& alternativeName)
    : server(SSL_CTX_new(TLS_server_method()), SSL_CTX_free),
      file(std::filesystem::temp_directory_path() / "camera-certificate-XXXXXX") {
  constexpr long kDaySeconds = 24L * 3600;
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  const std::unique_ptr<X509, decltype(&X509_free)> owner(X509_new(), X509_free);
  X509* certificate = owner.get();

  X509_set_version(certificate, X509_VERSION_3);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -kDaySeconds);
  X509_gmtime_adj(X509_getm_notAfter(certificate), kDaySeconds);
  X509_NAME* subject = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  X509_set_issuer_name(certificate, subject);
  if (!alternativeName.empty()) {
    X509_EXTENSION* names =
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, alternativeName.c_str());
    X509_add_ext(certificate, names, -1);
    X509_EXTENSION_free(names);
  }
  X509_set_pubkey(certificate, key.get());
  X509_sign(certificate, key.get(), EVP_sha256());

  SSL_CTX_use_certificate(server.get(), certificate);
  SSL_CTX_use_PrivateKey(server.get(), key.get());
  std::FILE* pem = fdopen(mkstemp(file.data()), "w");
  PEM_write_X509(pem, certificate);
  std::fclose(pem);
}

Certificate::~Certificate() { std::remove(file.c_str()); }

void Certificate::Trust() const { setenv("SSL_CERT_FILE", file.c_str(), 1); }
