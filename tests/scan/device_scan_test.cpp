#include <openssl/crypto.h>

#include <future>
#include <sstream>

#include "tests/support/fixtures.h"

namespace {

using Lines = std::vector<std::string>;

// Creates a scanner through the plain functions, and writes each report down as one line.
class Host {
 public:
  explicit Host(int form)
      : handle(form == 1   ? OnvifDeviceScanCreateInstance(0, this, OnRecord)
               : form == 2 ? OnvifDeviceScanCreateInstance2(0, this, OnTexts)
                           : OnvifDeviceScanCreateInstance3(0, this, OnTexts)) {}
  ~Host() { Release(); }

  bool Release() { return OnvifDeviceScanReleaseInstance(std::exchange(handle, nullptr)); }
  OnvifDeviceScan& Scanner() const { return *static_cast<OnvifDeviceScan*>(handle); }

  Lines Reports() {
    const std::lock_guard lock(mutex);
    return reports;
  }

  Lines ReportsOfTheWholePass() {
    EXPECT_TRUE(Eventually([&] { return !OnvifDeviceScanAutoScanIsRunning(handle); }, 60s));
    return Reports();
  }

  void* handle;
  std::function<void()> duringReport = [] {};

 private:
  template <typename... Arguments>
  static void OnTexts(void* self, Arguments... arguments) {
    std::ostringstream line;
    ((line << Shown(arguments) << '|'), ...);
    Host& host = *static_cast<Host*>(self);
    host.duringReport();
    const std::lock_guard lock(host.mutex);
    host.reports.push_back(line.str());
  }

  static void OnRecord(void* self, OnvifDeviceInfo& info, bool manual, OnvifScanResult result) {
    const auto text = [](const HString& field) -> const char* { return field.GetString(); };
    OnTexts(self, text(info.host), info.port, text(info.xAddr), text(info.userName),
            text(info.password), text(info.model), text(info.serialNumber), text(info.manufacturer),
            text(info.firmwareVersion), manual, result);
  }

  static const char* Shown(const char* text) { return text != nullptr ? text : "null"; }
  static int Shown(int number) { return number; }

  std::mutex mutex;
  Lines reports;
};

Lines ScanList(OnvifDeviceScan& scanner) {
  Lines hosts;
  while (OnvifDeviceInfo* info =
             scanner.GetDeviceScanList()->GetAt(static_cast<int>(hosts.size()))) {
    hosts.emplace_back(info->host.GetString());
  }
  return hosts;
}

using AutoScan = LanTest;
using ManualScan = LanTest;
using ScanEntry = NetworkTest;

TEST_F(AutoScan, ReportsEachDeviceInOrderInAllThreeForms) {
  camera.OnProbe([](auto&) {
    std::string matches;
    for (const Description& device : std::vector<Description>{{"", " http://unmatchable/"},
                                                              {"b", "http://dotless/onvif"},
                                                              {"c", "http://192.0.2.7/a:9"},
                                                              {"d", "http://d:81/"}}) {
      matches += device.As("ProbeMatch");
    }
    return std::vector{ProbeMatches(matches)};
  });
  Host first(1);
  Host second(2);
  Host third(3);
  OnvifDeviceScan silent;
  EXPECT_EQ(silent.GetLastError(), OnvifScanNone);
  for (void* handle : {first.handle, second.handle, third.handle, static_cast<void*>(&silent)}) {
    EXPECT_TRUE(OnvifDeviceScanStartAutoScan(handle));
    EXPECT_FALSE(OnvifDeviceScanStartAutoScan(handle));
  }

  const auto devices = [](const std::string& ending, const std::string& finish) {
    const std::string rest = "|||||||0|1|" + ending;
    return Lines{"|80|" + rest, "dotless|80|http://dotless/onvif" + rest,
                 "192.0.2.7|80|http://192.0.2.7/a:9" + rest, "d|81|http://d:81/" + rest,
                 finish + ending};
  };
  EXPECT_EQ(first.ReportsOfTheWholePass(), devices("", "|-1||||||||0|6|"));
  EXPECT_EQ(second.ReportsOfTheWholePass(), devices("", "|-100||||||||0|6|"));
  Lines withInterface = devices("|2|2|", "|-100||||||||0|6|");
  withInterface.insert(withInterface.begin(),
                       "null|0|null|null|null|null|null|null|null|0|7|192.0.2.1|1|2|");
  EXPECT_EQ(third.ReportsOfTheWholePass(), withInterface);

  ASSERT_TRUE(Eventually([&] { return !silent.AutosScanIsRunning(); }));
  for (OnvifDeviceScan* scanner : {&first.Scanner(), &silent}) {
    EXPECT_THAT(ScanList(*scanner), ElementsAre("", "dotless", "192.0.2.7", "d"));
    EXPECT_EQ(scanner->GetLastError(), OnvifScanFound);
  }
  EXPECT_THAT(TakeLogMessages(), testing::Contains("NIC is Changed192.0.2.1\n").Times(4));
  EXPECT_THAT(camera.TakeRequests(), IsEmpty());
}

TEST_F(AutoScan, ReportsAThousandCamerasOnceEach) {
  const Lines addresses = AnswerAsACrowd(camera, 1000);
  Host host(2);
  host.Scanner().StartAutoScan();
  const Lines reports = host.ReportsOfTheWholePass();
  ASSERT_EQ(reports.size(), addresses.size() + 1);
  for (std::size_t n = 0; n < addresses.size(); ++n)
    ASSERT_THAT(reports[n], HasSubstr(addresses[n]));
}

using AutoScanOfSeveralPorts = NetworkTest;

TEST_F(AutoScanOfSeveralPorts, ReportsTheCamerasOfEveryPluggedInterfaceOnce) {
  RunCommand(
      "ip link add unplugged type veth peer name loose && "
      "ip address add 203.0.113.1/24 dev unplugged && ip link set unplugged up");
  const Lan office("office", "192.0.2");
  const Lan cameras("second", "198.51.100");
  Camera near({"192.0.2.10", &office});
  Camera far({"198.51.100.10", &cameras});
  Host host(3);
  host.Scanner().StartAutoScan();
  EXPECT_THAT(host.ReportsOfTheWholePass(), testing::SizeIs(4));
  EXPECT_THAT(ScanList(host.Scanner()),
              testing::UnorderedElementsAre("192.0.2.10", "198.51.100.10"));
  EXPECT_THAT(TakeLogMessages(), testing::Contains("NIC is Changed192.0.2.1\n"));
}

TEST(ExitingHost, StillHasOpenSslWhileItsStaticObjectsAreDestroyed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto scanAndExit = [] {
    std::atexit([] { std::_Exit(OPENSSL_init_crypto(0, nullptr) == 1 ? 0 : 1); });
    static OnvifDeviceScan scanner;
    scanner.StartAutoScan();
    scanner.StopAutoScan();
    std::exit(2);
  };
  EXPECT_EXIT(scanAndExit(), testing::ExitedWithCode(0), "");
}

TEST_F(AutoScan, AStopOrAReleaseEndsThePassWithoutAReportOrAThread) {
  const auto idle = ThreadsAndDescriptors();
  Host host(1);
  for (const bool release : {false, true}) {
    ASSERT_TRUE(OnvifDeviceScanStartAutoScan(host.handle));
    ASSERT_TRUE(Eventually([&] { return !camera.TakeProbes().empty(); }));
    EXPECT_TRUE(release ? host.Release() : OnvifDeviceScanStopAutoScan(host.handle));
    EXPECT_TRUE(Eventually([&] { return ThreadsAndDescriptors() == idle; }, 2s));
  }
  EXPECT_THAT(host.Reports(), IsEmpty());
}

TEST_F(AutoScan, AStopDuringTheReportsEndsThem) {
  AnswerAsACrowd(camera, 3);
  Host host(2);
  std::atomic<bool> reporting = false;
  host.duringReport = [&] {
    reporting = true;
    Eventually([&] { return !host.Scanner().AutosScanIsRunning(); });
  };
  host.Scanner().StartAutoScan();
  ASSERT_TRUE(Eventually([&] { return reporting.load(); }));
  EXPECT_TRUE(host.Scanner().StopAutoScan());
  EXPECT_THAT(host.Reports(), ElementsAre(HasSubstr("camera0")));
}

TEST_F(ManualScan, ADeviceThatAnswersIsFoundWhetherOrNotItAcceptsUs) {
  Host host(3);
  Lines listedAtReport;
  host.duringReport = [&] { listedAtReport = ScanList(host.Scanner()); };
  EXPECT_TRUE(
      OnvifDeviceScanManualScan(host.handle, "192.0.2.10", 0, "operator", "open sesame", "x"));
  EXPECT_TRUE(
      OnvifDeviceScanManualScan(host.handle, "192.0.2.10", 9, "operator", "wrong", nullptr));
  EXPECT_EQ(host.Scanner().GetLastError(), OnvifScanFound);
  EXPECT_TRUE(OnvifDeviceScanManualScan(host.handle, nullptr, 9, nullptr, nullptr, nullptr));
  EXPECT_EQ(host.Scanner().GetLastError(), OnvifScanProbing);

  const std::string xAddr = camera.Url("/onvif/Probed");
  EXPECT_THAT(host.Reports(),
              ElementsAre("192.0.2.10|0|" + xAddr +
                              "|operator|open sesame|SIM-1|192.0.2.10|Simulated|1.4|1|1||0|0|",
                          "192.0.2.10|9|" + xAddr + "|operator|wrong|||||1|1||0|0|",
                          "|9||||||||1|2||0|0|"));
  EXPECT_THAT(listedAtReport, ElementsAre("192.0.2.10", "192.0.2.10"));

  OnvifDeviceInfo copy = *host.Scanner().GetDeviceScanList()->GetAt(0);
  copy.Reset();
  EXPECT_EQ(copy.host + copy.password + copy.model + copy.firmwareVersion, "");
  EXPECT_EQ(copy.port, -1);
  EXPECT_EQ(host.Scanner().GetDeviceScanList()->GetAt(0)->model, "SIM-1");
}

TEST_F(ManualScan, EachReportCarriesItsOwnOutcomeBesideARunningPass) {
  camera.OnProbe([](auto&) { return Lines(); });
  Camera direct({"127.0.0.2"});
  Host host(1);
  OnvifDeviceScan& scanner = host.Scanner();
  scanner.StartAutoScan();
  scanner.SetSpeed(1);  // So that the pass overwrites the last result as often as it can.
  auto silent =
      std::async(std::launch::async, [&] { scanner.ManualScan("192.0.2.10", 1, "a", "b", ""); });
  int found = 0;
  while (silent.wait_for(0s) == std::future_status::timeout || scanner.AutosScanIsRunning()) {
    scanner.ManualScan("127.0.0.2", 2, "operator", "open sesame", "");
    ++found;
  }
  const Lines reports = host.Reports();
  EXPECT_THAT(reports, testing::Contains(testing::EndsWith("|1.4|1|1|")).Times(found));
  EXPECT_THAT(reports, testing::IsSupersetOf({"192.0.2.10|1||a|b|||||1|2|", "|-1||||||||0|6|"}));
  EXPECT_EQ(reports.size(), found + 2U);
  EXPECT_EQ(scanner.GetDeviceScanList()->count, found);
}

TEST_F(ScanEntry, ANullHandleIsFalseAndARealOneIsLogged) {
  EXPECT_FALSE(OnvifDeviceScanStartAutoScan(nullptr));
  EXPECT_FALSE(OnvifDeviceScanAutoScanIsRunning(nullptr));
  EXPECT_FALSE(OnvifDeviceScanStopAutoScan(nullptr));
  EXPECT_FALSE(OnvifDeviceScanManualScan(nullptr, "", 0, "", "", ""));
  EXPECT_FALSE(OnvifDeviceScanReleaseInstance(nullptr));

  Host host(1);
  std::ostringstream handle;
  handle << " OnvifDeviceScan Handle: " << std::hex << reinterpret_cast<std::uintptr_t>(host.handle)
         << "\n";
  EXPECT_TRUE(OnvifDeviceScanStopAutoScan(host.handle));
  EXPECT_TRUE(host.Release());
  EXPECT_THAT(TakeLogMessages(), ElementsAre("New" + handle.str(), "Release" + handle.str()));
}

}  // namespace
