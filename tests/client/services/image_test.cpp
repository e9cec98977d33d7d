/*
 * Tests the imaging wrapper, whose calls share one stored video source token and the imaging
 * address known to the device service. The token is set once and then goes out with each request,
 * while replies are kept in the wrapper's context until it is reset. The tests cover the requests
 * themselves, the lifetime of the replies, the refusal of bad arguments and the exact log lines.
 */
#include "tests/support/operations.h"

namespace {

class Imaging : public WrapperTest {
 protected:
  // The base class is constructed first, so api already exists when this reference is bound.
  OnvifImage& image = *api.Image();
};

TEST_F(Imaging, Operations) {
  _Imaging__GetStatusResponse status{};
  _Imaging__GetImagingSettingsResponse current{};
  tt__ContinuousFocus speed{0.5};
  tt__FocusMove move{nullptr, nullptr, &speed};
  float brightness = 40;
  tt__ImagingSettings20 settings{};
  settings.Brightness = &brightness;
  const std::string source = "VideoSourceToken=lens";
  ASSERT_TRUE(image.SetSrcToken("lens"));

  // SetMove serves two operations: with true it sends Stop and needs no move, with false it sends
  // the move it is given. SetImagingSetting asks for ForcePersistence=true by itself, as the
  // settings have no such field.
  CheckOperations(
      "/onvif/Imaging",
      {
          Operation("timg:GetMoveOptions", source, [&] { return image.GetFocusOption(); }),
          Operation("timg:GetStatus", source, [&] { return image.GetFocusSetting(&status); })
              .Reading(
                  "<timg:Status><tt:FocusStatus20><tt:Error>stuck</tt:Error></tt:FocusStatus20></"
                  "timg:Status>",
                  "stuck", [&] { return status.Status->FocusStatus20->Error; }),
          Operation("timg:Stop", source, [&] { return image.SetMove(nullptr, true); })
              .WithAction(NamespaceOf("timg") + "/FocusStop"),
          Operation("timg:Move", source + " Focus(tt:Continuous(tt:Speed=0.5))",
                    [&] { return image.SetMove(&move, false); }),
          Operation("timg:GetOptions", source, [&] { return image.GetImagingOptions(); }),
          Operation("timg:SetImagingSettings",
                    source + " ImagingSettings(tt:Brightness=40) ForcePersistence=true",
                    [&] { return image.SetImagingSetting(&settings); }),
          Operation("timg:GetImagingSettings", source,
                    [&] { return image.GetImagingSetting(&current); }),
      });
}

TEST_F(Imaging, EveryReplyLivesUntilAReset) {
  camera.Answer("timg:GetImagingSettings",
                "<timg:ImagingSettings><tt:Contrast>7</tt:Contrast></timg:ImagingSettings>");
  camera.Answer(
      "timg:GetOptions",
      "<timg:ImagingOptions><tt:Contrast><tt:Max>8</tt:Max></tt:Contrast></timg:ImagingOptions>");
  camera.Answer("timg:GetMoveOptions", "<timg:MoveOptions><tt:Absolute/></timg:MoveOptions>");
  _Imaging__GetImagingSettingsResponse current{};
  // The settings just read are passed straight back, so sending them must not free the reply they
  // live in. The checks below then read all three replies after the last call.
  ASSERT_TRUE(image.GetImagingSetting(&current) && image.GetImagingOptions() &&
              image.GetFocusOption() && image.SetImagingSetting(current.ImagingSettings));
  EXPECT_EQ(*current.ImagingSettings->Contrast, 7);
  EXPECT_EQ(image.GetSavedImageConfig()->Contrast->Max, 8);
  EXPECT_NE(image.GetSavedFocusConfig()->Absolute, nullptr);
  // No token has been set in this test, and the element is still sent, only empty.
  EXPECT_EQ(camera.TakeRequests().front().Body(), "VideoSourceToken=");

  EXPECT_TRUE(image.ResetInternal());
  EXPECT_EQ(image.GetSavedImageConfig(), nullptr);
  EXPECT_EQ(image.GetSavedFocusConfig(), nullptr);
}

// The limit is 1023 characters. The token of 1024 starts with y, so if it were cut to fit, or
// stored despite the refusal, the comparison with the longest one would fail.
TEST_F(Imaging, RefusesBadArgumentsAndNeverCutsATokenShort) {
  const std::string longest(1023, 'x');
  EXPECT_TRUE(image.SetSrcToken(longest.c_str()));
  EXPECT_FALSE(image.SetSrcToken(("y" + longest).c_str()));
  EXPECT_FALSE(image.SetSrcToken(nullptr));
  EXPECT_EQ(image.GetSrcToken("ignored"), longest);

  EXPECT_FALSE(image.SetMove(nullptr, false));
  EXPECT_FALSE(image.SetImagingSetting(nullptr));
  EXPECT_FALSE(image.GetImagingSetting(nullptr));
  EXPECT_THAT(camera.TakeRequests(), IsEmpty());
}

TEST_F(Imaging, TwoOperationsLogTheirAddressAndToken) {
  tt__ImagingSettings20 settings{};
  image.SetSrcToken("lens");
  const std::string first = "xaddr (" + camera.Url("/onvif/Imaging") + ") src token (lens) \n\n";
  image.GetImagingOptions();
  camera.On("*", Behaviour::Fault());
  image.SetImagingSetting(&settings);
  image.SetImagingSetting(nullptr);
  // The first call logs one line. The second logs the same line and then the fault, the third the
  // same line and then its refusal of null.
  EXPECT_THAT(TakeLogMessages(),
              ElementsAre(first, first, "ret (12) (failed)\n\n", first, "not set " + first));

  // Takes the imaging address away but leaves the token, so the address prints as (null). Three
  // calls then give four messages, because GetFocusOption fails without logging.
  api.Device()->ResetInternal();
  const std::string none = "xaddr ((null)) src token (lens) \n\n";
  image.GetFocusOption();
  image.GetImagingOptions();
  image.SetImagingSetting(&settings);
  EXPECT_THAT(TakeLogMessages(),
              ElementsAre(none, "not set xaddr or mnSrcToken........((null)) (lens) \n\n", none,
                          "not set " + none));
}

}  // namespace
