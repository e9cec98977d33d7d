// OpenSSL deprecates its plain SHA-1 functions, but only they need no memory and cannot fail.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "client/soap/username_token.h"

#include <openssl/sha.h>

#include <cstring>
#include <ctime>
#include <new>

#include "platform/platform.h"

namespace onvifclient {
namespace {

constexpr int kNonceBytes = 20;
constexpr int kNonceClockBytes = 4;

constexpr char kPasswordText[] =
    "http://docs.oasis-open.org/wss/2004/01/"
    "oasis-200401-wss-username-token-profile-1.0#PasswordText";
constexpr char kPasswordDigest[] =
    "http://docs.oasis-open.org/wss/2004/01/"
    "oasis-200401-wss-username-token-profile-1.0#PasswordDigest";

// Returns an empty record in the context's memory. Like all of the runtime's allocations, it sets
// the context's error when there is none to be had.
template <typename Record>
Record* NewRecord(soap* context) {
  void* memory = soap_malloc(context, sizeof(Record));
  return memory != nullptr ? new (memory) Record{} : nullptr;
}

bool MakeNonce(unsigned char (&nonce)[kNonceBytes]) {
  const auto now = static_cast<std::uint32_t>(std::time(nullptr));
  for (int i = 0; i < kNonceClockBytes; ++i) nonce[i] = static_cast<unsigned char>(now >> (8 * i));
  return platform::FillRandomly(nonce + kNonceClockBytes, kNonceBytes - kNonceClockBytes);
}

}  // namespace

_wsse__Security* soap_wsse_add_Security(soap* context) {
  soap_header(context);
  if (context->header == nullptr) return nullptr;
  _wsse__Security*& security = context->header->wsse__Security;
  if (security == nullptr) security = NewRecord<_wsse__Security>(context);
  return security;
}

int soap_wsse_add_UsernameTokenText(soap* context, const char* id, const char* userName,
                                    const char* password) {
  _wsse__Security* security = soap_wsse_add_Security(context);
  if (security == nullptr) return context->error = SOAP_EOM;
  _wsse__UsernameToken*& token = security->UsernameToken;
  if (token == nullptr) token = NewRecord<_wsse__UsernameToken>(context);
  if (token == nullptr) return context->error = SOAP_EOM;

  *token = {};
  token->wsu__Id = soap_strdup(context, id);
  token->Username = soap_strdup(context, userName);
  if (password == nullptr) return SOAP_OK;

  token->Password = NewRecord<_wsse__Password>(context);
  if (token->Password == nullptr) return context->error = SOAP_EOM;
  token->Password->Type = const_cast<char*>(kPasswordText);
  token->Password->__item = soap_strdup(context, password);
  return SOAP_OK;
}

void calc_digest(soap* /*context*/, const char* created, const unsigned char* nonce,
                 int nonceLength, const char* password, unsigned char (&digest)[kDigestBytes]) {
  SHA_CTX sha1;
  SHA1_Init(&sha1);
  SHA1_Update(&sha1, nonce, nonceLength);
  SHA1_Update(&sha1, created, std::strlen(created));
  SHA1_Update(&sha1, password, std::strlen(password));
  SHA1_Final(digest, &sha1);
}

int soap_wsse_add_UsernameTokenDigest(soap* context, const char* id, const char* userName,
                                      const char* password, std::int64_t createdSeconds) {
  unsigned char nonce[kNonceBytes];
  if (!MakeNonce(nonce)) return context->error = SOAP_SSL_ERROR;

  const std::time_t time = createdSeconds > 0 ? createdSeconds : std::time(nullptr);
  char* created = soap_strdup(context, soap_dateTime2s(context, time));
  auto* encodedNonce = NewRecord<wsse__EncodedString>(context);
  if (created == nullptr || encodedNonce == nullptr) return context->error = SOAP_EOM;
  encodedNonce->__item = soap_s2base64(context, nonce, nullptr, kNonceBytes);

  unsigned char digest[kDigestBytes] = {};
  char encodedDigest[2 * kDigestBytes];
  calc_digest(context, created, nonce, kNonceBytes, password, digest);
  soap_s2base64(context, digest, encodedDigest, kDigestBytes);
  if (const int error = soap_wsse_add_UsernameTokenText(context, id, userName, encodedDigest)) {
    return error;
  }

  _wsse__UsernameToken& token = *context->header->wsse__Security->UsernameToken;
  token.Password->Type = const_cast<char*>(kPasswordDigest);
  token.Nonce = encodedNonce;
  token.wsu__Created = created;
  return SOAP_OK;
}

}  // namespace onvifclient
