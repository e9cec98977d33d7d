#include <arpa/inet.h>
#include <iconv.h>
#include <ifaddrs.h>
#include <langinfo.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/platform.h"

namespace onvifclient::platform {
namespace {

constexpr int kNicenessStep = 5;
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

thread_local const Thread* currentThread = nullptr;

int Descriptor(const Handle& handle) { return static_cast<int>(handle.Get()); }

bool IsTransient(int error) { return error == EAGAIN || error == EINTR; }

// Waits until `descriptor` is ready for `events` or has failed, and returns which of the two as the
// events that occurred. The interrupt and the deadline give 0. They win over readiness, so that a
// peer that never pauses cannot outlast them.
int Await(int descriptor, short events, const Patience& patience) {
  constexpr std::chrono::milliseconds kLongestPoll = std::chrono::hours(1);
  const int interrupt = patience.interrupt ? Descriptor(patience.interrupt->GetHandle()) : -1;
  for (Deadline now = Clock::now(); now < patience.deadline; now = Clock::now()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(patience.deadline - now);
    pollfd watched[] = {{interrupt, POLLIN, 0}, {descriptor, events, 0}};
    const int ready = poll(watched, 2, static_cast<int>(std::min(left, kLongestPoll).count()));
    if (ready > 0) return watched[0].revents == 0 ? watched[1].revents : 0;
    if (ready < 0 && errno != EINTR) break;
  }
  return 0;
}

template <typename Value>
bool SetOption(const Handle& socket, int level, int name, const Value& value) {
  return setsockopt(Descriptor(socket), level, name, &value, sizeof value) == 0;
}

in_addr ToSystem(Ipv4Address address) {
  in_addr result{};
  std::memcpy(&result, address.data(), address.size());
  return result;
}

sockaddr_in ToSystem(Ipv4Address address, std::uint16_t port) {
  return {AF_INET, htons(port), ToSystem(address), {}};
}

Ipv4Address FromSystem(const void* socketAddress) {
  Ipv4Address result{};
  std::memcpy(result.data(), &static_cast<const sockaddr_in*>(socketAddress)->sin_addr,
              result.size());
  return result;
}

using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

AddressList Resolve(const char* host, const char* port, int family) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  return {getaddrinfo(host, port, &hints, &list) == 0 ? list : nullptr, freeaddrinfo};
}

bool ConnectTo(const Handle& socket, const addrinfo& peer, const Patience& patience) {
  const int descriptor = Descriptor(socket);
  if (connect(descriptor, peer.ai_addr, peer.ai_addrlen) != 0 && errno != EINPROGRESS) return false;
  return Await(descriptor, POLLOUT, patience) == POLLOUT;  // A failure adds POLLERR or POLLHUP.
}

std::tm LocalTimeAt(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

// Of a zone's two seasons, the one further west is the standard, whatever the zone calls it: some
// save a negative hour in winter. An offset that changes within one season is no daylight saving.
long StandardSecondsWestAt(std::time_t time) {
  constexpr std::time_t kWeekSeconds = 7L * 24 * 3600;
  constexpr int kWeeksInAYear = 53;
  const std::tm local = LocalTimeAt(time);
  if (local.tm_isdst > 0) {
    for (int week = 1; week <= kWeeksInAYear; ++week) {
      const std::tm before = LocalTimeAt(time - week * kWeekSeconds);
      if (before.tm_isdst == 0) return std::max(-local.tm_gmtoff, -before.tm_gmtoff);
    }
    return std::max(-local.tm_gmtoff, timezone);
  }
  std::tm previous = local;
  for (int week = 1; week <= kWeeksInAYear; ++week) {
    const std::tm later = LocalTimeAt(time + week * kWeekSeconds);
    if (later.tm_isdst > 0) {
      return -local.tm_gmtoff + std::max(previous.tm_gmtoff - later.tm_gmtoff, 0L);
    }
    previous = later;
  }
  return -local.tm_gmtoff;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char byte) { return byte < 0x80; });
}

const char* LocaleCharacterSet() {
  const char* name = nl_langinfo(CODESET);
  return std::strcmp(name, "ANSI_X3.4-1968") == 0 ? "UTF-8" : name;
}

}  // namespace

// ---- Threads ----

void Semaphore::Acquire() {
  std::unique_lock lock(mutex);
  released.wait(lock, [this] { return !taken; });
  taken = true;
}

void Semaphore::Release() {
  // Notifies under the lock, since the next holder may destroy the semaphore.
  const std::lock_guard lock(mutex);
  taken = false;
  released.notify_one();
}

bool Thread::Start(Procedure procedure, void* argument, Priority priority) {
  this->procedure = procedure;
  this->argument = argument;
  this->priority = priority;
  pthread_t thread{};
  if (pthread_create(&thread, nullptr, Run, this) != 0) return false;
  handle = thread;
  return true;
}

void* Thread::Run(void* self) {
  const auto* thread = static_cast<const Thread*>(self);
  currentThread = thread;
  if (thread->priority != Priority::kNormal) {
    // On Linux each thread has a niceness of its own.
    const int step = thread->priority == Priority::kHighest ? -kNicenessStep : kNicenessStep;
    setpriority(PRIO_PROCESS, 0, getpriority(PRIO_PROCESS, 0) + step);
  }
  thread->procedure(thread->argument);
  return nullptr;
}

void Thread::Join() {
  if (handle) pthread_join(*handle, nullptr);
  handle.reset();
}

bool Thread::IsCurrent() const { return currentThread == this; }

// ---- Waiting ----

bool Handle::Reset(std::intptr_t replacement) {
  if (value != kNone) close(Descriptor(*this));
  value = replacement;
  return value != kNone;
}

bool Interrupt::Arm() { return handle.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)); }

void Interrupt::Raise() {
  if (handle.Get() != Handle::kNone) eventfd_write(Descriptor(handle), 1);
}

void Interrupt::Sleep(Clock::duration duration) const {
  Await(-1, 0, {Clock::now() + duration, this});
}

// ---- Clock and zone ----

int SecondsWestOfUtc() {
  static const int seconds = [] {
    tzset();
    return static_cast<int>(StandardSecondsWestAt(std::time(nullptr)));
  }();
  return seconds;
}

bool IsDaylightSavingTime() {
  const int standard = SecondsWestOfUtc();
  return -LocalTimeAt(std::time(nullptr)).tm_gmtoff < standard;
}

std::int64_t UtcToSeconds(std::tm fields) { return timegm(&fields); }

std::tm SecondsToUtc(std::int64_t seconds) {
  const std::time_t time = seconds;
  std::tm fields{};
  return gmtime_r(&time, &fields) != nullptr ? fields : std::tm{};
}

// ---- Randomness ----

bool FillRandomly(unsigned char* bytes, std::size_t size) { return getentropy(bytes, size) == 0; }

// ---- Text ----

std::string ToUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  iconv_t converter = iconv_open("UTF-8", LocaleCharacterSet());
  if (reinterpret_cast<std::intptr_t>(converter) == -1) return {};
  const std::unique_ptr<void, int (*)(iconv_t)> owner(converter, iconv_close);

  std::string result;
  // Returns false when it stopped at a byte that does not convert.
  const auto convert = [&](char** input, std::size_t* inputLeft) {
    char chunk[256];
    char* output = chunk;
    std::size_t outputLeft = sizeof chunk;
    const auto status = iconv(converter, input, inputLeft, &output, &outputLeft);
    const bool converted = status != static_cast<std::size_t>(-1) || errno == E2BIG;
    result.append(chunk, output);
    return converted;
  };
  char* input = const_cast<char*>(text.data());
  for (std::size_t left = text.size(); left > 0;) {
    if (!convert(&input, &left) && left > 0) {
      result += kReplacementCharacter;
      ++input;
      --left;
    }
  }
  convert(nullptr, nullptr);  // Some character sets hold a letter back for a mark that may follow.
  return result;
}

const char* FindIgnoringCase(const char* text, const char* pattern) {
  static const locale_t ascii = newlocale(LC_ALL_MASK, "C", nullptr);  // Built in, not allocated.
  const locale_t previous = uselocale(ascii);
  const char* match = strcasestr(text, pattern);
  uselocale(previous);
  return match;
}

void WriteDebugLine(const char* prefix, const char* message, const char* ending) {
  syslog(LOG_DEBUG, "%s%s%s", prefix, message, ending);
}

// ---- Network ----

std::optional<std::vector<Interface>> ListInterfaces() {
  constexpr unsigned kMulticastFlags = IFF_UP | IFF_RUNNING | IFF_BROADCAST | IFF_MULTICAST;
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) return std::nullopt;
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(first, freeifaddrs);

  std::vector<Interface> interfaces;
  for (const ifaddrs* entry = first; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    interfaces.push_back(
        {FromSystem(entry->ifa_addr), (entry->ifa_flags & kMulticastFlags) == kMulticastFlags});
  }
  return interfaces;
}

std::optional<Ipv4Address> ResolveIpv4(const char* host) {
  const AddressList list = Resolve(host, nullptr, AF_INET);
  if (!list) return std::nullopt;
  return FromSystem(list->ai_addr);
}

bool StreamSocket::Connect(const char* host, int port, const Patience& patience) {
  if (port <= 0 || port > UINT16_MAX) return false;
  const AddressList list = Resolve(host, std::to_string(port).c_str(), AF_UNSPEC);
  int untried = 0;
  for (const addrinfo* peer = list.get(); peer != nullptr; peer = peer->ai_next) ++untried;

  for (const addrinfo* peer = list.get(); untried > 0; peer = peer->ai_next, --untried) {
    // Each address of a name gets its share of the time, so that a dead one cannot hide the rest.
    const Deadline now = Clock::now();
    const Patience share{now + (patience.deadline - now) / untried, patience.interrupt};
    if (handle.Reset(socket(peer->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) &&
        SetOption(handle, IPPROTO_TCP, TCP_NODELAY, 1) && ConnectTo(handle, *peer, share)) {
      return true;
    }
  }
  handle.Reset();
  return false;
}

std::size_t StreamSocket::Send(const char* data, std::size_t size, const Patience& patience) {
  ssize_t sent = 0;
  do {
    sent = send(Descriptor(handle), data, size, MSG_NOSIGNAL);
  } while (sent < 0 && IsTransient(errno) && Await(Descriptor(handle), POLLOUT, patience));
  return std::max<ssize_t>(sent, 0);
}

std::size_t StreamSocket::Receive(char* buffer, std::size_t size, const Patience& patience) {
  while (Await(Descriptor(handle), POLLIN, patience)) {
    const ssize_t received = recv(Descriptor(handle), buffer, size, 0);
    if (received >= 0) return received;
    if (!IsTransient(errno)) break;
  }
  return 0;
}

bool DatagramSocket::Bind(std::uint16_t port, int receiveBufferBytes) {
  if (!handle.Reset(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))) return false;
  // Only a privileged process may exceed the system's limit; any other gets as much as that allows.
  if (!SetOption(handle, SOL_SOCKET, SO_RCVBUFFORCE, receiveBufferBytes)) {
    SetOption(handle, SOL_SOCKET, SO_RCVBUF, receiveBufferBytes);
  }
  if (port != kFreePort && !SetOption(handle, SOL_SOCKET, SO_REUSEADDR, 1)) return false;
  const sockaddr_in local = ToSystem({}, port);
  return bind(Descriptor(handle), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

bool DatagramSocket::JoinGroup(Ipv4Address group, Ipv4Address interfaceAddress) {
  return SetOption(handle, IPPROTO_IP, IP_ADD_MEMBERSHIP,
                   ip_mreq{ToSystem(group), ToSystem(interfaceAddress)});
}

bool DatagramSocket::SetMulticastInterface(Ipv4Address interfaceAddress) {
  return SetOption(handle, IPPROTO_IP, IP_MULTICAST_IF, ToSystem(interfaceAddress));
}

bool DatagramSocket::SetMulticastHops(int hops) {
  return SetOption(handle, IPPROTO_IP, IP_MULTICAST_TTL, hops);
}

bool DatagramSocket::Send(std::string_view datagram, Ipv4Address host, std::uint16_t port) {
  const sockaddr_in peer = ToSystem(host, port);
  return sendto(Descriptor(handle), datagram.data(), datagram.size(), 0,
                reinterpret_cast<const sockaddr*>(&peer), sizeof peer) >= 0;
}

std::optional<DatagramSocket::Received> DatagramSocket::Receive(char* buffer, std::size_t size,
                                                                const Patience& patience) {
  while (Await(Descriptor(handle), POLLIN, patience)) {
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    const ssize_t received = recvfrom(Descriptor(handle), buffer, size, 0,
                                      reinterpret_cast<sockaddr*>(&peer), &peerSize);
    if (received >= 0) return Received{static_cast<std::size_t>(received), FromSystem(&peer)};
    if (!IsTransient(errno)) break;
  }
  return std::nullopt;
}

std::string LastSocketError() { return std::generic_category().message(errno); }

}  // namespace onvifclient::platform
