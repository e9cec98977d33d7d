// Starts three simulated cameras in a private network, and runs the example host beside them.
#include <cstdio>
#include <cstdlib>
#include <list>
#include <random>

#include "tests/camera/camera.h"

int main() {
  EnterPrivateNetwork();
  const Lan lan("cameras0", "192.0.2");
  const std::string password = std::to_string(std::random_device()());

  std::list<Camera> cameras;
  for (const char* model : {"Dome", "Bullet", "Turret"}) {
    CameraSettings settings{"192.0.2." + std::to_string(10 + cameras.size()), &lan};
    settings.password = password;
    settings.model = model;
    Camera& camera = cameras.emplace_back(settings);
    camera.Answer("tptz:GetConfigurations", "");  // Some cameras have them only in their profiles.
    for (const std::string state : {"true", "false", "true"}) {
      camera.Publish(R"(<tt:Message><tt:Data><tt:SimpleItem Name="IsMotion" Value=")" + state +
                     R"("/></tt:Data></tt:Message>)");
    }
  }
  std::printf("Three simulated cameras are running in a private network.\n");
  std::fflush(stdout);

  std::FILE* host = popen("timeout 60 '" EXAMPLE_HOST "' --scan operator --pan", "w");
  if (host == nullptr) return EXIT_FAILURE;
  std::fprintf(host, "%s\n", password.c_str());
  if (pclose(host) != 0) return EXIT_FAILURE;

  for (Camera& camera : cameras) {
    std::string speed;
    for (const Request& request : camera.TakeRequests()) {
      if (request.operation == "tptz:ContinuousMove") speed = request.xml.Text("//tt:PanTilt/@x");
      if (request.operation != "tptz:Stop" || speed.empty()) continue;
      std::printf("The %s camera was told to pan at speed %s, and then to stop.\n",
                  camera.Settings().model.c_str(), speed.c_str());
      return EXIT_SUCCESS;
    }
  }
  std::fprintf(stderr, "No camera was told to pan and then to stop.\n");
  return EXIT_FAILURE;
}
