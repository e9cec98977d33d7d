// What a camera says.
#pragma once

#include <ctime>
#include <optional>
#include <string>

// A device as discovery describes it.
struct Description {
  std::string endpoint;
  std::optional<std::string> xAddrs;
  std::string types = "net:NetworkVideoTransmitter tds:Device";
  std::string scopes = "onvif://www.onvif.org/hardware/SIM-1 onvif://www.onvif.org/name/Lobby";

  // Returns it as the element `name`: "ProbeMatch", "Hello" or "Bye".
  std::string As(const std::string& name) const;
};

// Returns a datagram with the given ProbeMatch elements.
std::string ProbeMatches(const std::string& matches, const std::string& relatesTo = "");

// Returns a Hello or a Bye datagram.
std::string Announcement(const std::string& name, const Description& device);

std::string HttpReply(const std::string& body, const std::string& status = "200 OK",
                      const std::string& moreHeaders = "");

// The content of some responses. Each service's address is `base` followed by its name.
std::string Capabilities(const std::string& base);
std::string DateAndTime(std::time_t utc);
std::string Profiles();
std::string PtzConfigurations();
std::string PtzNode();
std::string Subscription(const std::string& address, const std::string& prefix = "a");
std::string Notification(const std::string& message);
