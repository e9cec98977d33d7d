#include "client/discovery/datagram_reader.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "onvifclient/soapH.h"

namespace onvifclient {
namespace {

using Kind = DiscoveryMessage::Kind;

constexpr std::size_t kMaxDatagramBytes = 65536;

// All devices answer a probe within half a second. This holds the answers of some thousands.
constexpr int kReceiveBufferBytes = 8 << 20;

// In the generated table "wsa5" also accepts the addressing namespace of 2004, so that a
// subscription reference is read in either version. Here that would keep it from "wsa", which
// discovery uses.
std::vector<Namespace> DiscoveryNamespaces() {
  std::vector<Namespace> table;
  for (const Namespace* row = namespaces; row->id != nullptr; ++row) {
    table.push_back(*row);
    if (std::strcmp(row->id, "wsa5") == 0) table.back().in = nullptr;
  }
  table.emplace_back();
  return table;
}

// Some devices mark their AppSequence header mustUnderstand. It only serves to order messages.
int IgnoreElement(soap* context, const char* tag) {
  const bool essential = context->mustUnderstand && !context->other &&
                         soap_match_tag(context, tag, ":AppSequence") != SOAP_OK;
  return essential ? SOAP_MUSTUNDERSTAND : SOAP_OK;
}

HString RelatesTo(const SOAP_ENV__Header* header) {
  if (header == nullptr) return {};
  if (header->wsa__RelatesTo != nullptr) return header->wsa__RelatesTo->__item;
  return header->wsa5__RelatesTo != nullptr ? header->wsa5__RelatesTo->__item : nullptr;
}

unsigned MetadataVersion(unsigned version) { return version; }

unsigned MetadataVersion(const unsigned* version) { return version != nullptr ? *version : 0; }

// A match, a Hello and a Bye are different records with the same members.
template <typename Record>
void Describe(const Record& record, const HString& xAddr, DiscoveryMessage& message) {
  auto& [device, scopes] = message.descriptions.emplace_back();
  const wsa__EndpointReferenceType& endpoint = record.wsa__EndpointReference;
  device.xAddr = xAddr;
  device.metadataVersion = MetadataVersion(record.MetadataVersion);
  device.types = record.Types;
  device.endpointAddress = endpoint.Address;
  if (endpoint.PortType != nullptr) device.portType = *endpoint.PortType;
  if (record.Scopes != nullptr) scopes = record.Scopes->__item;
}

void TakeMatches(const d__ProbeMatchesType* matches, DiscoveryMessage& message) {
  if (matches == nullptr) return;
  message.kind = Kind::kProbeMatches;
  for (int index = 0; index < matches->__sizeProbeMatch; ++index) {
    const d__ProbeMatchType& match = matches->ProbeMatch[index];
    if (match.XAddrs == nullptr || *match.XAddrs == '\0') continue;
    const auto firstAddressLength = static_cast<int>(std::strcspn(match.XAddrs, " "));
    Describe(match, HString(match.XAddrs, firstAddressLength), message);
  }
}

template <typename Announcement>
void TakeAnnouncement(Kind kind, const Announcement* announcement, DiscoveryMessage& message) {
  if (announcement == nullptr) return;
  message.kind = kind;
  if (announcement->XAddrs != nullptr) Describe(*announcement, announcement->XAddrs, message);
}

void Parse(soap* context, DiscoveryMessage& message) {
  // Without an envelope the runtime goes on as if it were plain XML, and leaves the version at 0.
  if (soap_begin_recv(context) || soap_envelope_begin_in(context) || context->version == 0 ||
      soap_recv_header(context) || soap_body_begin_in(context) || soap_peek_element(context)) {
    return;
  }
  message.relatesTo = RelatesTo(context->header);

  const auto bodyIs = [&](const char* tag) {
    return soap_match_tag(context, context->tag, tag) == SOAP_OK;
  };
  if (bodyIs(":ProbeMatches")) {
    TakeMatches(soap_get_d__ProbeMatchesType(context, nullptr, ":ProbeMatches", ":ProbeMatch"),
                message);
  } else if (bodyIs(":Hello")) {
    TakeAnnouncement(Kind::kHello, soap_get_d__HelloType(context, nullptr, ":Hello", ":HelloType"),
                     message);
  } else if (bodyIs(":Bye")) {
    TakeAnnouncement(Kind::kBye, soap_get_d__ByeType(context, nullptr, ":Bye", ":ByeType"),
                     message);
  }
  message.whole = message.kind != Kind::kOther && soap_body_end_in(context) == SOAP_OK &&
                  soap_envelope_end_in(context) == SOAP_OK;
}

}  // namespace

DatagramReader::DatagramReader()
    : namespaceTable(DiscoveryNamespaces()), buffer(kMaxDatagramBytes) {
  soap* parser = context.Get();
  if (parser == nullptr) return;
  soap_set_namespaces(parser, namespaceTable.data());
  parser->fignore = IgnoreElement;
  parser->recv_maxlength = kMaxDatagramBytes;
  // Otherwise the runtime would take a datagram that begins with a letter for HTTP, and answer it.
  soap_set_imode(parser, SOAP_ENC_PLAIN);
}

bool DatagramReader::Bind(std::uint16_t port) {
  if (context.Get() == nullptr) return false;
  if (socket.Bind(port, kReceiveBufferBytes)) return true;
  const std::string reason = platform::LastSocketError();
  soap_set_receiver_error(context.Get(), soap_strdup(context.Get(), reason.c_str()),
                          "bind failed for WS-Discovery", SOAP_TCP_ERROR);
  soap_print_fault(context.Get(), stderr);
  return false;
}

std::optional<DiscoveryMessage> DatagramReader::Read(const platform::Patience& patience) {
  const auto received = socket.Receive(buffer.data(), buffer.size(), patience);
  if (!received) return std::nullopt;

  // Parsed from memory: on the socket, the runtime would take the next datagram for the rest of one
  // that was cut off.
  std::istringstream datagram(std::string(buffer.data(), received->size));
  DiscoveryMessage message;
  message.sender = received->sender;
  soap* parser = context.Get();
  parser->is = &datagram;
  Parse(parser, message);
  soap_end(parser);
  parser->is = nullptr;
  return message;
}

}  // namespace onvifclient
