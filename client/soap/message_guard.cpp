#include "client/soap/message_guard.h"

#include <cstdlib>
#include <cstring>

#include "client/soap/soap_plugin.h"

namespace onvifclient {
namespace {

constexpr char kPlugin[] = "onvifclient-guard";

// Each is far beyond what a working device sends.
constexpr ULONG64 kMaxMessageBytes = 16 << 20;
constexpr std::size_t kMaxElements = 200'000;
constexpr unsigned kMaxNesting = 100;  // The readers recurse on the caller's stack.
constexpr int kMaxNames = 512;  // Of attributes, and of prefixes: both are searched in lists.
constexpr std::size_t kMaxNamespaceBytes = 512;
constexpr std::size_t kMaxQualifiedNameBytes = 1024;

template <typename Node>
bool IsTooLong(const Node* list) {
  int length = 0;
  for (; list != nullptr; list = list->next) ++length;
  return length > kMaxNames;
}

int CheckNames(soap* context) {
  return IsTooLong(context->attributes) || IsTooLong(context->nlist) ? SOAP_LENGTH : SOAP_OK;
}

}  // namespace

bool MessageGuard::Protect(soap& context) {
  if (!AttachToContext(context, kPlugin, this) ||
      !AttachToContext(context, RecentInput::kPlugin, &recentInput)) {
    return false;
  }
  context.maxlevel = kMaxNesting;
  context.recv_maxlength = kMaxMessageBytes;
  parseHttpHeader = context.fparsehdr;
  context.fparsehdr = FilterHttpHeader;
  context.feltbegin = CheckElement;
  context.fpreparerecv = [](soap* context, const char* piece, std::size_t size) {
    Of(context).recentInput.Append({piece, size});
    return CheckNames(context);  // A single tag can hold a million names.
  };
  context.fsvalidate = CheckGrownText;
  context.fprepareinitrecv = [](soap* context) {
    Of(context).elements = Of(context).addedBytes = 0;
    Of(context).recentInput.Clear();
    return SOAP_OK;
  };
  return true;
}

MessageGuard& MessageGuard::Of(soap* context) {
  return *static_cast<MessageGuard*>(soap_lookup_plugin(context, kPlugin));
}

// The runtime reads a reply's header as it would a request's, and sends some fields back with the
// next request: "Origin" even after it has freed it. Only those that a client needs get through.
int MessageGuard::FilterHttpHeader(soap* context, const char* name, const char* value) {
  const auto is = [&](const char* pattern) { return soap_tag_cmp(name, pattern) == 0; };
  // For an error page, the runtime allocates whatever length is announced.
  if (is("Content-Length") && std::strtoull(value, nullptr, 10) > kMaxMessageBytes)
    return SOAP_LENGTH;
  // It would not ask whether there was memory for this buffer, which it frees with the context.
  if (is("Content-Encoding") && context->z_buf == nullptr) {
    context->z_buf = static_cast<char*>(std::malloc(sizeof context->buf));
    if (context->z_buf == nullptr) return SOAP_EOM;
  }
  const bool needed = is("Content-*") || is("Transfer-Encoding");
  return needed ? Of(context).parseHttpHeader(context, name, value) : SOAP_OK;
}

int MessageGuard::CheckElement(soap* context, const char* /*tag*/) {
  // A message is a tree. References between its elements would be left pointing to freed memory.
  *context->id = *context->href = '\0';

  for (auto* attribute = context->attributes; attribute != nullptr; attribute = attribute->next) {
    // A buffer that is reused and proves too small is replaced by one as large as the largest text
    // so far. One that counts as empty is replaced by one that fits.
    attribute->size = 0;
    if (attribute->visible && attribute->value != nullptr &&
        std::strncmp(attribute->name, "xmlns", 5) == 0 &&
        std::strlen(attribute->value) > kMaxNamespaceBytes) {
      return SOAP_LENGTH;
    }
  }
  if (++Of(context).elements > kMaxElements || CheckNames(context) != SOAP_OK) return SOAP_LENGTH;
  return RememberNamespaceVersions(context);
}

// Two kinds of text grow by their namespaces as they are read: open content, and qualified names.
// The generated readers bound a list of those before that, and pass the result here.
int MessageGuard::CheckGrownText(soap* context, const char* pattern, const char* text) {
  const auto is = [&](const char* kind) { return std::strcmp(pattern, kind) == 0; };
  if (is(kAddedDeclarations)) Of(context).addedBytes += std::strlen(text);
  const bool tooLong = Of(context).addedBytes > kMaxMessageBytes ||
                       (is("QName") && std::strlen(text) > kMaxQualifiedNameBytes);
  return tooLong ? SOAP_LENGTH : SOAP_OK;
}

}  // namespace onvifclient
