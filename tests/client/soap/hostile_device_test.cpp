// Feeds the library damaged copies of valid messages. The sanitizer builds judge what that does to
// memory; here it must only come back, and work afterwards.
#include <sys/resource.h>

#include <climits>
#include <random>

#include "tests/support/fixtures.h"

namespace {

constexpr int kMutantsPerMessage = 300;
const std::string kEncoding = " xmlns:e='http://www.w3.org/2003/05/soap-encoding' ";

std::string Repeat(const std::string& text, int count) {
  std::string repeated;
  while (count-- > 0) repeated += text;
  return repeated;
}

// Returns attributes named `name` and a number.
std::string Attributes(const std::string& name, int count, const std::string& value) {
  std::string text;
  while (count-- > 0)
    text.append(" " + name).append(std::to_string(count)).append("='" + value + "'");
  return text;
}

class Mutator {
 public:
  // `bulk` is how often a mutation may repeat something.
  Mutator(std::string valid, int bulk) : valid(std::move(valid)), bulk(bulk) {}

  std::string Next() {
    std::string text = valid;
    for (std::size_t count = 1 + Below(3); count > 0 && !text.empty(); --count) Mutate(text);
    return text;
  }

 private:
  std::size_t Below(std::size_t limit) { return random() % limit; }

  std::string OneOf(const std::vector<std::string>& texts) { return texts[Below(texts.size())]; }

  void Mutate(std::string& text) {
    // Picks an element after the envelope's declarations, by its start tag and its content.
    const std::size_t first = std::min(text.find("<s:Header"), text.size() - 1);
    std::size_t start = text.find('<', first + Below(text.size() - first));
    while (start != std::string::npos && text[start + 1] == '/') start = text.find('<', start + 1);
    const std::size_t nameEnd = text.find_first_of(" />", start);
    const std::size_t tagEnd = text.find('>', start);
    if (tagEnd == std::string::npos) return text.resize(Below(text.size()));
    const std::string name = text.substr(start + 1, nameEnd - start - 1);
    const std::size_t close = std::min(text.find("</" + name + ">", tagEnd), text.size());
    const std::size_t length = close + name.size() + 3 - start;

    switch (Below(9)) {
      case 0:
        return text.resize(Below(text.size()));
      case 1:
        text[Below(text.size())] = static_cast<char>(random());
        return;
      case 2:
        text.erase(start, length);
        return;
      case 3:
        text.insert(start, Repeat(text.substr(start, length), 2));
        return;
      case 4:
        text.insert(start, Repeat("<" + name + "/>", bulk));
        return;
      case 5:
        text.insert(start, Repeat("<" + name + ">", bulk));
        return;
      case 6:
        text.insert(
            nameEnd,
            OneOf({" id='a'", " href='#a'", kEncoding + "e:id='a'", kEncoding + "e:ref='a'",
                   " s:mustUnderstand='true'", " xmlns:tt='urn:other'",
                   " " + Repeat("a", bulk) + "='1'",
                   " xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:nil='true'",
                   " xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:type='tt:Profile'"}));
        return;
      default:
        text.replace(
            tagEnd + 1, close - tagEnd - 1,
            OneOf({"", " ", "-1", "99999999999999999999", "NaN", "P9999999999999999999Y",
                   "&#0;&bad;", "<![CDATA[", "\xFF\xC3", "nowhere:Name", "http://[", "%n%s",
                   "<tt:Other/>", Repeat("overlong ", bulk), Repeat("x", 10 * bulk)}));
    }
  }

  const std::string valid;
  const int bulk;
  std::mt19937 random{20140627};
};

class HostileDevice : public LanTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Bind(api, camera.Settings())); }

  // Runs `exchange` against each mutant of a reply, and `good` after each.
  void DamageReplies(const std::string& operation, const std::string& content,
                     const std::function<bool()>& exchange, const std::function<bool()>& good) {
    Mutator mutator(
        Envelope(Element(operation + "Response", content), Element("a:Action", "urn:a")), 5000);
    int accepted = 0;
    for (int n = 0; n < kMutantsPerMessage; ++n) {
      camera.On(operation, Behaviour::Bytes(HttpReply(mutator.Next())));
      accepted += exchange() ? 1 : 0;
      camera.Behave();
      ASSERT_TRUE(good()) << "after mutant " << n;
      camera.TakeRequests();
    }
    // Otherwise the mutants would not reach both the readers and their failures.
    EXPECT_GT(accepted, kMutantsPerMessage / 10);
    EXPECT_LT(accepted, kMutantsPerMessage * 9 / 10);
  }

  std::atomic<int> callbacks = 0;
  OnvifAPI api;
};

TEST_F(HostileDevice, AMessageThatWouldExhaustTheHostIsNotRead) {
  const auto reply = [](const std::string& content) {
    return "HTTP/1.1 200 OK\r\n\r\n" +
           Envelope(Element("tds:SetNetworkDefaultGatewayResponse", content));
  };
  const auto fault = [](const std::string& code) {
    return HttpReply(Envelope(Element("s:Fault", Element("s:Code", code))), "400 Bad Request");
  };
  const auto nested = [](int levels) {
    return Repeat("<s:Subcode>", levels) + Repeat("</s:Subcode>", levels);
  };
  const auto names = [](int count) {
    return "<s:Value xmlns:x='" + Repeat("u", 500) + "'>" + Repeat("x:a ", count) + "</s:Value>";
  };
  const auto extended = [](int count) {
    return "HTTP/1.1 200 OK\r\n\r\n" + Envelope("<tds:SetNetworkDefaultGatewayResponse/>",
                                                "<a:ReplyTo xmlns:x='" + Repeat("u", 500) + "'>" +
                                                    Repeat("<x:a/>", count) + "</a:ReplyTo>");
  };
  const struct {
    std::string what, bearable, excessive;
  } cases[] = {{"bytes", reply(std::string(1 << 20, ' ')), reply(std::string(17 << 20, ' '))},
               {"elements", reply(Repeat("<a/>", 10'000)), reply(Repeat("<a/>", 300'000))},
               {"attributes", reply("<a" + Attributes("n", 100, "") + "/>"),
                reply("<a" + Attributes("n", 1'000'000, "") + "/>")},
               {"namespace", reply("<a xmlns:x='" + Repeat("u", 200) + "'/>"),
                reply("<a xmlns:x='" + Repeat("u", 1000) + "'/>")},
               {"qualified names", fault(names(1)), fault(names(3))},
               {"added declarations", extended(1000), extended(40'000)},
               {"nesting", fault(nested(50)), fault(nested(200))},
               {"announced length", reply(""),
                "HTTP/1.1 401 No\r\nContent-Length: 10000000000000\r\n\r\nshort"}};
  const auto isRead = [&](const std::string& bytes) {
    _tds__SetNetworkDefaultGateway request{};
    camera.On("*", Behaviour::Bytes(bytes));
    const int code = api.Device()->SetNetworkDefaultGateway(&request);
    return code == SOAP_OK || code == SOAP_FAULT || code == SOAP_SVR_FAULT;
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(isRead(c.excessive)) << c.what;
    EXPECT_TRUE(isRead(c.bearable)) << c.what;
  }
}

TEST_F(HostileDevice, AttributesDoNotMultiplyMemory) {
  // Each value that outgrows its buffer could get one as large as the first.
  camera.Answer("trt:GetProfiles", "<a" + Attributes("n", 300, "") + "/><a big='" +
                                       Repeat("x", 4 << 20) + "'" +
                                       Attributes("n", 300, Repeat("x", 300)) + "/>");
  const auto peakKilobytes = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  const long before = peakKilobytes();
  EXPECT_TRUE(api.Media()->GetProfiles());
  EXPECT_LT(peakKilobytes() - before, 600'000);
}

TEST_F(HostileDevice, ReferencesBetweenElementsAreNotFollowed) {
  const std::string referring = Element("trt:Profiles", "<tt:Name" + kEncoding + "e:ref='x'/>");
  camera.Answer("trt:GetProfiles",
                referring + referring +
                    Element("trt:Profiles", "<tt:Name" + kEncoding + "e:id='x'>a</tt:Name>"));
  ASSERT_TRUE(api.Media()->GetProfiles());
  EXPECT_STREQ(api.Media()->GetSavedProfile(0)->Name, "");

  const std::string match = Element("wsd:ProbeMatch", "<wsd:XAddrs" + kEncoding + "e:ref='x'/>");
  camera.OnProbe([match](auto&) { return std::vector{ProbeMatches(match + match)}; });
  EXPECT_FALSE(api.Discovery()->ProbeDevice("192.0.2.10", nullptr));
}

TEST_F(HostileDevice, DamagedCapabilities) {
  const auto exchange = [&] {
    const bool read = api.Device()->GetCapabilities();
    api.Media()->GetProfiles();
    api.Search()->GetServiceCapabilities();
    return read;
  };
  DamageReplies("tds:GetCapabilities", Capabilities(camera.Url("/onvif/")), exchange,
                [&] { return api.Device()->GetCapabilities() && api.Media()->GetProfiles(); });
}

TEST_F(HostileDevice, DamagedProfiles) {
  OnvifMedia& media = *api.Media();
  const auto exchange = [&] {
    const bool read = media.GetProfiles();
    EXPECT_TRUE(read || media.GetSavedProfileCount() == 0);
    media.GetEncoderOptions(nullptr);
    if (const tt__Profile* last = media.GetSavedProfile(media.GetSavedProfileCount() - 1)) {
      media.SetVideoEncoderConfiguration({last->VideoEncoderConfiguration, xsd__boolean__true_});
    }
    return read;
  };
  DamageReplies("trt:GetProfiles", Profiles(), exchange,
                [&] { return media.GetProfiles() && media.GetSavedProfileCount() == 2; });
}

TEST_F(HostileDevice, DamagedPulls) {
  // Tells whether the host was called before the camera had seen `pulls` pulls.
  const auto deliversWithin = [&](int pulls) {
    callbacks = 0;
    api.Events()->StartPullPointSubscription(&callbacks, [](void* count, void*, int, auto&, auto&) {
      return ++*static_cast<std::atomic<int>*>(count) > 0;
    });
    EXPECT_TRUE(Eventually(
        [&] { return callbacks > 0 || camera.CountRequests("tev:PullMessages") >= pulls; }));
    api.Events()->StopPullPointSubscription();
    return callbacks > 0;
  };
  const std::string event = Notification("<tt:Message><tt:Data>1</tt:Data></tt:Message>");
  DamageReplies(
      "tev:PullMessages", Element("tev:CurrentTime", "2014-06-27T12:00:00Z") + event + event,
      [&] { return deliversWithin(3); },
      [&] {
        camera.Answer("tev:PullMessages", event);
        return deliversWithin(INT_MAX);
      });
}

TEST_F(HostileDevice, DamagedProbeAnswers) {
  const std::string valid = ProbeMatches(camera.Describe().As("ProbeMatch"), "uuid:1");
  Mutator mutator(valid, 1000);
  for (int n = 0; n < kMutantsPerMessage; ++n) {
    HList<OnvifSharedInfoDeviceProbe> answers;
    camera.OnProbe([valid, mutant = mutator.Next()](auto&) { return std::vector{mutant, valid}; });
    api.Discovery()->ProbeDevice("192.0.2.10", &answers);
    camera.OnProbe([valid](auto&) { return std::vector{valid}; });
    ASSERT_TRUE(api.Discovery()->ProbeDevice("192.0.2.10", &answers)) << "after mutant " << n;
  }
}

TEST_F(HostileDevice, DamagedHellos) {
  RunCommand("ip route add default dev first");
  api.HelloBye()->StartHelloBye(0);
  Mutator mutator(Announcement("Hello", camera.Describe()), 1000);
  for (int n = 0; n < kMutantsPerMessage; ++n) {
    const std::string address = "http://good/" + std::to_string(n);
    camera.Multicast(mutator.Next());
    ASSERT_TRUE(Eventually([&] {
      camera.Multicast(Announcement("Hello", {address, address}));
      OnvifSharedInfo& info = *api.SharedInfo();
      return info.GetDeviceFromDeviceList(info.GetDeviceListCount() - 1).xAddr == address.c_str();
    })) << "after mutant "
        << n;
  }
}

}  // namespace
