// Builds the WS-Security UsernameToken in a context's header. Records that the header has already
// are reused, and all memory belongs to the context. Texts are UTF-8; `id` may be null. A failure
// sets the context's error and returns it.
#pragma once

#include <cstdint>

#include "onvifclient/soapStub.h"

namespace onvifclient {

inline constexpr int kDigestBytes = 20;

// Returns the header's Security record, or null.
_wsse__Security* soap_wsse_add_Security(soap* context);

// Adds a token that carries `password` as it is, or no password when that is null.
int soap_wsse_add_UsernameTokenText(soap* context, const char* id, const char* userName,
                                    const char* password);

// Writes the SHA-1 of the nonce, the creation time and the password.
void calc_digest(soap* context, const char* created, const unsigned char* nonce, int nonceLength,
                 const char* password, unsigned char (&digest)[kDigestBytes]);

// Adds a token that carries the digest of `password`. It is dated `createdSeconds` after 1970, or
// now when that is not positive.
int soap_wsse_add_UsernameTokenDigest(soap* context, const char* id, const char* userName,
                                      const char* password, std::int64_t createdSeconds);

}  // namespace onvifclient
