#include "client/soap_context.h"

#include <mutex>
#include <utility>

#include "foundation/h_memory.h"

namespace onvifclient {
namespace {

// Text is UTF-8 in both directions. A message is a tree: no device may tie its records into cycles.
constexpr soap_mode kMode = SOAP_C_UTFSTRING | SOAP_XML_TREE;

// The readers recurse on the caller's stack and allocate from the host's heap, and the runtime's
// own limits of 10,000 levels and 2 GiB would let a device exhaust either.
constexpr unsigned kMaxNesting = 100;
constexpr ULONG64 kMaxMessageBytes = 16 << 20;

// A context finds its owner through a plugin of this name.
constexpr char kOwnerPlugin[] = "onvifclient-owner";

int RegisterOwner(soap* /*context*/, soap_plugin* plugin, void* owner) {
  plugin->id = kOwnerPlugin;
  plugin->data = owner;
  plugin->fdelete = [](soap*, soap_plugin*) {};
  return SOAP_OK;
}

}  // namespace

SoapContext::~SoapContext() { Free(); }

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
  static std::once_flag opensslSeeded;
  std::call_once(opensslSeeded, soap_ssl_init);

  soap* created = soap_new2(kMode, kMode | SOAP_IO_BUFFER);
  if (created == nullptr) return nullptr;
  if (soap_register_plugin_arg(created, RegisterOwner, this) != SOAP_OK) {
    soap_free(created);
    return nullptr;
  }
  created->maxlevel = kMaxNesting;
  created->recv_maxlength = kMaxMessageBytes;
  return created;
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
