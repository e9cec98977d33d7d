// Everything that the library asks of the operating system. A port implements this header in one
// more source file.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace onvifclient::platform {

// ---- Threads ----

// One permit, initially free, which any thread may give back. A surplus release has no effect.
class Semaphore {
 public:
  void Acquire();
  void Release();

 private:
  std::mutex mutex;
  std::condition_variable released;
  bool taken = false;
};

class Thread {
 public:
  using Procedure = std::uint32_t (*)(void* argument);
  enum class Priority { kHighest, kNormal, kBelowNormal };

  // Runs `procedure` on a new thread with the system's default stack; false when there is no thread
  // to be had. The priority is a wish. An earlier thread must have been joined.
  bool Start(Procedure procedure, void* argument, Priority priority);

  // Waits for the thread, if there is one, and releases it.
  void Join();

  bool IsCurrent() const;

 private:
  static void* Run(void* self);

  std::optional<std::uintptr_t> handle;
  Procedure procedure = nullptr;
  void* argument = nullptr;
  Priority priority = Priority::kNormal;
};

// ---- Waiting ----

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;
inline constexpr Deadline kNever = Deadline::max();

// Owns one handle of the system.
class Handle {
 public:
  static constexpr std::intptr_t kNone = -1;

  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }

  // Takes over `replacement`, and tells whether that is a handle.
  bool Reset(std::intptr_t replacement = kNone);
  std::intptr_t Get() const { return value; }

 private:
  std::intptr_t value = kNone;
};

// Lets one thread end the waits of another. Once raised it stays raised, so it also ends the waits
// that have not begun yet. It holds a resource of the system only while it is armed.
class Interrupt {
 public:
  // Makes it ready and not raised; false when the system refuses.
  bool Arm();
  void Disarm() { handle.Reset(); }
  void Raise();

  // Sleeps for `duration` or until it is raised.
  void Sleep(Clock::duration duration) const;

  const Handle& GetHandle() const { return handle; }

 private:
  Handle handle;
};

// What ends a wait that nothing else has ended.
struct Patience {
  Deadline deadline;
  const Interrupt* interrupt = nullptr;
};

// ---- Clock and zone ----

// The offset of local standard time, as it was when first asked for.
int SecondsWestOfUtc();
bool IsDaylightSavingTime();

// Fields outside their ranges are carried over. Returns seconds since 1970, or -1.
std::int64_t UtcToSeconds(std::tm fields);
std::tm SecondsToUtc(std::int64_t seconds);

// ---- Randomness ----

// Fills `bytes`, at most 256 of them, from the system's cryptographic source.
bool FillRandomly(unsigned char* bytes, std::size_t size);

// ---- Text ----

// Converts from the character set of the process's locale; the C locale counts as UTF-8. A byte
// that does not convert becomes U+FFFD.
std::string ToUtf8(std::string_view text);

// Like strstr, but an ASCII letter matches in either case, whatever the locale. It allocates
// nothing, and takes linear time: both texts may come from a device.
const char* FindIgnoringCase(const char* text, const char* pattern);

// Hands the three pieces to the debug channel as one record.
void WriteDebugLine(const char* prefix, const char* message, const char* ending);

// ---- Network ----

using Ipv4Address = std::array<std::uint8_t, 4>;

struct Interface {
  Ipv4Address address;
  bool canMulticast;  // Up, plugged in, and capable of both broadcast and multicast.
};

// One entry for each IPv4 address of the machine, in the system's order.
std::optional<std::vector<Interface>> ListInterfaces();

std::optional<Ipv4Address> ResolveIpv4(const char* host);

// A TCP connection. No operation raises a signal.
class StreamSocket {
 public:
  // Only the lookup of a host name is not bounded by `patience`, but by the system's resolver.
  bool Connect(const char* host, int port, const Patience& patience);

  // Both return the number of bytes moved, which is 0 when the connection has ended or failed, or
  // patience has run out.
  std::size_t Send(const char* data, std::size_t size, const Patience& patience);
  std::size_t Receive(char* buffer, std::size_t size, const Patience& patience);

 private:
  Handle handle;
};

// A UDP socket on every local IPv4 address.
class DatagramSocket {
 public:
  static constexpr std::uint16_t kFreePort = 0;

  struct Received {
    std::size_t size;
    Ipv4Address sender;
  };

  // A fixed port is shared with other listeners. The size of the receive buffer is a wish.
  bool Bind(std::uint16_t port, int receiveBufferBytes);

  // Without an address, joins on the interface that the system picks. It picks by its routes.
  bool JoinGroup(Ipv4Address group, Ipv4Address interfaceAddress = {});
  bool SetMulticastInterface(Ipv4Address interfaceAddress);
  bool SetMulticastHops(int hops);

  bool Send(std::string_view datagram, Ipv4Address host, std::uint16_t port);

  // Returns nothing when the socket has failed or patience has run out.
  std::optional<Received> Receive(char* buffer, std::size_t size, const Patience& patience);

 private:
  Handle handle;
};

// Describes why the calling thread's last operation on a socket failed.
std::string LastSocketError();

}  // namespace onvifclient::platform
