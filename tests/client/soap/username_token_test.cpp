#include "tests/support/fixtures.h"
#include "tests/support/german_locale.h"

namespace {

using UsernameToken = BoundTest;

TEST_F(UsernameToken, IsAFreshDigestAndNeverThePassword) {
  // This context is never cleared, so an earlier token is still in it.
  ASSERT_TRUE(api.Image()->GetFocusOption());
  const Request first = OnlyRequest(camera);
  ASSERT_TRUE(api.Image()->GetFocusOption());
  const Request second = OnlyRequest(camera);

  EXPECT_THAT(second.xml.Outline("//s:Header/sec:Security"),
              testing::MatchesRegex(
                  "@mustUnderstand=true UsernameToken\\(Username=operator "
                  "Password\\(@Type=http://docs.oasis-open.org/wss/2004/01/"
                  "oasis-200401-wss-username-token-profile-1.0#PasswordDigest [^ ]{27}=\\) "
                  "Nonce=[^ ]{27}= u:Created=[0-9-]{10}T[0-9:]{8}Z\\)"));
  EXPECT_NE(first.xml.Text("//sec:Nonce"), second.xml.Text("//sec:Nonce"));
  EXPECT_THAT(second.text, Not(HasSubstr(camera.Settings().password)));
}

TEST_F(UsernameToken, IsLeftOutUnlessBothCredentialsHaveOneTo1022Bytes) {
  const std::string longest(1022, 'x');
  const struct {
    std::string userName, password;
    bool added;
  } cases[] = {{longest, longest, true},
               {"", "x", false},
               {"x", "", false},
               {longest + "x", "x", false},
               {"x", longest + "x", false},
               {longest.substr(1) + "é", "x", false}};
  for (const auto& c : cases) {
    api.SharedInfo()->activeDevice.userName = c.userName.c_str();
    api.SharedInfo()->activeDevice.password = c.password.c_str();
    EXPECT_EQ(api.SetSecurity(api.Image()->GetSoap()), c.added);
    api.Image()->GetFocusOption();
    EXPECT_EQ(OnlyRequest(camera).xml.Text("//sec:Username"), c.added ? c.userName : "");
  }
}

TEST_F(UsernameToken, FollowsTheDevicesClockOnceThatIsRead) {
  CameraSettings settings{"127.0.0.3"};
  settings.clockLead = 1h;
  Camera ahead(settings);
  ASSERT_TRUE(Bind(api, settings));
  const std::vector<Request> requests = ahead.TakeRequests();
  EXPECT_EQ(requests.front().credentials, Credentials::kWrong);
  EXPECT_EQ(requests.back().credentials, Credentials::kValid);

  // A reading that fails leaves the earlier one in force.
  _tds__GetSystemDateAndTimeResponse clock{};
  for (const char* content : {"", "<tt:UTCDateTime><tt:Date/></tt:UTCDateTime>",
                              "<tt:LocalDateTime><tt:Time/><tt:Date/></tt:LocalDateTime>"}) {
    ahead.Answer("tds:GetSystemDateAndTime", Element("tds:SystemDateAndTime", content));
    EXPECT_FALSE(api.Device()->GetSystemDateAndTime(&clock));
  }
  EXPECT_FALSE(api.Device()->GetSystemDateAndTime(nullptr));
  EXPECT_TRUE(api.Media()->GetProfiles());

  EXPECT_TRUE(Bind(api, camera.Settings()));
  EXPECT_EQ(camera.TakeRequests().front().credentials, Credentials::kValid);
}

TEST_F(UsernameToken, SurvivesAClockAtTheEndOfItsRange) {
  api.SharedInfo()->activeDevice.deviceTime.seconds = INT32_MAX;
  api.SharedInfo()->activeDevice.localTimeAtSync.seconds = 1;
  EXPECT_TRUE(api.Media()->GetProfiles());
}

TEST_F(UsernameToken, TextTravelsAsUtf8InBothDirections) {
  CameraSettings settings{"127.0.0.3"};
  settings.userName = "josé";
  settings.password = "señal <&>";
  settings.model = "카메라";
  Camera foreign(settings);
  ASSERT_TRUE(Bind(api, settings));
  _tds__GetDeviceInformationResponse identity{};
  ASSERT_TRUE(api.Device()->GetDeviceInfo(&identity));
  EXPECT_STREQ(identity.Model, "카메라");

  const GermanLocale locale;
  settings.userName = "jos\xE9";
  settings.password =
      "se\xF1"
      "al <&>";
  EXPECT_TRUE(Bind(api, settings));
}

}  // namespace
