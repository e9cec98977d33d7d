/*
 * Tests the PTZ wrapper, whose continuous move depends on what earlier calls saved. It needs a
 * saved node, and when it is given a configuration instead of a profile token it also needs the
 * media profiles to find one. The tests first check each request, then how speeds are dropped,
 * clamped or left alone, and finally which missing pieces stop a call before it sends anything.
 * Most other calls simply pass on the record or token they are given.
 */
#include <cmath>

#include "tests/support/operations.h"

namespace {

constexpr char kPresets[] = "<tptz:Preset token='door'/><tptz:Preset token='yard'/>";

class Ptz : public WrapperTest {
 protected:
  // The order is fixed: GetNode takes the configuration that GetConfigurations has just saved, and
  // the && stops at the first failure. A failed ASSERT leaves only this helper, so the calling
  // test carries on.
  void ReadAllThatAMoveNeeds() {
    ASSERT_TRUE(api.Media()->GetProfiles() && ptz.GetConfigurations() &&
                ptz.GetNode(ptz.GetSavedConfiguration(0)));
    // Drops the preparing requests, so that OnlyRequest later finds nothing but the move.
    camera.TakeRequests();
  }

  OnvifPTZ& ptz = *api.PTZ();
  char* profile = Text("sub");
};

TEST_F(Ptz, Operations) {
  char* tour = Text("round");
  tt__PTZConfiguration configuration{};
  // The name, the token and the node token are all head, so GetNode asks for that node and
  // SetConfiguration shows the same word three times.
  configuration.Name = configuration.token = configuration.NodeToken = Text("head");
  _tptz__SetConfiguration setConfiguration{&configuration, xsd__boolean__true_};
  tt__Vector1D zoom{0.5, nullptr};
  tt__PTZVector position{nullptr, &zoom};
  tt__PTZSpeed speed{nullptr, &zoom};
  _tptz__AbsoluteMove absolute{profile, &position, nullptr};
  _tptz__SetHomePosition setHome{profile};
  _tptz__GotoHomePosition gotoHome{profile, &speed};
  _tptz__Stop stop{profile, nullptr, nullptr};
  _tptz__GetPresetsResponse presets{};
  _tptz__SetPreset setPreset{profile, Text("Door"), nullptr};
  _tptz__RemovePreset removePreset{profile, Text("door")};
  _tptz__GotoPreset gotoPreset{profile, Text("door"), nullptr};
  _tptz__GetPresetToursResponse tours{};
  _tptz__GetPresetTour getTour{profile, tour};
  _tptz__GetPresetTourOptions getOptions{profile, tour};
  // Both records stay zeroed. The status still goes out as Idle and the condition as an empty
  // element, whereas null members of the tour below send nothing at all.
  tt__PTZPresetTourStatus idle{};
  tt__PTZPresetTourStartingCondition always{};
  tt__PresetTour changed{nullptr, &idle,  xsd__boolean__true_, &always, 0, nullptr, nullptr,
                         tour,    nullptr};
  _tptz__ModifyPresetTour modifyTour{profile, &changed};
  _tptz__OperatePresetTour operateTour{profile, tour, tt__PTZPresetTourOperation__Pause};
  _tptz__RemovePresetTour removeTour{profile, tour};
  const std::string sub = "ProfileToken=sub";
  const std::string subRound = sub + " PresetTourToken=round";
  // The move that is given a configuration takes its profile token from the saved media profiles,
  // so they must be there before the list runs.
  ASSERT_TRUE(api.Media()->GetProfiles());

  // GetNode comes first because both continuous moves further down refuse to run without a saved
  // node. Where a call takes either a token or a full record, both forms are listed, and the
  // record can carry more, such as the speed for GotoHomePosition.
  CheckOperations(
      "/onvif/PTZ",
      {
          Operation("tptz:GetNode", "NodeToken=head", [&] { return ptz.GetNode(&configuration); })
              .Reading("", "head", [&] { return ptz.GetSavedNode()->token; }),
          Operation("tptz:GetConfigurations", [&] { return ptz.GetConfigurations(); })
              .Reading("", "free", [&] { return ptz.GetSavedConfiguration(1)->token; }),
          Operation("tptz:SetConfiguration",
                    "PTZConfiguration(@token=head tt:Name=head tt:UseCount=0 tt:NodeToken=head) "
                    "ForcePersistence=true",
                    [&] { return ptz.SetConfiguration(&setConfiguration); }),
          Operation(
              "tptz:ContinuousMove",
              sub + " Velocity(tt:PanTilt(@x=2 @y=-3 @space=urn:space) tt:Zoom(@x=5)) Timeout=PT0S",
              [&] {
                // The last argument is the timeout in milliseconds: 0 is sent as PT0S and 1500 as
                // PT00H00M01.500S. A negative one, as in the tests below, leaves the element out.
                return ptz.ContinuousMove(profile, {2, -3, Text("urn:space")}, {5, nullptr}, 0);
              }),
          Operation("tptz:ContinuousMove",
                    "ProfileToken=main Velocity(tt:Zoom(@x=0.5)) Timeout=PT00H00M01.500S",
                    [&] { return ptz.ContinuousMove(&configuration, {}, zoom, 1500); }),
          Operation("tptz:AbsoluteMove", sub + " Position(tt:Zoom(@x=0.5))",
                    [&] { return ptz.AbsoluteMove(&absolute); }),
          Operation("tptz:SetHomePosition", sub, [&] { return ptz.SetHomePosition(profile); }),
          Operation("tptz:SetHomePosition", sub, [&] { return ptz.SetHomePosition(&setHome); }),
          Operation("tptz:GotoHomePosition", sub, [&] { return ptz.GotoHomePosition(profile); }),
          Operation("tptz:GotoHomePosition", sub + " Speed(tt:Zoom(@x=0.5))",
                    [&] { return ptz.GotoHomePosition(&gotoHome); }),
          Operation(
              "tptz:Stop", sub + " PanTilt=false Zoom=true",
              [&] { return ptz.StopMove(profile, xsd__boolean__false_, xsd__boolean__true_); }),
          Operation("tptz:Stop", sub, [&] { return ptz.StopMove(&stop); }),
          Operation("tptz:GetPresets", sub, [&] { return ptz.GetPreset(profile, &presets); })
              .Reading(kPresets, "yard", [&] { return presets.Preset[1].token; }),
          Operation("tptz:SetPreset", sub + " PresetName=Door",
                    [&] { return ptz.SetPreset(&setPreset); }),
          Operation("tptz:RemovePreset", sub + " PresetToken=door",
                    [&] { return ptz.RemovePreset(&removePreset); }),
          Operation("tptz:GotoPreset", sub + " PresetToken=door",
                    [&] { return ptz.GotoPreset(&gotoPreset); }),
          Operation("tptz:GetPresetTours", sub, [&] { return ptz.GetPresetTours(profile, &tours); })
              .Reading("<tptz:PresetTour token='round'/>", "round",
                       [&] { return tours.PresetTour->token; }),
          Operation("tptz:GetPresetTour", subRound, [&] { return ptz.GetPresetTour(&getTour); }),
          Operation("tptz:GetPresetTourOptions", subRound,
                    [&] { return ptz.GetPresetTourOptions(&getOptions); }),
          Operation("tptz:CreatePresetTour", sub, [&] { return ptz.CreatePresetTour(profile); }),
          Operation("tptz:ModifyPresetTour",
                    sub + " PresetTour(@token=round tt:Status(tt:State=Idle) tt:AutoStart=true "
                          "tt:StartingCondition=)",
                    [&] { return ptz.ModifyPresetTour(&modifyTour); }),
          Operation("tptz:OperatePresetTour", subRound + " Operation=Pause",
                    [&] { return ptz.OperatePresetTour(&operateTour); }),
          Operation("tptz:RemovePresetTour", subRound,
                    [&] { return ptz.RemovePresetTour(&removeTour); }),
      });
  EXPECT_EQ(ptz.GetSavedConfigurationeCount(), 2);
  // With two configurations saved, -1 and 2 are the first indexes on either side of the valid
  // range.
  for (const int outside : {-1, 2}) EXPECT_EQ(ptz.GetSavedConfiguration(outside), nullptr);
}

// Pan and tilt are sent together as soon as one of them is not zero, and zoom on its own. With all
// three at zero the velocity is still sent, but empty.
TEST_F(Ptz, AContinuousMoveSendsWhatIsNotZeroAndClampsWhereThereAreLimits) {
  ReadAllThatAMoveNeeds();
  // Each row gives the three speeds, then the velocity as sent without and with limits. In the
  // fourth row pan 2 becomes 1, tilt 3 becomes 0.5 and zoom -5 becomes -0.25. NaN does not equal
  // zero, so it is sent, and clamping turns it into the lower zoom limit of -0.25.
  const struct {
    float x, y, zoom;
    std::string asGiven, clamped;
  } cases[] = {{0.5, 0, 0, "(tt:PanTilt(@x=0.5 @y=0))", "(tt:PanTilt(@x=0.5 @y=0))"},
               {0, -3, 0, "(tt:PanTilt(@x=0 @y=-3))", "(tt:PanTilt(@x=0 @y=-0.5))"},
               {0, 0, 0, "=", "="},
               {2, 3, -5, "(tt:PanTilt(@x=2 @y=3) tt:Zoom(@x=-5))",
                "(tt:PanTilt(@x=1 @y=0.5) tt:Zoom(@x=-0.25))"},
               {0, 0, NAN, "(tt:Zoom(@x=NaN))", "(tt:Zoom(@x=-0.25))"}};
  for (const auto& c : cases) {
    // The parameter is auto so that the type of the target picks the overload: a char pointer is a
    // profile token, the other a configuration.
    const auto sentBy = [&](auto target) {
      EXPECT_TRUE(ptz.ContinuousMove(target, {c.x, c.y, nullptr}, {c.zoom, nullptr}, -1));
      return OnlyRequest(camera).Body();
    };
    EXPECT_EQ(sentBy(profile), "ProfileToken=sub Velocity" + c.asGiven);
    // Only configuration 0 has its speeds clamped. This one gets them as given, although the same
    // node is saved, and both configurations lead to the profile main.
    EXPECT_EQ(sentBy(ptz.GetSavedConfiguration(1)), "ProfileToken=main Velocity" + c.asGiven);
    EXPECT_EQ(sentBy(ptz.GetSavedConfiguration(0)), "ProfileToken=main Velocity" + c.clamped);
  }
}

TEST_F(Ptz, ANodeWithoutVelocitySpacesLeavesTheValuesAsGiven) {
  // The node lacks the spaces altogether, has an empty list of them, or has spaces without a
  // range. None of these may fail the move or count as a limit of zero.
  for (const char* spaces : {"", "<tt:SupportedPTZSpaces/>",
                             "<tt:SupportedPTZSpaces><tt:ContinuousPanTiltVelocitySpace/>"
                             "<tt:ContinuousZoomVelocitySpace/></tt:SupportedPTZSpaces>"}) {
    // Has to be set before the helper runs, since that is when the node is read and saved.
    camera.Answer("tptz:GetNode", Element("tptz:PTZNode", spaces));
    ReadAllThatAMoveNeeds();
    EXPECT_TRUE(
        ptz.ContinuousMove(ptz.GetSavedConfiguration(0), {2, 3, nullptr}, {5, nullptr}, -1));
    EXPECT_THAT(OnlyRequest(camera).Body(), HasSubstr("(@x=2 @y=3) tt:Zoom(@x=5)"));
  }
}

TEST_F(Ptz, SendsNothingWithoutWhatAnOperationBuildsOn) {
  ReadAllThatAMoveNeeds();
  tt__PTZConfiguration nodeless{};
  // Shared by both overloads, which is why the null arguments below are cast: a bare nullptr would
  // fit either of them.
  const auto moves = [&](auto target) {
    return ptz.ContinuousMove(target, {1, 1, nullptr}, {}, -1);
  };
  EXPECT_FALSE(moves(static_cast<char*>(nullptr)));
  EXPECT_FALSE(moves(static_cast<tt__PTZConfiguration*>(nullptr)));
  EXPECT_FALSE(ptz.GotoPreset(nullptr));
  EXPECT_FALSE(ptz.GetNode(nullptr));
  // A null configuration is turned away before anything changes, so the saved node is still there.
  EXPECT_NE(ptz.GetSavedNode(), nullptr);

  EXPECT_FALSE(ptz.GetNode(&nodeless));
  EXPECT_THAT(
      TakeLogRecords(),
      ElementsAre("Error****: Must GetConfiguration be called first, and it has NodeToken!\n"));
  // A configuration without a node token is treated differently from null: the call logs an error
  // and also drops the saved node. From here on even a move with a valid profile token is refused.
  EXPECT_EQ(ptz.GetSavedNode(), nullptr);
  EXPECT_FALSE(moves(profile));
  EXPECT_FALSE(moves(&nodeless));
  EXPECT_THAT(camera.TakeRequests(), IsEmpty());

  // Brings the node back, so that the next refusal can only come from the missing media profiles.
  ReadAllThatAMoveNeeds();
  api.Media()->ResetInternal();
  EXPECT_FALSE(moves(&nodeless));
  EXPECT_THAT(camera.TakeRequests(), IsEmpty());
}

TEST_F(Ptz, GoesToAPresetByTheTokenOfThePreviousReply) {
  camera.Answer("tptz:GetPresets", kPresets);
  _tptz__GetPresetsResponse presets{};
  ASSERT_TRUE(ptz.GetPreset(profile, &presets));
  // The token points into the reply to GetPreset, so GotoPreset must write its request before it
  // releases that memory. Otherwise yard would not arrive intact.
  _tptz__GotoPreset request{profile, presets.Preset[1].token, nullptr};
  EXPECT_TRUE(ptz.GotoPreset(&request));
  EXPECT_EQ(camera.TakeRequests().back().Body(), "ProfileToken=sub PresetToken=yard");
}

}  // namespace
