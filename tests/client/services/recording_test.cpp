#include "tests/support/operations.h"

namespace {

constexpr char kRecordings[] =
    "<trc:RecordingItem><tt:RecordingToken>monday</tt:RecordingToken></trc:RecordingItem>"
    "<trc:RecordingItem><tt:RecordingToken>tuesday</tt:RecordingToken></trc:RecordingItem>";
constexpr char kConfiguration[] =
    "<trc:RecordingConfiguration><tt:Content>Hall</tt:Content></trc:RecordingConfiguration>";

class Recording : public WrapperTest {
 protected:
  OnvifRecording& recording = *api.Recording();
  _trc__GetRecordingConfigurationResponse current{};
};

TEST_F(Recording, Operations) {
  char* s = Text("s");
  tt__RecordingSourceInformation source{s, s, s, s, s, 0, nullptr, nullptr};
  tt__RecordingConfiguration configuration{&source, Text("Yard"), 86'400'000, nullptr,
                                           0,       nullptr,      nullptr};
  _trc__CreateRecording create{&configuration};
  _trc__DeleteRecording remove{Text("monday")};
  _trc__SetRecordingConfiguration change{Text("monday"), &configuration};
  const std::string sent =
      "RecordingConfiguration(tt:Source(tt:SourceId=s tt:Name=s tt:Location=s tt:Description=s "
      "tt:Address=s) tt:Content=Yard tt:MaximumRetentionTime=P1D)";

  CheckOperations("/onvif/Recording",
                  {
                      Operation("trc:GetRecordings", [&] { return recording.GetRecording(); })
                          .Reading(kRecordings, "tuesday",
                                   [&] { return recording.GetSavedRecording(1)->RecordingToken; }),
                      Operation("trc:GetServiceCapabilities",
                                [&] { return recording.GetServiceCapabilities(); }),
                      Operation("trc:CreateRecording", sent,
                                [&] { return recording.CreateRecording(&create); }),
                      Operation("trc:DeleteRecording", "RecordingToken=monday",
                                [&] { return recording.DeleteRecording(&remove); }),
                      Operation("trc:GetRecordingConfiguration", "RecordingToken=monday",
                                [&] { return recording.GetEachRecordConfiguration(&current); })
                          .Reading(kConfiguration, "Hall",
                                   [&] { return current.RecordingConfiguration->Content; }),
                      Operation("trc:SetRecordingConfiguration", "RecordingToken=monday " + sent,
                                [&] { return recording.SetEachRecordConfiguration(&change); }),
                  });
}

TEST_F(Recording, ResetRecordingDropsOnlyTheListAndAChangeMayBuildOnTheLastReply) {
  camera.Answer("trc:GetRecordings", kRecordings);
  camera.Answer("trc:GetRecordingConfiguration", kConfiguration);
  ASSERT_TRUE(recording.GetRecording() && recording.GetEachRecordConfiguration(&current));
  EXPECT_EQ(recording.GetSavedRecordingCount(), 2);
  for (const int outside : {-1, 2}) EXPECT_EQ(recording.GetSavedRecording(outside), nullptr);

  camera.TakeRequests();
  EXPECT_TRUE(recording.ResetRecording());
  EXPECT_EQ(recording.GetSavedRecordingCount(), 0);
  EXPECT_FALSE(recording.GetEachRecordConfiguration(&current));

  _trc__SetRecordingConfiguration change{Text("monday"), current.RecordingConfiguration};
  EXPECT_TRUE(recording.SetEachRecordConfiguration(&change));
  EXPECT_EQ(OnlyRequest(camera).xml.Text("//tt:Content"), "Hall");
  EXPECT_TRUE(recording.GetRecording());
  EXPECT_EQ(recording.GetSavedRecordingCount(), 2);
}

TEST_F(Recording, AnEncryptionKeyIsWrittenBackOnlyWhereThereIsOne) {
  camera.Answer("trc:GetRecordings", kRecordings);
  camera.Answer("trc:GetRecordingConfiguration",
                "<trc:RecordingConfiguration><tt:Target>"
                "<tt:Encryption Mode='CENC'><tt:KID>withheld</tt:KID></tt:Encryption>"
                "<tt:Encryption Mode='CENC'><tt:KID>told</tt:KID><tt:Key>00FF</tt:Key>"
                "</tt:Encryption></tt:Target></trc:RecordingConfiguration>");
  ASSERT_TRUE(recording.GetRecording() && recording.GetEachRecordConfiguration(&current));

  camera.TakeRequests();
  _trc__SetRecordingConfiguration change{Text("monday"), current.RecordingConfiguration};
  ASSERT_TRUE(recording.SetEachRecordConfiguration(&change));
  const Request request = OnlyRequest(camera);
  EXPECT_EQ(request.xml.Text("//tt:Encryption[not(tt:Key)]/tt:KID"), "withheld");
  EXPECT_EQ(request.xml.Text("//tt:Encryption[tt:KID='told']/tt:Key"), "00FF");
}

}  // namespace
