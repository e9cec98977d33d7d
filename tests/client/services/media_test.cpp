/*
 * Tests the media wrapper, in which GetProfiles is the call that others build on: it saves the
 * profiles, and the encoder of the first one supplies the token and name for later requests.
 * Further replies gather in the same context and last until the next GetProfiles clears it. The
 * tests follow that dependency through the requests, the lifetime of the saved data and the cases
 * in which nothing may be sent.
 */
#include "tests/support/operations.h"

namespace {

constexpr char kOptions[] =
    "<trt:Options><tt:QualityRange><tt:Max>9</tt:Max></tt:QualityRange></trt:Options>";
// Two entries, because the wrapper hands out just one saved metadata configuration and the test
// must show that it is the first.
constexpr char kMetadata[] =
    "<trt:Configurations token='first'/><trt:Configurations token='second'/>";

class Media : public WrapperTest {
 protected:
  OnvifMedia& media = *api.Media();
};

TEST_F(Media, Operations) {
  _trt__GetProfileResponse profile{};
  _trt__GetStreamUriResponse stream{};
  tt__VideoResolution resolution{320, 240};
  tt__VideoRateControl rate{25, 1, 512};
  tt__Mpeg4Configuration mpeg4{};
  tt__H264Configuration h264{50, tt__H264Profile__Main};
  tt__IPAddress group{};
  tt__MulticastConfiguration multicast{&group, 5000, 2, xsd__boolean__false_, 0, nullptr, nullptr};
  // Filled by position, so the order of the fields matters. The 5000 before the zero is the
  // session timeout in milliseconds and goes out as PT00H00M05S, while the 5000 in multicast is a
  // port.
  tt__VideoEncoderConfiguration jpeg{Text("Own"), 3,          Text("own"), tt__VideoEncoding__JPEG,
                                     &resolution, 2,          &rate,       &mpeg4,
                                     &h264,       &multicast, 5000,        0,
                                     nullptr,     nullptr,    nullptr};
  _trt__SetVideoEncoderConfiguration change{&jpeg, xsd__boolean__false_};
  // Both forms of SetVideoEncoderConfiguration send these two parts alike. What differs stands
  // around and between them in the list below.
  const std::string first =
      "tt:Resolution(tt:Width=320 tt:Height=240) tt:Quality=2 "
      "tt:RateControl(tt:FrameRateLimit=25 tt:EncodingInterval=1 tt:BitrateLimit=512) ";
  const std::string last =
      "tt:H264(tt:GovLength=50 tt:H264Profile=Main) "
      "tt:Multicast(tt:Address(tt:Type=IPv4) tt:Port=5000 tt:TTL=2 tt:AutoStart=false) "
      "tt:SessionTimeout=PT00H00M05S) ";

  // The order of the list matters. GetEncoderOptions sends no token before GetProfiles and
  // main-encoder after it, whatever its argument. Given a pointer, SetVideoEncoderConfiguration
  // sends the caller's record unchanged. Given a value, it builds a new one: token, name, use
  // count and encoding come from the saved encoder, MPEG4 is left out, and ForcePersistence is
  // true although change says false.
  CheckOperations(
      "/onvif/Media",
      {
          Operation("trt:GetVideoEncoderConfigurationOptions",
                    [&] { return media.GetEncoderOptions("ignored"); }),
          Operation("trt:GetProfiles", [&] { return media.GetProfiles(); })
              .Reading("", "Sub stream", [&] { return media.GetSavedProfile(1)->Name; }),
          Operation("trt:GetProfile", "ProfileToken=sub",
                    [&] { return media.GetProfile("sub", &profile); })
              .WithAction(NamespaceOf("trt") + "GetProfile/")
              .Reading("<trt:Profile token='sub'/>", "sub", [&] { return profile.Profile->token; }),
          Operation("trt:GetVideoEncoderConfigurationOptions", "ConfigurationToken=main-encoder",
                    [&] { return media.GetEncoderOptions(nullptr); }),
          Operation("trt:GetMetadataConfigurations",
                    [&] { return media.GetMetadataConfigurations("ignored"); })
              .Reading(kMetadata, "first", [&] { return media.GetSavedMetadataConfig()->token; }),
          Operation("trt:SetVideoEncoderConfiguration",
                    "Configuration(@token=own tt:Name=Own tt:UseCount=3 tt:Encoding=JPEG " + first +
                        "tt:MPEG4(tt:GovLength=0 tt:Mpeg4Profile=SP) " + last +
                        "ForcePersistence=false",
                    [&] { return media.SetVideoEncoderConfiguration(&change) == 0; }),
          Operation("trt:SetVideoEncoderConfiguration",
                    "Configuration(@token=main-encoder tt:Name=Main stream encoder tt:UseCount=1 "
                    "tt:Encoding=H264 " +
                        first + last + "ForcePersistence=true",
                    [&] { return media.SetVideoEncoderConfiguration(change) == 0; }),
          Operation("trt:GetStreamUri",
                    "StreamSetup(tt:Stream=RTP-Multicast tt:Transport(tt:Protocol=RTSP)) "
                    "ProfileToken=sub",
                    [&] {
                      // The reply to this call carries the address of the sub profile, so the
                      // token has to reach the camera intact.
                      return media.GetStreamURI(&stream, "sub", tt__StreamType__RTP_Multicast,
                                                tt__TransportProtocol__RTSP);
                    })
              .Reading("", "rtsp://127.0.0.2/sub", [&] { return stream.MediaUri->Uri; }),
      });
}

// Null parts of the argument are skipped, so Quality follows directly on the encoding and
// SessionTimeout directly on Quality. H264 still appears as the encoding because that comes from
// the saved profile.
TEST_F(Media, TheRebuiltEncoderLacksWhatItsArgumentLacks) {
  tt__VideoEncoderConfiguration nothing{};
  ASSERT_TRUE(media.GetProfiles());
  EXPECT_EQ(media.SetVideoEncoderConfiguration({&nothing, xsd__boolean__false_}), 0);
  EXPECT_THAT(camera.TakeRequests().back().Body(),
              HasSubstr("H264 tt:Quality=0 tt:SessionTimeout=PT0S)"));
}

TEST_F(Media, KeepsEverythingUntilTheNextGetProfiles) {
  camera.Answer("trt:GetVideoEncoderConfigurationOptions", kOptions);
  camera.Answer("trt:GetMetadataConfigurations", kMetadata);
  ASSERT_TRUE(media.GetProfiles());
  // This pointer leads into the saved reply. That it still equals the saved array and shows the
  // same name after three more calls proves that none of them cleared or moved the profiles.
  const tt__Profile* profile = media.GetSavedProfile(0);
  _trt__GetProfileResponse single{};
  ASSERT_TRUE(media.GetEncoderOptions(nullptr) && media.GetMetadataConfigurations(nullptr) &&
              media.GetProfile(profile->token, &single));
  EXPECT_EQ(media.GetSavedProfiles()->Profiles, profile);
  EXPECT_STREQ(profile->Name, "Main stream");
  EXPECT_EQ(media.GetSavedEncoderConfig()->QualityRange->Max, 9);
  // Two profiles are saved, so 0 and 1 are the valid indexes and these are the nearest ones
  // outside.
  for (const int outside : {-1, 2}) EXPECT_EQ(media.GetSavedProfile(outside), nullptr);

  // A Get that cannot send changes nothing, except for the one that clears the context first.
  RunCommand("ip link set lo down");
  EXPECT_FALSE(media.GetEncoderOptions(nullptr));
  EXPECT_NE(media.GetSavedEncoderConfig(), nullptr);
  // The address is usable here, so the context is cleared before the connection fails, and the
  // options and metadata are lost along with the profiles.
  EXPECT_FALSE(media.GetProfiles());
  EXPECT_EQ(media.GetSavedProfiles(), nullptr);
  EXPECT_EQ(media.GetSavedEncoderConfig(), nullptr);
  EXPECT_EQ(media.GetSavedMetadataConfig(), nullptr);
}

TEST_F(Media, SendsNothingWithoutWhatAnOperationBuildsOn) {
  tt__VideoEncoderConfiguration settings{};
  // The encoder is rebuilt only from a saved one that has both a name and a token. The replies
  // give no profile, a profile without an encoder, one with only the token and one with only the
  // name. GetProfiles itself succeeds for all four.
  for (const char* profiles :
       {"", "<trt:Profiles/>",
        "<trt:Profiles><tt:VideoEncoderConfiguration token='unnamed'/></trt:Profiles>",
        "<trt:Profiles><tt:VideoEncoderConfiguration><tt:Name>a</tt:Name></"
        "tt:VideoEncoderConfiguration></trt:Profiles>"}) {
    camera.Answer("trt:GetProfiles", profiles);
    ASSERT_TRUE(media.GetProfiles());
    EXPECT_EQ(media.SetVideoEncoderConfiguration({&settings, xsd__boolean__true_}), -1) << profiles;
  }
  camera.Behave();
  ASSERT_TRUE(media.GetProfiles());
  // Naming the type selects the form that takes a value, here with no configuration in it. The
  // null on the next line goes to the pointer form.
  EXPECT_EQ(media.SetVideoEncoderConfiguration(_trt__SetVideoEncoderConfiguration{}), -1);
  EXPECT_EQ(media.SetVideoEncoderConfiguration(nullptr), -1);
  EXPECT_FALSE(media.GetProfile(nullptr, nullptr));
  EXPECT_FALSE(media.GetStreamURI(nullptr, nullptr, {}, {}));
  // The refused calls left no trace at the camera, only the GetProfiles calls that prepared them.
  EXPECT_THAT(OperationsOf(camera.TakeRequests()), testing::Each("trt:GetProfiles"));
}

}  // namespace
