#include "tests/support/fixtures.h"

namespace {

using SharedInfo = NetworkTest;

OnvifSharedInfoDeviceProbe Device(const char* xAddr, const char* endpoint = "") {
  OnvifSharedInfoDeviceProbe device;
  device.xAddr = xAddr;
  device.endpointAddress = endpoint;
  return device;
}

TEST_F(SharedInfo, SplitsTheServiceAddressOfAnAddedDevice) {
  const struct {
    const char *xAddr, *host;
    int port;
  } cases[] = {{"http://192.0.2.7/onvif", "192.0.2.7", 80},
               {"http://cam:8080/onvif", "cam", 8080},
               {"http://cam:8080", "cam", 8080},
               {"http://cam", "cam", 80},
               {"https://cam/onvif", "cam", 80},
               {"http://cam/a:9", "cam", 80},
               {"http://cam http://other:81/onvif", "cam", 80},
               {"http://cam:82 http://other/onvif", "cam", 82},
               {"http://[2001:db8::7]:8080/onvif", "[2001:db8::7]", 8080},
               {"http://[2001:db8::7]", "[2001:db8::7]", 80},
               {"cam:8080/onvif", "cam", 8080},
               {"a-scheme-that-is-long://cam/", "a-scheme-that-is-long", 0},
               {"/onvif", "", 80},
               {"", "", 80}};
  for (const auto& c : cases) {
    OnvifSharedInfo info;
    ASSERT_TRUE(info.AddDeviceToDeviceList(Device(c.xAddr), nullptr));
    EXPECT_EQ(info.GetDeviceFromDeviceList(0).host, c.host) << c.xAddr;
    EXPECT_EQ(info.GetDeviceFromDeviceList(0).port, c.port) << c.xAddr;
  }
}

TEST_F(SharedInfo, AddingNeedsBothTestsToRefuseAndRemovingNeedsEitherToMatch) {
  const struct {
    const char *listedEndpoint, *xAddr, *endpoint;
    bool duplicate, removes;
  } cases[] = {{"urn:a", "http://b/ HTTP://A/", "urn:a", true, true},
               {"urn:a", "http://a/", "urn:A", false, true},
               {"urn:a", "http://a/", "", false, true},
               {"urn:a", "http://b/", "urn:a", false, true},
               {"urn:a", "", "urn:a", false, true},
               {"urn:a", "http://a", "urn:b", false, false},
               {"", "http://a/", "", true, true},
               {"", "http://b/", "", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xAddr) + " " + c.endpoint);
    OnvifSharedInfo info;
    info.AddDeviceToDeviceList(Device("http://a/", c.listedEndpoint), nullptr);
    HList<OnvifSharedInfoDeviceProbe> own;
    EXPECT_EQ(info.AddDeviceToDeviceList(Device(c.xAddr, c.endpoint), &own), !c.duplicate);
    EXPECT_EQ(own.count, c.duplicate ? 0 : 1);
    EXPECT_EQ(info.RemoveDeviceFromDeviceList(Device(c.xAddr, c.endpoint)), c.removes);
    EXPECT_EQ(info.GetDeviceListCount(), c.removes ? 0 : 1);
  }
}

TEST_F(SharedInfo, RemovesOnlyTheFirstMatchAndLogsTheListedRecord) {
  OnvifAPI api;
  OnvifSharedInfo& info = *api.SharedInfo();
  for (const char* xAddr : {"http://a/", "http://b/%s", "http://c/"}) {
    info.AddDeviceToDeviceList(Device(xAddr, "urn:x"), nullptr);
  }
  EXPECT_TRUE(info.RemoveDeviceFromDeviceList(Device("http://c/ http://b/%s")));
  EXPECT_THAT(Listed(api), ElementsAre("http://a/", "http://c/"));
  EXPECT_THAT(TakeLogMessages(), ElementsAre("Remove from devicelist:http://b/%s:urn:x\n"));
  for (const int outside : {-1, 2}) EXPECT_EQ(info.GetDeviceFromDeviceList(outside).xAddr, "");
}

TEST_F(SharedInfo, TakesCredentialsOnlyAsAPair) {
  OnvifSharedInfo info;
  OnvifSharedInfoDeviceProbe device = Device("http://a/");
  device.userName = "carried";
  info.SetActiveDeviceProbe(device, "given", "", OnvifAuthUsernameToken);
  EXPECT_EQ(info.activeDevice.userName, "carried");
  info.SetActiveDeviceProbe(device, "given", "secret", OnvifAuthUsernameToken);

  // The credentials of the active device can be handed on to its successor.
  const OnvifSharedInfoDeviceProbe& active = info.activeDevice;
  info.SetActiveDeviceProbe(Device("http://b/"), active.userName, active.password, active.authType);
  EXPECT_EQ(active.xAddr + " " + active.userName + " " + active.password, "http://b/ given secret");
}

}  // namespace
