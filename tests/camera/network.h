// Private networks, so that nothing a test sends can reach a real one.
#pragma once

#include <functional>
#include <string>

// Moves the calling thread, and those it starts later, into a new network namespace that has only a
// loopback interface. The first call must come before any other thread. Where no namespace can be
// had, it says so and ends the process.
void EnterPrivateNetwork();

// Runs a shell command, such as `ip`, in the calling thread's network. Throws when it fails.
void RunCommand(const std::string& command);

// A network segment for cameras, behind an interface of the calling thread's private network. With
// the subnet "192.0.2", the host is 192.0.2.1, and cameras may take 192.0.2.10 to 192.0.2.13.
class Lan {
 public:
  Lan(const std::string& hostInterface, const std::string& subnet);
  Lan(const Lan&) = delete;
  Lan& operator=(const Lan&) = delete;
  ~Lan();

  // Runs `action` on the cameras' side. The sockets that it opens stay there.
  void OnCameraSide(const std::function<void()>& action) const;

 private:
  int cameraSide;
};
