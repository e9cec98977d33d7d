// A device's own XML, read in a profile's video encoder and sent back with it.
#include <sstream>

#include "tests/support/fixtures.h"

namespace {

const std::string kSent = "//trt:Configuration/tt:SessionTimeout/following-sibling::*";

class OpenContent : public BoundTest {
 protected:
  // Returns a reply with two profiles. The first has `content` at the end of its encoder.
  static std::string ReplyWith(const std::string& content, const std::string& declarations = "") {
    std::string reply = Envelope(Element("trt:GetProfilesResponse", Profiles()));
    reply.insert(reply.find("</tt:VideoEncoderConfiguration>"), content);
    return reply.insert(reply.find(" xmlns:tt="), " " + declarations);
  }

  bool Read(const std::string& reply) {
    camera.On("trt:GetProfiles", Behaviour::Bytes(HttpReply(reply)));
    return media.GetProfiles() && media.GetSavedProfileCount() == 2;
  }

  tt__VideoEncoderConfiguration& Encoder() {
    return *media.GetSavedProfile(0)->VideoEncoderConfiguration;
  }

  std::vector<std::string> Extensions() {
    return {Encoder().__any, Encoder().__any + Encoder().__size};
  }

  Xml WriteBack() {
    _trt__SetVideoEncoderConfiguration request{&Encoder(), xsd__boolean__true_};
    EXPECT_EQ(media.SetVideoEncoderConfiguration(&request), 0);
    return camera.TakeRequests().back().xml;
  }

  OnvifMedia& media = *api.Media();
};

TEST_F(OpenContent, ArrivesWholeAndSoDoesAllThatFollows) {
  for (const std::string& element : std::vector<std::string>{
           R"(<e v="a/>b"/>)", R"(<e><f v="a/>b" w='"/>'></f><f v='>'/></e>)",
           "<e><f>a/>b > c's</f></e>", "<e><e><e/></e ><e>&lt;/e></e></e>",
           "<e><![CDATA[</e><f/>]>]]]]><![CDATA[>]]></e>", "<e><!--> </e> <f> -> ' --><f/></e>",
           "<e><?pi </e> /> ' ?></e>", R"(<e v='a<b"' w = "'" />)",
           "<e v=\"" + std::string(70'000, 'v') + "\">카메라</e>"}) {
    SCOPED_TRACE(element.substr(0, 80));
    ASSERT_TRUE(Read(ReplyWith(element + "\n <last/>")));
    EXPECT_THAT(Extensions(), ElementsAre(element, "<last/>"));

    ASSERT_TRUE(Read(ReplyWith("stray /> text" + element)));
    EXPECT_THAT(Extensions(), ElementsAre(element));

    // A resolution has no place for it.
    std::string reply = ReplyWith("");
    ASSERT_TRUE(Read(reply.insert(reply.find("<tt:Height>"), element)));
    EXPECT_EQ(Encoder().Resolution->Height, 1080);
  }
}

TEST_F(OpenContent, KeepsItsStartTagHoweverTheReplyIsCutUp) {
  // Together these are more than is remembered of the input.
  const std::vector<std::string> elements(5, "<e v='" + std::string(100'000, 'v') + "'/>");
  std::string content;
  for (const std::string& element : elements) content += element;
  const std::string reply = ReplyWith(content);
  for (const std::size_t size : {7, 60'000}) {
    std::ostringstream chunks;
    for (std::size_t start = 0; start < reply.size(); start += size) {
      const std::string chunk = reply.substr(start, size);
      chunks << std::hex << chunk.size() << "\r\n" << chunk << "\r\n";
    }
    camera.On("*", Behaviour::Bytes("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                    chunks.str() + "0\r\n\r\n"));
    ASSERT_TRUE(media.GetProfiles());
    EXPECT_TRUE(Extensions() == elements) << size;
  }
}

TEST_F(OpenContent, ThatNeverEndsFailsTheCall) {
  for (const std::string& content : std::vector<std::string>{
           "<e><f v='></f></e>", "<e><![CDATA[</e>", "<e><!-- </e>", {"<e>\0</e>", 8}}) {
    camera.On("*", Behaviour::Bytes(HttpReply(ReplyWith(content))));
    EXPECT_FALSE(media.GetProfiles()) << content;
  }
}

TEST_F(OpenContent, MeansTheSameWhenItIsSentBack) {
  std::string words;
  for (int n = 0; n < 5000; ++n) words += "w" + std::to_string(n) + ": ";
  const struct {
    std::string declarations, content, expression, expected;
  } cases[] = {
      {"xmlns:v='urn:v?a&amp;b'", "<v:e/>", "count(@/namespace::v)", "1"},
      {"xmlns:v='urn:v'", "<v:e/><v:f/>", "namespace-uri(@[2])", "urn:v"},
      {"xmlns:v='urn:v' xmlns:w-2='urn:w'", "<v:e><f w-2:a='1'/></v:e>",
       "namespace-uri(@/f/attribute::*)", "urn:w"},
      {"xmlns='urn:default'", "<e><f/></e>", "namespace-uri(@/*)", "urn:default"},
      {"xmlns='urn:default'", "<e xmlns=''/>", "count(@[namespace-uri()=''])", "1"},
      {"xmlns:v='urn:outer'", "<v:e xmlns:v='urn:own'/>", "namespace-uri(@)", "urn:own"},
      {"xmlns:v='urn:outer'", "<v:e xmlns:v='urn:own'/><v:f/>", "namespace-uri(@[2])", "urn:outer"},
      {"xmlns:topics='urn:t'", "<e>topics:Motion</e>", "@/namespace::topics", "urn:t"},
      {"xmlns:wsse='urn:not-ours'", "<wsse:e/>", "namespace-uri(@)", "urn:not-ours"},
      {"", "<timg:e/>", "namespace-uri(@)", NamespaceOf("timg")},
      {"", "<a:e><a04:f/></a:e>", "count(@/self::a:e/a04:f)", "1"},
      {"", "<e v='&amp;&quot;&lt;\"&#10;&#233;'/>", "@/attribute::v", "&\"<\"\né"},
      {"", "<e v='&#x1F600;&#x000041;'/>", "@/attribute::v", "😀A"},
      {"xmlns:v='urn:v'", "<v:e\nv='a\nb\tc&#9;'/>", "@/attribute::v", "a b c\t"},
      {"xmlns:last='urn:l'", "<e>" + words + "last:word</e>", "@/namespace::last", "urn:l"},
      {"", "<e v='\xE9'>\xE9t\xE9 é</e>", "concat(@/attribute::v, @)", "éété é"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    ASSERT_TRUE(Read(ReplyWith(c.content, c.declarations)));
    std::string expression;
    for (const char letter : c.expression)
      expression += letter == '@' ? kSent : std::string{letter};
    EXPECT_EQ(WriteBack().Text(expression), c.expected);
  }
}

TEST_F(OpenContent, OfALatin1ReplyBecomesUtf8) {
  std::string reply = ReplyWith("<e a='\xDF\xAB'>Fu\xDF\xAB</e>");
  ASSERT_TRUE(Read(reply.replace(reply.find("UTF-8"), 5, "ISO-8859-1")));
  EXPECT_THAT(Extensions(), ElementsAre("<e a='ß«'>Fuß«</e>"));
}

TEST_F(OpenContent, ThatBeginsWithTextKeepsItsFirstCharacter) {
  for (const auto& [topic, read] :
       {std::pair("tt:A/>B<e v='/>'></e>", "tt:A/>B<e v='/>'></e>"), std::pair("'a'", "'a'"),
        std::pair("&lt;a", "&#60;a"), std::pair("<![CDATA[<a>]]>", "<![CDATA[<a>]]>")}) {
    camera.Answer("tse:GetEventSearchResults",
                  Element("tse:ResultList",
                          Element("tt:Result", Element("tt:Event", Element("wsnt:Topic", topic)))));
    _tse__GetEventSearchResults request{Text("search"), nullptr, nullptr, nullptr};
    _tse__GetEventSearchResultsResponse response{};
    ASSERT_TRUE(api.Search()->GetEvents(&request, &response)) << topic;
    EXPECT_STREQ(response.ResultList->Result->Event->Topic->__any, read);
  }
}

}  // namespace
