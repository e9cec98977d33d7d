#include "tests/support/fixtures.h"

namespace {

class Cookies : public NetworkTest {
 protected:
  // Has the device's wrapper call `path` of a camera, which answers with `fields` as its
  // Set-Cookie fields. Returns the request's Cookie field.
  std::string Visit(Camera& camera, const std::string& path,
                    const std::vector<std::string>& fields = {}) {
    // The bound device names the address, and so stays the same one.
    const std::string address = Element("tt:XAddr", camera.Url(path));
    bound.Answer("tds:GetCapabilities", Element("tds:Capabilities", Element("tt:Media", address)));
    EXPECT_TRUE(api.Device()->GetCapabilities());

    std::string header;
    for (const std::string& field : fields) header += "Set-Cookie: " + field + "\r\n";
    camera.On("trt:GetProfiles", Behaviour::Bytes(HttpReply(Envelope("<trt:GetProfilesResponse/>"),
                                                            "200 OK", header)));
    EXPECT_TRUE(api.Media()->GetProfiles());

    const std::string request = camera.TakeRequests().back().text;
    constexpr std::string_view kField = "\r\nCookie: ";
    if (request.find(kField) == std::string::npos) return "";
    const std::size_t start = request.find(kField) + kField.size();
    return request.substr(start, request.find("\r\n", start) - start);
  }

  void SetUp() override { Activate(api, bound.Url("/")); }

  Camera bound;
  OnvifAPI api;
};

TEST_F(Cookies, GoWhereTheirAttributesSay) {
  const struct {
    std::vector<std::string> set;
    std::string path, sent;
  } cases[] = {{{"a=x%2F+=,y; HttpOnly"}, "/onvif/ptz?a/b", "a=x%2F+=,y"},
               {{"a=1"}, "/other", ""},
               {{"a=1; Path=/"}, "/other", "a=1"},
               {{"a=1;path=/sub"}, "/sub/1", "a=1"},
               {{"a=1; Path=/sub"}, "/subscription", ""},
               {{"a=1; Path=/", "b=2", "a=3"}, "/onvif/media", "b=2; a=3; a=1"},
               {{"a=1", "a=2"}, "/onvif/media", "a=2"},
               {{"a=1; Max-Age=3600", "b=2; Max-Age=99999999999999999999"}, "/onvif", "a=1; b=2"},
               {{"a=1", "a=; Max-Age=0", "b=2; Max-Age=-1"}, "/onvif/media", ""},
               {{"a=1; Domain=127.0.0.2"}, "/onvif/media", "a=1"},
               {{"a=1; Domain=127.0.0.3", "b=2; Domain=.0.0.2"}, "/onvif/media", ""},
               {{"a=1\vForged: 1", "b", "=c", "d=" + std::string(600, 'x')}, "/onvif/media", ""}};
  for (const auto& c : cases) {
    api.Media()->ResetInternal();
    EXPECT_EQ(Visit(bound, "/onvif/media", c.set), "");
    EXPECT_EQ(Visit(bound, c.path), c.sent) << c.set.front();
  }
}

TEST_F(Cookies, EndAfterTheirMaxAge) {
  Visit(bound, "/", {"brief=1; Max-Age=1", "lasting=2"});
  EXPECT_TRUE(Eventually([&] { return Visit(bound, "/") == "lasting=2"; }));
}

TEST_F(Cookies, ThatAreSecureNeedHttps) {
  const Certificate certificate("camera", "IP:127.0.0.2");
  certificate.Trust();
  Camera secure({"127.0.0.2", nullptr, 8443, &certificate});
  Visit(secure, "/", {"secret=1; Secure", "plain=2"});
  EXPECT_EQ(Visit(bound, "/"), "plain=2");
  EXPECT_EQ(Visit(secure, "/"), "secret=1; plain=2");
}

TEST_F(Cookies, ReachNeitherAnotherHostNorTheNextDevice) {
  Camera other({"127.0.0.3"});
  Visit(bound, "/", {"a=1"});
  Visit(other, "/", {"planted=1; Domain=127.0.0.2"});
  EXPECT_EQ(Visit(other, "/"), "");
  EXPECT_EQ(Visit(bound, "/"), "a=1");

  Activate(api, bound.Url("/second-camera-at-this-host"));
  EXPECT_EQ(Visit(bound, "/"), "");
}

TEST_F(Cookies, InAFloodLeaveOnlyTheLatest) {
  std::vector<std::string> flood(100);
  for (std::size_t n = 0; n < flood.size(); ++n) flood[n] = "c" + std::to_string(n) + "=1";
  Visit(bound, "/", flood);
  EXPECT_THAT(Visit(bound, "/"),
              testing::AllOf(testing::StartsWith("c68=1; "), testing::EndsWith("c99=1")));
}

}  // namespace
