#include "onvifclient/h_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/german_locale.h"
#include "tests/support/waiting.h"

namespace {

std::string Utf8(const HString& text, int size) {
  std::vector<char> buffer(size, '#');
  const int count = text.ToUTF8(buffer.data(), size);
  EXPECT_EQ(buffer.at(count), '\0');
  return {buffer.data(), static_cast<std::size_t>(count)};
}

TEST(HString, EveryWayToSayNothingGivesTheEmptyString) {
  HString emptied("text");
  emptied = nullptr;
  for (const HString& empty : {HString(nullptr), HString(""), HString("a", 0), HString("a", -1),
                               HString(nullptr, 3), emptied}) {
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(empty.GetString(), "");
    EXPECT_EQ(empty, HString());
  }
}

TEST(HString, CopiesAreDeepAndMayComeFromTheStringItself) {
  HString text("camera", 3);
  const HString copy(text);
  text = *&text;
  text += text;
  EXPECT_STREQ(text.GetString(), "camcam");
  text = text.GetString() + 4;
  EXPECT_STREQ((text + copy + "!" + nullptr + HString()).GetString(), "amcam!");
}

TEST(HString, NulBytesCountExceptInPatternSearches) {
  const HString text("a\0b", 3);
  EXPECT_NE(text, HString("a\0c", 3));
  EXPECT_NE(text, HString("a"));
  EXPECT_EQ(text.Find('b', 0), 2);
  EXPECT_EQ(text.Mid(1, 0), HString("\0b", 2));
  EXPECT_EQ(text.Find("b", 0), -1);
  EXPECT_EQ(text.FindNoCase("b"), -1);
}

TEST(HString, FindsFromAStartWithinTheText) {
  const HString address("http://cam//");
  EXPECT_EQ(address.Find("//", 0), 5);
  EXPECT_EQ(address.Find("//", 6), 10);
  EXPECT_EQ(address.Find("", 3), 3);
  EXPECT_EQ(address.Find('/', 7), 10);
  EXPECT_EQ(address.Find("CAM", 0), -1);
  EXPECT_EQ(address.Find(nullptr, 0), -1);
  for (const int outside : {-1, 12}) {
    EXPECT_EQ(address.Find("", outside), -1);
    EXPECT_EQ(address.Find('\0', outside), -1);
  }
}

TEST(HString, FindNoCaseFoldsOnlyAsciiLetters) {
  const GermanLocale locale;
  const HString types("dn:NetworkVideoTransmitter\xE9");
  EXPECT_EQ(types.FindNoCase("transmitter"), 15);
  EXPECT_EQ(types.FindNoCase(HString("DN:")), 0);
  EXPECT_EQ(types.FindNoCase("\xC9"), -1);
  EXPECT_EQ(types.FindNoCase(""), 0);
  EXPECT_EQ(types.FindNoCase(HString()), -1);
  EXPECT_EQ(types.FindNoCase(nullptr), -1);
  EXPECT_EQ(HString().FindNoCase(""), -1);
}

TEST(HString, FindNoCaseDoesNotHangOnRepetitiveTexts) {
  const HString pattern((std::string(100'000, 'A') + "B").c_str());
  const HString text((std::string(300'000, 'a') + "b").c_str());
  EXPECT_LT(SecondsTakenBy([&] { EXPECT_EQ(text.FindNoCase(pattern), 200'000); }), 20);
}

TEST(HString, MidTakesARangeAndNeverReadsOutsideTheText) {
  const struct {
    int start, end;
    const char* expected;
  } cases[] = {{1, 3, "bc"}, {2, 0, "cde"}, {2, 99, "cde"}, {2, 2, ""},  {3, 2, ""},
               {1, -1, ""},  {9, 12, ""},   {9, 0, ""},     {-1, 2, ""}, {1, INT_MIN, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(HString("abcde").Mid(c.start, c.end), c.expected) << c.start << ", " << c.end;
  }
}

TEST(HString, FormatKeepsTheOldTextUnlessTheOutputFits) {
  HString text("port");
  EXPECT_EQ(text.Format("%s:%d", text.GetString(), 3702), 9);
  EXPECT_EQ(text.Format("%s", ""), 0);
  EXPECT_EQ(text.Format("%10240d", 1), -1);
  EXPECT_EQ(text, "port:3702");
  EXPECT_EQ(text.Format("%10239d", 1), 10239);
  EXPECT_EQ(text.Find('1', 0), 10238);
}

TEST(HString, ToIntReadsALeadingNumberAndWraps) {
  const std::pair<const char*, int> cases[] = {{"8080/path", 8080},
                                               {"-12", -12},
                                               {"+1", 0},
                                               {" 1", 0},
                                               {"", 0},
                                               {"-", 0},
                                               {"0x1F", 31},
                                               {"0X1fg", 31},
                                               {"0b101", 5},
                                               {"0b12", 1},
                                               {"0x", 0},
                                               {"0123", 123},
                                               {"12ab", 12},
                                               {"4294967297", 1},
                                               {"-2147483648", INT_MIN},
                                               {"-0x1", 0},
                                               {"0xFFFFFFFF", -1},
                                               {"2147483648", INT_MIN}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(HString(text).ToInt(), expected) << text;
}

TEST(HString, ToUtf8CutsAtACharacterBoundaryAndReplacesWhatDoesNotConvert) {
  EXPECT_EQ(Utf8("", 1), "");
  EXPECT_EQ(Utf8("josé", 6), "josé");
  EXPECT_EQ(Utf8("josé", 5), "jos");
  EXPECT_EQ(Utf8("카메라", 3), "");
  EXPECT_EQ(Utf8("a\xE9z\xC3", 16), "a\uFFFDz\uFFFD");
}

TEST(HString, ToUtf8ConvertsFromTheLocale) {
  const GermanLocale locale;
  EXPECT_EQ(Utf8("jos\xE9", 16), "josé");
  EXPECT_EQ(Utf8(std::string(600, '\xE9').c_str(), 1024).size(), 1022U);
}

TEST(HString, SplitAppendsEveryPieceButAnEmptyLastOne) {
  const struct {
    const char *text, *delimiter, *expected;
  } cases[] = {{"a b", " ", "[a][b]"},
               {" a", " ", "[][a]"},
               {"a  b", " ", "[a][][b]"},
               {"a ", " ", "[a]"},
               {"a  ", " ", "[a][]"},
               {" ", " ", "[]"},
               {"", " ", ""},
               {"http://cam:80/x", ":", "[http][//cam][80/x]"},
               {"a<>b", "<>", "[a][b]"},
               {"ab", "", "[ab]"}};
  for (const auto& c : cases) {
    HList<HString> pieces;
    pieces.Add("kept", -1);
    EXPECT_TRUE(HString(c.text).Split(c.delimiter, &pieces));
    std::string joined;
    for (HString piece; pieces.Remove(piece, -1);) joined += ("[" + piece + "]").GetString();
    EXPECT_EQ(joined, std::string("[kept]") + c.expected);
  }
}

}  // namespace
