#include "foundation/h_log.h"

#include <gmock/gmock.h>

#include <thread>

#include "tests/support/debug_log.h"

namespace {

using testing::AnyOf;
using testing::Each;
using testing::ElementsAre;
using testing::MatchesRegex;

TEST(HLog, WritesEachLineAsOneRecord) {
  const std::string stamp = "Log\\[20[0-9]{2}(/[0-9]{2}){2} ([0-9]{2}:){3}[0-9]{6} [0-6]\\]";
  EXPECT_TRUE(HLog("port %d", 3702));
  EXPECT_TRUE(HLog(HString("100%d%s")));
  EXPECT_TRUE(HLogError("no %s", "camera"));
  EXPECT_THAT(TakeLogRecords(),
              ElementsAre(MatchesRegex(stamp + "port 3702\n"), MatchesRegex(stamp + "100%d%s\n"),
                          "Error****: no camera\n"));
}

TEST(HLog, DropsAMessageThatDoesNotFit) {
  HLog("%1048575d", 1);
  HLog("%1048576d", 1);
  HLogError("%1048576d", 1);
  EXPECT_THAT(TakeLogMessages(), ElementsAre(testing::SizeIs(1'048'576), ""));
}

TEST(HLog, KeepsTheLinesOfTwoThreadsWhole) {
  const std::string first(2000, 'a');
  const std::string second(3000, 'b');
  const auto write = [](const std::string& text) {
    for (int line = 0; line < 300; ++line) HLog("%s", text.c_str());
  };
  std::thread other(write, first);
  write(second);
  other.join();
  const std::vector<std::string> messages = TakeLogMessages();
  EXPECT_EQ(messages.size(), 600U);
  EXPECT_THAT(messages, Each(AnyOf(first + "\n", second + "\n")));
}

}  // namespace
