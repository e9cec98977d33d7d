#include "tests/camera/network.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <stdexcept>

namespace {

bool WriteFile(const char* path, const std::string& text) {
  return static_cast<bool>(std::ofstream(path) << text << std::flush);
}

// An ordinary user may have a network namespace inside a user namespace in which they are root.
bool UnshareAsOrdinaryUser() {
  const std::string user = std::to_string(geteuid());
  const std::string group = std::to_string(getegid());
  return unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 && WriteFile("/proc/self/setgroups", "deny") &&
         WriteFile("/proc/self/uid_map", "0 " + user + " 1") &&
         WriteFile("/proc/self/gid_map", "0 " + group + " 1");
}

// A namespace belongs to a thread, so a thread of its own leaves the caller where it is.
template <typename Action>
auto OnAnotherThread(Action action) {
  return std::async(std::launch::async, action).get();
}

}  // namespace

void EnterPrivateNetwork() {
  if (unshare(CLONE_NEWNET) != 0 && !UnshareAsOrdinaryUser()) {
    std::perror("This needs a network namespace of its own, and will not use the real network");
    std::exit(EXIT_FAILURE);
  }
  RunCommand("ip link set lo up");
}

void RunCommand(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

Lan::Lan(const std::string& hostInterface, const std::string& subnet)
    : cameraSide(OnAnotherThread([] {
        EnterPrivateNetwork();
        return open("/proc/thread-self/ns/net", O_RDONLY);
      })) {
  RunCommand("ip link add " + hostInterface + " type veth peer name cameras netns /proc/self/fd/" +
             std::to_string(cameraSide) + " && ip address add " + subnet + ".1/24 dev " +
             hostInterface + " && ip link set " + hostInterface + " up");
  OnCameraSide([&] {
    RunCommand("for n in 10 11 12 13; do ip address add " + subnet +
               ".$n/24 dev cameras; done && ip link set cameras up");
  });
  // The kernel brings a link up in its own time, and drops what is sent before that.
  const auto awaitLink = [](const std::string& name) {
    RunCommand("for n in $(seq 500); do ip link show " + name +
               " | grep -q 'state UP' && exit; sleep 0.02; done; false");
  };
  awaitLink(hostInterface);
  OnCameraSide([&] { awaitLink("cameras"); });
}

Lan::~Lan() { close(cameraSide); }

void Lan::OnCameraSide(const std::function<void()>& action) const {
  OnAnotherThread([&] {
    if (setns(cameraSide, CLONE_NEWNET) != 0) throw std::runtime_error("cannot enter the LAN");
    action();
  });
}
