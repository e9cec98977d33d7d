#pragma once

#include <gmock/gmock.h>
#include <onvifclient/onvifclient.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/camera/camera.h"
#include "tests/support/debug_log.h"
#include "tests/support/waiting.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Credentials = Request::Credentials;

inline void PrintTo(const HString& text, std::ostream* out) {
  *out << '"' << text.GetString() << '"';
}

// For the members of request records, which are not const.
inline char* Text(const char* text) { return const_cast<char*>(text); }

inline bool Bind(OnvifAPI& api, const CameraSettings& camera) {
  return OnvifInitDevice(&api, camera.address.c_str(), 0, camera.userName.c_str(),
                         camera.password.c_str(), 0, nullptr, nullptr, nullptr);
}

// Makes a device with this service address the active one, without a probe or credentials.
inline void Activate(OnvifAPI& api, const std::string& xAddr) {
  OnvifSharedInfoDeviceProbe device;
  device.xAddr = xAddr.c_str();
  api.SharedInfo()->SetActiveDeviceProbe(device, "", "", OnvifAuthUsernameToken);
}

// Returns the service addresses in the instance's device list.
inline std::vector<std::string> Listed(OnvifAPI& api) {
  std::vector<std::string> addresses(api.SharedInfo()->GetDeviceListCount());
  int index = 0;
  for (std::string& address : addresses) {
    address = api.SharedInfo()->GetDeviceFromDeviceList(index++).xAddr.GetString();
  }
  return addresses;
}

inline std::vector<std::string> OperationsOf(const std::vector<Request>& requests) {
  std::vector<std::string> operations;
  operations.reserve(requests.size());
  for (const Request& request : requests) operations.push_back(request.operation);
  return operations;
}

// Returns the one request that has arrived since the last were taken.
inline Request OnlyRequest(Camera& camera) {
  const std::vector<Request> requests = camera.TakeRequests();
  EXPECT_EQ(requests.size(), 1U);
  return requests.empty() ? Request() : requests.back();
}

// Returns how many threads and open descriptors the process has.
inline std::pair<long, long> ThreadsAndDescriptors() {
  const auto entries = [](const char* folder) {
    return std::distance(std::filesystem::directory_iterator(folder), {});
  };
  return {entries("/proc/self/task"), entries("/proc/self/fd")};
}

// Has the camera answer a probe for `count` cameras within half a second, with junk among the
// answers. Returns their addresses in order.
inline std::vector<std::string> AnswerAsACrowd(Camera& camera, int count) {
  std::vector<std::string> addresses;
  std::vector<std::string> datagrams;
  for (int index = 0; index < count; ++index) {
    const std::string name = "camera" + std::to_string(index);
    addresses.push_back("http://" + name + "/onvif");
    const std::string answer = ProbeMatches(Description{name, addresses.back()}.As("ProbeMatch"));
    if (index % 50 == 0) {
      datagrams.insert(datagrams.end(), {"junk", answer.substr(0, answer.size() - 200), answer});
    }
    datagrams.push_back(answer);
  }
  camera.OnProbe([=](const std::string&) { return datagrams; }, 500'000us / datagrams.size());
  return addresses;
}

// Gives each test a fresh network, also when a whole program is run at once.
class NetworkTest : public testing::Test {
 protected:
  NetworkTest() {
    EnterPrivateNetwork();
    TakeLogRecords();
  }
};

// An instance that is bound to a camera on loopback.
class BoundTest : public NetworkTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Bind(api, camera.Settings()));
    camera.TakeRequests();
    TakeLogRecords();
  }

  Camera camera;
  OnvifAPI api;
};

// A camera on a network segment where multicast works.
class LanTest : public NetworkTest {
 protected:
  Lan lan{"first", "192.0.2"};
  Camera camera{{"192.0.2.10", &lan}};
};
