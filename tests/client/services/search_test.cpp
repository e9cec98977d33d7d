#include "tests/support/operations.h"

namespace {

using Search = WrapperTest;

std::string Results(const std::string& item) {
  return Element("tse:ResultList", Element(item, Element("tt:RecordingToken", "monday")));
}

TEST_F(Search, Operations) {
  OnvifSearch& search = *api.Search();
  char* token = Text("s1");
  int most = 5;
  LONG64 second = 1000;
  LONG64 forever = INT64_MAX;
  LONG64 negative = -60'000;
  tt__SearchScope scope{};
  tt__EventFilter anyEvent{};
  tt__PTZVector corner{};
  tt__PTZPositionFilter area{&corner, &corner, xsd__boolean__true_, 0, nullptr, nullptr};
  tt__MetadataFilter faces{Text("//Face"), 0, nullptr, nullptr};
  _tse__FindRecordings findRecordings{&scope, &most, second};
  _tse__FindEvents findEvents{0, nullptr, &scope, &anyEvent, xsd__boolean__true_, nullptr, second};
  _tse__FindPTZPosition findPositions{0, nullptr, &scope, &area, nullptr, second};
  _tse__FindMetadata findMetadata{0, nullptr, &scope, &faces, nullptr, second};
  _tse__GetRecordingSearchResults getRecordings{token, nullptr, &most, nullptr};
  _tse__GetEventSearchResults getEvents{token, nullptr, nullptr, &second};
  _tse__GetPTZPositionSearchResults getPositions{token, nullptr, nullptr, &forever};
  _tse__GetMetadataSearchResults getMetadata{token, nullptr, nullptr, &negative};
  _tse__GetRecordingSearchResultsResponse recordings{};
  _tse__GetEventSearchResultsResponse events{};
  _tse__GetPTZPositionSearchResultsResponse positions{};
  _tse__GetMetadataSearchResultsResponse metadata{};
  _tse__EndSearch end{token};
  const std::string from = "StartPoint=1970-01-01T00:00:00Z Scope= ";
  const std::string alive = " KeepAliveTime=PT00H00M01S";

  EXPECT_FALSE(search.GetEvents(nullptr, &events));
  CheckOperations(
      "/onvif/Search",
      {
          Operation("tse:FindRecordings", "Scope= MaxMatches=5" + alive,
                    [&] { return search.StartRecordingSearch(&findRecordings); }),
          Operation("tse:GetRecordingSearchResults", "SearchToken=s1 MaxResults=5",
                    [&] { return search.GetRecording(&getRecordings, &recordings); })
              .Reading(Results("tt:RecordingInformation"), "monday",
                       [&] { return recordings.ResultList->RecordingInformation->RecordingToken; }),
          // The results outlive this operation alone.
          Operation("tse:GetServiceCapabilities", [&] { return search.GetServiceCapabilities(); })
              .Reading("", "monday",
                       [&] { return recordings.ResultList->RecordingInformation->RecordingToken; }),
          Operation("tse:FindEvents", from + "SearchFilter= IncludeStartState=true" + alive,
                    [&] { return search.StartEventsSearch(&findEvents); }),
          Operation("tse:GetEventSearchResults", "SearchToken=s1 WaitTime=PT00H00M01S",
                    [&] { return search.GetEvents(&getEvents, &events); })
              .Reading(Results("tt:Result"), "monday",
                       [&] { return events.ResultList->Result->RecordingToken; }),
          Operation(
              "tse:FindPTZPosition",
              from + "SearchFilter(tt:MinPosition= tt:MaxPosition= tt:EnterOrExit=true)" + alive,
              [&] { return search.StartPTZPositionSearch(&findPositions); }),
          Operation("tse:GetPTZPositionSearchResults",
                    "SearchToken=s1 WaitTime=P106751991167DT07H12M55.807S",
                    [&] { return search.GetPTZPosition(&getPositions, &positions); })
              .Reading(Results("tt:Result"), "monday",
                       [&] { return positions.ResultList->Result->RecordingToken; }),
          Operation("tse:FindMetadata",
                    from + "MetadataFilter(tt:MetadataStreamFilter=//Face)" + alive,
                    [&] { return search.StartMetaDataSearch(&findMetadata); }),
          Operation("tse:GetMetadataSearchResults", "SearchToken=s1 WaitTime=-PT00H01M00S",
                    [&] { return search.GetMetaData(&getMetadata, &metadata); })
              .Reading(Results("tt:Result"), "monday",
                       [&] { return metadata.ResultList->Result->RecordingToken; }),
          Operation("tse:EndSearch", "SearchToken=s1", [&] { return search.StopSearch(&end); }),
      });
}

}  // namespace
