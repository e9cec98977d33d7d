// Measures the library against its targets. Each iteration takes one sample of every side of a
// comparison, so that the sides alternate, and a figure compares their medians.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <onvifclient/onvifclient.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "client/services/connection.h"
#include "client/soap/soap_context.h"
#include "tests/camera/camera.h"
#include "tests/support/waiting.h"

namespace {

constexpr int kLongRun = 20'000;
constexpr int kWarmUp = 1000;

// A failed step throws out of the measurement, so it cannot pass for a quick one and lower the
// median.
void Require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(std::string("could not ") + what);
}

// The format holds one '|', with the figure before it and the target after it, since
// TargetReporter splits the label there. Text beyond 255 characters is cut off, and a later call
// replaces the label of an earlier one.
template <typename... Values>
void Report(benchmark::State& state, const char* format, Values... values) {
  char label[256];
  std::snprintf(label, sizeof label, format, values...);
  state.SetLabel(label);
}

class Samples {
 public:
  template <typename Action>
  void Take(Action action) {
    seconds.push_back(SecondsTakenBy(action));
  }

  double Median() { return Quantile(0.5); }
  double Worst() { return Quantile(1); }

 private:
  // Sorts in place, so the samples lose the order in which they were taken. The index is rounded
  // down: for the median of four samples, 0.5 * 3 = 1.5 becomes index 1, the lower of the middle
  // two. At least one sample must exist, because size() - 1 wraps around for an empty vector.
  double Quantile(double share) {
    std::sort(seconds.begin(), seconds.end());
    return seconds[static_cast<std::size_t>(share * static_cast<double>(seconds.size() - 1))];
  }

  std::vector<double> seconds;
};

// A base is constructed before the members of what derives from it, so the private network is
// entered before Site creates its segment and its camera.
struct PrivateNetwork {
  PrivateNetwork() { EnterPrivateNetwork(); }
};

// An instance that is bound to a camera on loopback, with an empty network segment beside them.
struct Site : PrivateNetwork {
  Site() { Bind(api); }

  void Bind(OnvifAPI& instance) const {
    const CameraSettings& own = camera.Settings();
    Require(OnvifInitDevice(&instance, own.address.c_str(), 0, own.userName.c_str(),
                            own.password.c_str(), 0, nullptr, nullptr, nullptr),
            "bind");
  }

  // Members are destroyed in reverse order, so the instance goes first, while the camera that it
  // is bound to still exists.
  Lan lan{"lan", "192.0.2"};
  Camera camera;
  OnvifAPI api;
};

// The same, with a camera that answers one small query with ready-made bytes.
struct QuerySite : Site {
  // Site has bound the instance by now, so the camera's last request can be taken. The camera
  // switches to the ready-made reply in the body, because `reply` is initialised after `request`.
  QuerySite() : request(camera.TakeRequests().back().text) { camera.ServeOnly(reply); }

  void Query() {
    _tds__GetDeviceInformationResponse identity{};
    Require(api.Device()->GetDeviceInfo(&identity), "query");
  }

  const std::string request;  // The last request of a binding is this very query.
  const std::string reply = HttpReply(
      Envelope(Element("tds:GetDeviceInformationResponse",
                       Element("tds:Manufacturer", "Simulated") + Element("tds:Model", "SIM-1") +
                           Element("tds:FirmwareVersion", "1.4"))));
};

template <typename Baseline>
void CompareQueryWith(benchmark::State& state, QuerySite& site, double target, Baseline baseline) {
  Samples ours;
  Samples theirs;
  while (state.KeepRunning()) {
    ours.Take([&] { site.Query(); });
    theirs.Take(baseline);
  }
  Report(state, "%.2f times (%.0f us against %.0f us)|at most %.2f",
         ours.Median() / theirs.Median(), ours.Median() * 1e6, theirs.Median() * 1e6, target);
}

// On the runtime's transport this is the call as it is generated. On ours, the difference is the
// cost of the request path alone: the lock, the address, the clearing and the digest.
void CallAgainstGeneratedCall(benchmark::State& state, bool onOurTransport) {
  QuerySite site;
  const onvifclient::SoapContext readyMade;
  const onvifclient::SoapContext bare;
  // Signs a header once, outside the samples. The baseline borrows it for its calls and so does
  // not pay for a digest.
  site.api.SetSecurity(readyMade.Get());
  const std::string address = site.api.Device()->GetSavedXAddressDevice();

  CompareQueryWith(state, site, 1.10, [&] {
    std::optional<onvifclient::Connection> connection;
    if (onOurTransport)
      connection.emplace(*bare.Get(), onvifclient::Connection::Limits{10s, 30s, 5min, 0s}, nullptr);
    _tds__GetDeviceInformation request{};
    _tds__GetDeviceInformationResponse identity{};
    // Releases what the previous round left in the context, so that memory does not pile up. The
    // header set next belongs to `readyMade`, which is declared before `bare` and so outlives it.
    soap_end(bare.Get());
    bare.Get()->header = readyMade.Get()->header;
    Require(soap_call___tds__GetDeviceInformation(bare.Get(), address.c_str(), nullptr, &request,
                                                  &identity) == SOAP_OK,
            "call");
  });
}

void CallAgainstSocketExchange(benchmark::State& state) {
  QuerySite site;
  CompareQueryWith(state, site, 1.8, [&] {
    const Socket socket =
        Socket::ConnectedTo(site.camera.Settings().address, site.camera.Settings().port);
    socket.Write(site.request);
    for (std::string reply; reply.size() < site.reply.size();)
      Require(socket.ReadMore(reply), "read");
  });
}

void AddingDevices(benchmark::State& state) {
  // Each sample starts with an empty list, and building and destroying that list stays outside the
  // timed part.
  const auto add = [](Samples& samples, int count) {
    OnvifSharedInfo info;
    OnvifSharedInfoDeviceProbe device;
    samples.Take([&] {
      for (int n = 0; n < count; ++n) {
        char text[64];
        std::snprintf(text, sizeof text, "urn:uuid:5f5a69c2-e0ae-504f-829b-%012x", n);
        device.endpointAddress = text;
        std::snprintf(text, sizeof text, "http://camera%d/onvif/device_service", n);
        device.xAddr = text;
        Require(info.AddDeviceToDeviceList(device, nullptr), "add");
      }
    });
  };
  Samples thousand;
  Samples twoThousand;
  while (state.KeepRunning()) {
    add(thousand, 1000);
    add(twoThousand, 2000);
  }
  // Twice the devices take 2 times as long if the cost grows linearly and 4 times if it grows with
  // the square, so the limit of 4.50 leaves room for the latter and some noise.
  Report(state, "%.2f times; 1,000 in %.1f ms|at most 4.50; under 50 ms",
         twoThousand.Median() / thousand.Median(), thousand.Median() * 1e3);
}

// `start` starts a worker, `isWaiting` tells that it has got to its wait, and `stop` is measured.
template <typename Start, typename IsWaiting, typename Stop>
void MeasureStop(benchmark::State& state, Start start, IsWaiting isWaiting, Stop stop) {
  Samples samples;
  while (state.KeepRunning()) {
    start();
    // The worker needs time to get to its wait, since a condition such as IsRunning() may hold
    // before that.
    std::this_thread::sleep_for(30ms);
    Require(Eventually(isWaiting), "start");
    samples.Take(stop);
  }
  Report(state, "%.2f ms (worst %.2f ms)|at most 50 ms", samples.Median() * 1e3,
         samples.Worst() * 1e3);
}

void StoppingDiscovery(benchmark::State& state) {
  Site site;
  OnvifDiscovery& discovery = *site.api.Discovery();
  MeasureStop(
      state, [&] { discovery.StartDiscovery(60); }, [&] { return discovery.IsRunning(); },
      [&] { discovery.StopDiscovery(); });
}

void StoppingTheListener(benchmark::State& state) {
  Site site;
  RunCommand("ip route add default dev lan");
  OnvifHelloBye& listener = *site.api.HelloBye();
  MeasureStop(
      state, [&] { listener.StartHelloBye(0); }, [&] { return listener.IsRunning(); },
      [&] { listener.StopHelloBye(); });
}

void StoppingAScan(benchmark::State& state) {
  const Site site;
  OnvifDeviceScan scanner;
  MeasureStop(
      state, [&] { scanner.StartAutoScan(); }, [&] { return scanner.IsRunning(); },
      [&] { scanner.StopAutoScan(); });
}

void StoppingAPullPoint(benchmark::State& state) {
  Site site;
  OnvifEvents& events = *site.api.Events();
  int started = 0;
  // `started` and the camera's count both run on over the rounds. After the third successful
  // start, the wait lasts until the camera has counted three pulls, which shows that the new
  // subscription has sent its own.
  MeasureStop(
      state, [&] { started += events.StartPullPointSubscription(nullptr, nullptr); },
      [&] { return site.camera.CountRequests("tev:PullMessages") == started; },
      [&] { events.StopPullPointSubscription(); });
}

void StoppingAPullPointBetweenRetries(benchmark::State& state) {
  constexpr int kAttemptsUpToTheLongestPause = 9;
  Site site;
  // Set after the binding, which needs proper answers. From here on the camera answers with
  // faults, so the subscription keeps failing and retrying.
  site.camera.On("*", Behaviour::Fault());
  OnvifEvents& events = *site.api.Events();
  MeasureStop(
      state, [&] { events.StartPullPointSubscription(nullptr, nullptr); },
      [&] {
        std::this_thread::sleep_for(100ms);
        // The count runs on for as long as the camera lives, so it tells how far the retries have
        // got only in the first round. main() registers this measurement for a single iteration.
        return site.camera.CountRequests("tev:CreatePullPointSubscription") >=
               kAttemptsUpToTheLongestPause;
      },
      [&] { events.StopPullPointSubscription(); });
}

void AutomaticScan(benchmark::State& state) {
  const Site site;
  const Camera camera({"192.0.2.10", &site.lan});
  std::atomic<bool> finished = false;
  // The flag is handed over as the callback's context. It is declared before the scanner and so
  // outlives it. A call with any result but OnvifScanFinished sets it back to false.
  OnvifDeviceScan scanner(0, &finished,
                          [](void* flag, OnvifDeviceInfo&, bool, OnvifScanResult result) {
                            *static_cast<std::atomic<bool>*>(flag) = result == OnvifScanFinished;
                          });
  Samples samples;
  while (state.KeepRunning()) {
    samples.Take([&] {
      Require(scanner.StartAutoScan() && Eventually([&] { return finished.load(); }), "scan");
    });
  }
  Require(scanner.GetDeviceScanList()->count == 1, "find the camera");
  Report(state, "%.2f times|at most 1.15", samples.Median() / 5);
}

long ResidentBytes() {
  malloc_trim(0);
  long pages = 0;
  // The first number is the total size, and the second, the resident pages, overwrites it. Free
  // heap memory has been handed back before, or unused pages would count too.
  std::ifstream("/proc/self/statm") >> pages >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

long AllocatedBytes() {
  std::this_thread::sleep_for(50ms);  // The camera shares the heap, and must have come to rest.
  // Large blocks are mapped separately and are missing from `uordblks`, so `hblkhd` is added.
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<long>(heap.uordblks + heap.hblkhd);
}

void ResidentInstance(benchmark::State& state) {
  constexpr int kInstances = 50;
  Site site;
  while (state.KeepRunning()) {
    const long before = ResidentBytes();
    // OnvifAPI gives its own address to its parts, so an instance must not move. A list leaves its
    // elements in place as it grows.
    std::list<OnvifAPI> instances;
    for (int n = 0; n < kInstances; ++n) {
      site.Bind(instances.emplace_back());
      site.camera.TakeRequests();
    }
    Report(state, "%.2f MB|at most 2.00 MB",
           static_cast<double>(ResidentBytes() - before) / kInstances / 1e6);
  }
}

void GrowthOverRequests(benchmark::State& state) {
  QuerySite site;
  const auto allocatedAfter = [&](int requests) {
    while (requests-- > 0) site.Query();
    return AllocatedBytes();
  };
  while (state.KeepRunning()) {
    const long before = allocatedAfter(kWarmUp);
    Report(state, "%ld bytes|none", allocatedAfter(kLongRun) - before);
  }
}

void GrowthOverEvents(benchmark::State& state) {
  struct Tally {
    std::atomic<int> events = 0;
    long before = 0;
    long after = 0;
  } tally;
  const auto onEvent = [](void* context, void*, int, const HString&, const HString&) {
    Tally& tally = *static_cast<Tally*>(context);
    // The count is compared before it is raised: `before` is taken in the 1,001st call and `after`
    // in the 21,001st, so 20,000 events lie between them.
    if (tally.events == kWarmUp) tally.before = AllocatedBytes();
    if (tally.events == kWarmUp + kLongRun) tally.after = AllocatedBytes();
    // Comes last, because the measuring thread reads `after` once the count has passed 21,000.
    // Raised earlier, the count would let it read a value that is not stored yet.
    return ++tally.events > 0;
  };
  const std::string event =
      "<tt:Message><tt:Data><tt:SimpleItem Name='a' Value='1'/></tt:Data></tt:Message>";
  Site site;
  while (state.KeepRunning()) {
    site.api.Events()->StartPullPointSubscription(&tally, onEvent);
    Require(Eventually([&] { return site.camera.CountRequests("tev:PullMessages") > 0; }), "pull");
    // The subscription has to be made while the camera still answers as usual. From here on its
    // answer is the ready-made message with one event.
    site.camera.ServeOnly(
        HttpReply(Envelope(Element("tev:PullMessagesResponse", Notification(event)))));
    site.camera.Publish(event);
    Require(Eventually([&] { return tally.events > kWarmUp + kLongRun; }, 300s), "receive events");
    site.api.Events()->StopPullPointSubscription();
  }
  Report(state, "%ld bytes|none", tally.after - tally.before);
}

// Prints a benchmark's name and the two halves of its label: the figure and the target.
class TargetReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override {
    PrintRow("what", "measured|target");
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) PrintRow(run.run_name.function_name, run.report_label);
  }

 private:
  static void PrintRow(const std::string& name, const std::string& label) {
    const std::size_t bar = label.find('|');
    std::printf("%-46s%-36s%s\n", name.c_str(), label.substr(0, bar).c_str(),
                label.substr(bar + 1).c_str());
    std::fflush(stdout);
  }
};

template <typename... Arguments>
void AddRepeated(const char* name, Arguments... arguments) {
  // Wall-clock time decides how many iterations run, because much of the work is done by other
  // threads or spent waiting, which the CPU time of this thread would miss.
  benchmark::RegisterBenchmark(name, arguments...)->UseRealTime();
}

void AddOnce(const char* name, void (*measure)(benchmark::State&)) {
  // A single iteration suits measurements that take long or rest on counts and flags that are not
  // reset between rounds.
  benchmark::RegisterBenchmark(name, measure)->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  EnterPrivateNetwork();

  AddRepeated("secured call / generated call", CallAgainstGeneratedCall, false);
  AddRepeated("secured call / the same on our transport", CallAgainstGeneratedCall, true);
  AddRepeated("secured call / socket exchange", CallAgainstSocketExchange);
  AddRepeated("adding 2,000 devices / 1,000", AddingDevices);
  AddRepeated("stopping discovery", StoppingDiscovery);
  AddRepeated("stopping the listener", StoppingTheListener);
  AddRepeated("stopping a scan", StoppingAScan);
  AddRepeated("stopping a waiting pull point", StoppingAPullPoint);
  AddOnce("stopping a pull point between retries", StoppingAPullPointBetweenRetries);
  AddOnce("automatic scan / its 5 s window", AutomaticScan);
  AddOnce("resident memory of a bound instance", ResidentInstance);
  AddOnce("memory growth over 20,000 requests", GrowthOverRequests);
  AddOnce("memory growth over 20,000 events", GrowthOverEvents);

  TargetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
