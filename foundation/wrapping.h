// Arithmetic that wraps around on overflow, for numbers that come from a device.
#pragma once

#include <cstdint>

namespace onvifclient {

// Returns the low 32 bits as a signed number.
constexpr std::int32_t Wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace onvifclient
