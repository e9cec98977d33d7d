// Binds a camera, and prints its identity, its streams and a few of its events.
//
//   camera_tour HOST USER [--pan]      the camera at HOST
//   camera_tour --scan USER [--pan]    the first camera that a scan finds
//
// The password is read from standard input. The camera is moved only with --pan.
#include <onvifclient/onvifclient.h>

#include <atomic>
#include <iostream>
#include <string>

namespace {

constexpr int kEventsToShow = 3;
constexpr int kEventWaitMs = 10'000;
constexpr int kPanMs = 1000;
constexpr int kPollMs = 50;

// A device may leave out any text.
const char* Shown(const char* text) { return text != nullptr ? text : "?"; }

bool Failed(const char* step) {
  std::cerr << "Could not " << step << ".\n";
  return false;
}

bool Scan(HString& host) {
  std::cout << "Scanning for 5 seconds...\n";
  OnvifDeviceScan scanner(0, nullptr,
                          [](void*, OnvifDeviceInfo& info, bool, OnvifScanResult result) {
                            if (result == OnvifScanFound)
                              std::cout << "  found " << info.xAddr.GetString() << '\n';
                          });
  scanner.StartAutoScan();
  while (scanner.AutosScanIsRunning()) HThread::Sleep(kPollMs);

  const OnvifDeviceInfo* first = scanner.GetDeviceScanList()->GetAt(0);
  if (first == nullptr) return Failed("find a camera");
  host = first->host;
  return true;
}

bool Bind(OnvifAPI& camera, const HString& host, const char* user, const std::string& password) {
  std::cout << "Binding " << host.GetString() << " as " << user << "...\n";
  _tds__GetDeviceInformationResponse identity{};
  if (!OnvifInitDevice(&camera, host.GetString(), 0, user, password.c_str(), 0, nullptr, nullptr,
                       nullptr) ||
      !camera.Device()->GetDeviceInfo(&identity)) {
    return Failed("bind the camera");
  }
  std::cout << "  " << Shown(identity.Manufacturer) << ' ' << Shown(identity.Model) << ", firmware "
            << Shown(identity.FirmwareVersion) << '\n';
  return true;
}

bool ShowStreams(OnvifMedia& media) {
  if (!media.GetProfiles()) return Failed("read the profiles");
  for (int index = 0; const tt__Profile* profile = media.GetSavedProfile(index); ++index) {
    _trt__GetStreamUriResponse stream{};
    if (!media.GetStreamURI(&stream, profile->token, tt__StreamType__RTP_Unicast,
                            tt__TransportProtocol__RTSP) ||
        stream.MediaUri == nullptr) {
      return Failed("get a stream address");
    }
    std::cout << "  " << Shown(profile->Name) << ": " << Shown(stream.MediaUri->Uri) << '\n';
  }
  return true;
}

// `profile` is the first that ShowStreams() has read, which is the one that this form of move uses.
bool Pan(OnvifPTZ& ptz, const tt__Profile* profile) {
  std::cout << "Panning right for a second...\n";
  if (profile == nullptr || !ptz.GetNode(profile->PTZConfiguration))
    return Failed("pan the camera");
  const tt__Vector2D right{0.5F, 0, nullptr};
  const bool moving = ptz.ContinuousMove(profile->PTZConfiguration, right, {}, kPanMs);
  if (moving) HThread::Sleep(kPanMs);
  // A camera may ignore the time-out, and may be turning although its answer was lost.
  const bool stopped = ptz.StopMove(profile->token, xsd__boolean__true_, xsd__boolean__true_);
  return (moving || Failed("pan the camera")) && (stopped || Failed("stop the camera"));
}

bool ShowEvents(OnvifEvents& events) {
  std::cout << "Waiting up to 10 seconds for events...\n";
  std::atomic<int> shown = 0;
  // This runs on the library's thread.
  const auto onEvent = [](void* context, void*, int, const HString&, const HString& message) {
    auto& shown = *static_cast<std::atomic<int>*>(context);
    if (!message.IsEmpty() && shown++ < kEventsToShow)
      std::cout << "  " << message.GetString() << '\n';
    return true;
  };
  events.StartPullPointSubscription(&shown, onEvent);
  for (int waited = 0; waited < kEventWaitMs && shown < kEventsToShow; waited += kPollMs) {
    HThread::Sleep(kPollMs);
  }
  events.StopPullPointSubscription();
  return shown > 0 || Failed("receive an event");
}

}  // namespace

int main(int argc, char** argv) {
  const bool pan = argc == 4 && HString(argv[3]) == "--pan";
  std::string password;
  if (argc != (pan ? 4 : 3) || !std::getline(std::cin, password)) {
    std::cerr << "Usage: camera_tour (HOST | --scan) USER [--pan] < file-with-password\n";
    return 2;
  }
  std::cout << std::unitbuf;

  HString host = argv[1];
  OnvifAPI camera;
  const bool succeeded = (host != "--scan" || Scan(host)) &&
                         Bind(camera, host, argv[2], password) && ShowStreams(*camera.Media()) &&
                         (!pan || Pan(*camera.PTZ(), camera.Media()->GetSavedProfile(0))) &&
                         ShowEvents(*camera.Events());
  return succeeded ? 0 : 1;
}
