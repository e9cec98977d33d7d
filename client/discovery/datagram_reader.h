#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "client/soap/soap_context.h"
#include "onvifclient/shared_info.h"
#include "platform/platform.h"

namespace onvifclient {

inline constexpr platform::Ipv4Address kDiscoveryGroup = {239, 255, 255, 250};
inline constexpr std::uint16_t kDiscoveryPort = 3702;

// One WS-Discovery datagram.
struct DiscoveryMessage {
  enum class Kind { kOther, kProbeMatches, kHello, kBye };

  struct Description {
    OnvifSharedInfoDeviceProbe device;
    HString scopes;
  };

  Kind kind = Kind::kOther;  // Also that of a datagram that could not be read.
  bool whole = false;        // False when it is cut off, even if only after its descriptions.
  platform::Ipv4Address sender{};
  HString relatesTo;
  std::vector<Description> descriptions;  // Only those that carry service addresses.
};

// A UDP socket, and the means to read WS-Discovery messages from it.
class DatagramReader {
 public:
  DatagramReader();

  // A failure is reported on the standard error stream.
  bool Bind(std::uint16_t port);

  platform::DatagramSocket& Socket() { return socket; }

  // Waits for the next datagram, whatever it holds. Returns nothing when the socket has failed or
  // patience has run out.
  std::optional<DiscoveryMessage> Read(const platform::Patience& patience);

 private:
  std::vector<Namespace> namespaceTable;
  SoapContext context;
  platform::DatagramSocket socket;
  std::vector<char> buffer;
};

}  // namespace onvifclient
