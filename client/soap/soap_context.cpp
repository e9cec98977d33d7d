#include "client/soap/soap_context.h"

#include <utility>

#include "client/soap/soap_plugin.h"
#include "foundation/h_memory.h"

namespace onvifclient {
namespace {

// Text is UTF-8 in both directions, and records are written and read as plain trees.
constexpr soap_mode kMode = SOAP_C_UTFSTRING | SOAP_XML_TREE;

constexpr char kOwnerPlugin[] = "onvifclient-owner";

// OpenSSL shuts down in an exit handler that it registers on first use. Started as the library is
// loaded, it outlasts the host's static objects, and with them the threads that those own.
[[maybe_unused]] const bool kOpenSslStarted = (soap_ssl_init(), true);

}  // namespace

SoapContext::~SoapContext() { Free(); }

soap* SoapContext::GetOrCreate() {
  if (context == nullptr) context = Create();
  return context;
}

void SoapContext::Renew() {
  EmptyKeptRecords();
  Free();
  context = Create();
}

void SoapContext::Clear(soap* context) {
  if (context == nullptr) return;
  if (void* owner = soap_lookup_plugin(context, kOwnerPlugin)) {
    static_cast<SoapContext*>(owner)->EmptyKeptRecords();
  }
  soap_end(context);
}

soap* SoapContext::Create() {
  soap* created = soap_new2(kMode, kMode | SOAP_IO_BUFFER);
  if (created == nullptr) return nullptr;
  if (AttachToContext(*created, kOwnerPlugin, this) && guard.Protect(*created) &&
      cookies.Serve(*created)) {
    return created;
  }
  soap_free(created);
  return nullptr;
}

void SoapContext::Free() {
  if (context == nullptr) return;
  soap_end(context);
  soap_free(context);
}

void SoapContext::EmptyKeptRecords() {
  for (const KeptRecord& record : kept) HMemSet(record.address, 0, record.size);
}

// The runtime can hand allocations over only to another context, which costs 72 KB. Its list of
// them is a public member, though, and can simply be set aside.
RetiredMemory::RetiredMemory(soap& context)
    : context(context), allocations(std::exchange(context.alist, nullptr)) {}

RetiredMemory::~RetiredMemory() {
  std::swap(context.alist, allocations);
  soap_dealloc(&context, nullptr);
  context.alist = allocations;
}

}  // namespace onvifclient
