#include "tests/support/operations.h"

namespace {

constexpr char kNtp[] =
    "<tds:NTPInformation><tt:NTPManual><tt:Type>DNS</tt:Type><tt:DNSname>time.example</tt:DNSname>"
    "</tt:NTPManual></tds:NTPInformation>";
constexpr char kProtocols[] =
    "<tds:NetworkProtocols/><tds:NetworkProtocols><tt:Name>RTSP</tt:Name></tds:NetworkProtocols>";
constexpr char kInterfaces[] =
    "<tds:NetworkInterfaces token='eth0'/><tds:NetworkInterfaces token='eth1'/>";
constexpr char kGateway[] =
    "<tds:NetworkGateway><tt:IPv4Address>192.0.2.254</tt:IPv4Address></tds:NetworkGateway>";

class Device : public WrapperTest {
 protected:
  OnvifDevice& device = *api.Device();
};

TEST_F(Device, Operations) {
  const std::string named = "/onvif/Device";
  _tds__GetDeviceInformationResponse identity{};
  _tds__GetScopesResponse scopes{};
  _tds__GetServicesResponse services{};
  _tds__GetCapabilitiesResponse capabilities{};
  _tds__SystemRebootResponse reboot{};
  _tds__GetSystemDateAndTimeResponse clock{};
  _tds__GetNTPResponse ntp{};
  _tds__GetWsdlUrlResponse wsdl{};
  char* texts[] = {Text("a"), Text("b")};
  _tds__SetScopes setScopes{2, texts};
  tt__CapabilityCategory categories[] = {tt__CapabilityCategory__Device,
                                         tt__CapabilityCategory__Media};
  tt__TimeZone zone{Text("UTC0")};
  _tds__SetSystemDateAndTime setClock{tt__SetDateTimeType__NTP, xsd__boolean__true_, &zone,
                                      nullptr};
  _tds__SetNTP setNtp{xsd__boolean__true_, 0, nullptr};
  tt__NetworkInterfaceSetConfiguration noChange{};
  _tds__SetNetworkInterfaces setInterface{Text("eth0"), &noChange};
  _tds__SetNetworkDefaultGateway setGateway{1, texts, 0, nullptr};

  CheckOperations(
      "/onvif/Probed",
      {
          Operation("tds:GetDeviceInformation", [&] { return device.GetDeviceInfo(&identity); })
              .At(named)
              .Reading("", "SIM-1", [&] { return identity.Model; }),
          Operation("tds:GetScopes", [&] { return device.GetScopes(&scopes); })
              .At(named)
              .Unsecured()
              .Reading("<tds:Scopes><tt:ScopeItem>urn:hall</tt:ScopeItem></tds:Scopes>", "urn:hall",
                       [&] { return scopes.Scopes->ScopeItem; }),
          Operation("tds:SetScopes", "Scopes=a Scopes=b",
                    [&] { return device.SetScopes(&setScopes); })
              .At(named),
          Operation("tds:GetServices", "IncludeCapability=false",
                    [&] { return device.GetServices(); })
              .Unsecured(),
          Operation("tds:GetServiceCapabilities", [&] { return device.GetServiceCapabilities(); })
              .Unsecured(),
          Operation("tds:GetServices", "IncludeCapability=false",
                    [&] { return device.GetService(&services); })
              .At(named)
              .Unsecured()
              .Reading("<tds:Service><tds:XAddr>http://a/</tds:XAddr></tds:Service>", "http://a/",
                       [&] { return services.Service->XAddr; }),
          Operation("tds:GetCapabilities", "Category=All", [&] { return device.GetCapabilities(); })
              .Reading("", camera.Url("/onvif/PTZ"), [&] { return device.GetSavedXAddressPTZ(); }),
          Operation("tds:GetCapabilities", "Category=Device Category=Media",
                    [&] { return device.GetCapability(categories, 2, &capabilities); })
              .Unsecured()
              .Reading(Capabilities("http://other/"), "http://other/Media",
                       [&] { return capabilities.Capabilities->Media->XAddr; }),
          Operation("tds:SystemReboot", [&] { return device.RebootRemoteDevice(&reboot); })
              .At(named)
              .Reading("<tds:Message>soon</tds:Message>", "soon", [&] { return reboot.Message; }),
          Operation("tds:SystemReboot", [&] { return device.RebootRemoteDevice(nullptr); })
              .At(named),
          Operation("tds:GetSystemDateAndTime", [&] { return device.GetSystemDateAndTime(&clock); })
              .Unsecured(),
          Operation("tds:SetSystemDateAndTime",
                    "DateTimeType=NTP DaylightSavings=true TimeZone(tt:TZ=UTC0)",
                    [&] { return device.SetSystemDateAndTime(&setClock); }),
          Operation("tds:GetNTP", [&] { return device.GetNTPSetting(&ntp); })
              .Unsecured()
              .Reading(kNtp, "time.example",
                       [&] { return ntp.NTPInformation->NTPManual->DNSname; }),
          Operation("tds:SetNTP", "FromDHCP=true", [&] { return device.SetNTPSetting(&setNtp); }),
          Operation("tds:GetWsdlUrl", [&] { return device.GetWSDLUrl(&wsdl); })
              .Reading("<tds:WsdlUrl>http://a/</tds:WsdlUrl>", "http://a/",
                       [&] { return wsdl.WsdlUrl; }),
          Operation("tds:GetNetworkProtocols", [&] { return device.GetNetworkProtocols(); }),
          Operation("tds:GetNetworkInterfaces", [&] { return device.GetNetworkInterfaces(); })
              .Reading(kInterfaces, "eth1",
                       [&] { return device.GetSavedNetworkInterface(1)->token; }),
          Operation("tds:SetNetworkInterfaces", "InterfaceToken=eth0 NetworkInterface=",
                    [&] { return device.SetNetworkInterfaces(&setInterface) == 0; }),
          Operation("tds:GetNetworkDefaultGateway",
                    [&] { return device.GetNetworkDefaultGateway(); })
              .Reading(kGateway, "192.0.2.254",
                       [&] { return *device.GetSavedNetworkDefaultGateway()->IPv4Address; }),
          Operation("tds:SetNetworkDefaultGateway", "IPv4Address=a",
                    [&] { return device.SetNetworkDefaultGateway(&setGateway) == 0; }),
      });
}

TEST_F(Device, EachAddressAccessorReadsItsOwnService) {
  const std::pair<char* (OnvifDevice::*)(), std::string> accessors[] = {
      {&OnvifDevice::GetSavedXAddressAnalytics, "Analytics"},
      {&OnvifDevice::GetSavedXAddressDevice, "Device"},
      {&OnvifDevice::GetSavedXAddressEvents, "Events"},
      {&OnvifDevice::GetSavedXAddressImaging, "Imaging"},
      {&OnvifDevice::GetSavedXAddressMedia, "Media"},
      {&OnvifDevice::GetSavedXAddressPTZ, "PTZ"},
      {&OnvifDevice::GetSavedXAddressDeviceIO, "DeviceIO"},
      {&OnvifDevice::GetSavedXAddressDisplay, "Display"},
      {&OnvifDevice::GetSavedXAddressRecording, "Recording"},
      {&OnvifDevice::GetSavedXAddressSearch, "Search"},
      {&OnvifDevice::GetSavedXAddressReplay, "Replay"},
      {&OnvifDevice::GetSavedXAddressReceiver, "Receiver"},
      {&OnvifDevice::GetSavedXAddressAnalyticsDevice, "AnalyticsDevice"}};
  for (const auto& [accessor, service] : accessors) {
    EXPECT_EQ(std::invoke(accessor, device), camera.Url("/onvif/" + service));
  }

  // A service that is named without an address gets no fallback.
  camera.Answer("tds:GetCapabilities",
                "<tds:Capabilities><tt:Device/><tt:Media/></tds:Capabilities>");
  ASSERT_TRUE(device.GetCapabilities());
  EXPECT_EQ(device.GetSavedCapabiliies()->Capabilities->Media, device.GetSavedMediaCapabilities());
  for (const auto& [accessor, service] : accessors)
    EXPECT_EQ(std::invoke(accessor, device), nullptr) << service;
  EXPECT_FALSE(device.RebootRemoteDevice(nullptr));
}

TEST_F(Device, FallsBackToTheUsualAddressesWithoutThePort) {
  camera.Answer("tds:GetCapabilities", "");
  ASSERT_TRUE(device.GetCapabilities());
  EXPECT_EQ(device.GetSavedCapabiliies(), nullptr);
  const char* buffer = device.GetSavedXAddressDevice();
  EXPECT_STREQ(buffer, "http://127.0.0.2/onvif/device_service");
  EXPECT_EQ(device.GetSavedXAddressMedia(), buffer);
  EXPECT_STREQ(buffer, "http://127.0.0.2/onvif/media_service");

  // Requests in parallel do not share that buffer.
  Camera onPort80({"127.0.0.2", nullptr, 80});
  std::thread other([&] {
    for (int round = 0; round < 20; ++round) EXPECT_TRUE(api.Media()->GetProfiles());
  });
  for (int round = 0; round < 20; ++round) EXPECT_TRUE(device.RebootRemoteDevice(nullptr));
  other.join();
  for (const Request& request : onPort80.TakeRequests()) {
    EXPECT_EQ(request.path, request.operation == "trt:GetProfiles" ? "/onvif/media_service"
                                                                   : "/onvif/device_service");
  }

  api.SharedInfo()->activeDevice.host = std::string(4096, 'x').c_str();
  EXPECT_EQ(device.GetSavedXAddressDevice(), nullptr);
}

TEST_F(Device, ARequestMayPointIntoTheReplyThatItReleases) {
  camera.Answer("tds:GetNTP", kNtp);
  _tds__GetNTPResponse ntp{};
  ASSERT_TRUE(device.GetNTPSetting(&ntp));
  _tds__SetNTP setNtp{xsd__boolean__false_, 1, ntp.NTPInformation->NTPManual};
  EXPECT_TRUE(device.SetNTPSetting(&setNtp));
  EXPECT_EQ(camera.TakeRequests().back().Body(),
            "FromDHCP=false NTPManual(tt:Type=DNS tt:DNSname=time.example)");

  camera.Answer("tds:GetNetworkInterfaces", kInterfaces);
  ASSERT_TRUE(device.GetNetworkInterfaces());
  tt__NetworkInterfaceSetConfiguration noChange{};
  _tds__SetNetworkInterfaces setInterface{device.GetSavedNetworkInterface(1)->token, &noChange};
  EXPECT_EQ(device.SetNetworkInterfaces(&setInterface), 0);
  EXPECT_EQ(camera.TakeRequests().back().xml.Text("//tds:InterfaceToken"), "eth1");
}

TEST_F(Device, ASetEmptiesOnlyItsOwnKeptReplyAndOnlyOnceItHasSomethingToSend) {
  camera.Answer("tds:GetNetworkProtocols", kProtocols);
  camera.Answer("tds:GetNetworkInterfaces", kInterfaces);
  camera.Answer("tds:GetNetworkDefaultGateway", kGateway);
  ASSERT_TRUE(device.GetNetworkProtocols() && device.GetNetworkInterfaces() &&
              device.GetNetworkDefaultGateway());
  _tds__SetNetworkInterfaces setInterface{};
  _tds__SetNetworkDefaultGateway setGateway{};

  camera.TakeRequests();
  EXPECT_EQ(device.SetNetworkInterfaces(nullptr), -1);
  EXPECT_FALSE(device.GetCapability(nullptr, 1, nullptr));
  Activate(api, "");
  EXPECT_EQ(device.SetNetworkInterfaces(&setInterface), -1);
  EXPECT_THAT(camera.TakeRequests(), IsEmpty());
  EXPECT_EQ(device.GetSavedNetworkInterfacesCount(), 2);

  Activate(api, camera.Url("/"));  // Without credentials, so that the camera refuses.
  EXPECT_EQ(device.SetNetworkInterfaces(&setInterface), SOAP_FAULT);
  EXPECT_EQ(device.GetSavedNetworkInterfacesCount(), 0);
  EXPECT_NE(device.GetSavedNetworkDefaultGateway(), nullptr);
  EXPECT_EQ(device.SetNetworkDefaultGateway(&setGateway), SOAP_FAULT);
  EXPECT_EQ(device.GetSavedNetworkDefaultGateway(), nullptr);

  EXPECT_EQ(device.GetSavedNetworkProtocolCount(), 2);
  EXPECT_EQ(device.GetSavedNetworkProtocol(1)->Name, tt__NetworkProtocolType__RTSP);
  for (const int outside : {-1, 2}) EXPECT_EQ(device.GetSavedNetworkProtocol(outside), nullptr);
}

}  // namespace
