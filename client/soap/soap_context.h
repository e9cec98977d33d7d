#pragma once

#include <cstddef>
#include <vector>

#include "client/soap/cookie_jar.h"
#include "client/soap/message_guard.h"
#include "onvifclient/soapStub.h"

namespace onvifclient {

// Owns one context of the SOAP runtime, and with it the memory of every record read in it.
class SoapContext {
 public:
  // `kept` are the records that will point into this context, and are emptied whenever it is
  // cleared.
  template <typename... Records>
  explicit SoapContext(Records*... kept) : kept{{kept, sizeof(Records)}...}, context(Create()) {}
  SoapContext(const SoapContext&) = delete;
  SoapContext& operator=(const SoapContext&) = delete;
  ~SoapContext();

  // Null when memory was exhausted.
  soap* Get() const { return context; }

  // The same, after another try at making a context that is missing.
  soap* GetOrCreate();

  CookieJar& Cookies() { return cookies; }

  // Replaces the context by a new one.
  void Renew();

  // Releases all that `context` holds. It need not be one of ours.
  static void Clear(soap* context);

 private:
  struct KeptRecord {
    void* address;
    std::size_t size;
  };

  soap* Create();
  void Free();
  void EmptyKeptRecords();

  std::vector<KeptRecord> kept;
  MessageGuard guard;
  CookieJar cookies;
  soap* context;
};

// Takes over the memory that a context holds at this moment, and releases it at the end of the
// scope whether or not the context was cleared meanwhile.
class RetiredMemory {
 public:
  explicit RetiredMemory(soap& context);
  RetiredMemory(const RetiredMemory&) = delete;
  RetiredMemory& operator=(const RetiredMemory&) = delete;
  ~RetiredMemory();

 private:
  soap& context;
  void* allocations;
};

}  // namespace onvifclient
