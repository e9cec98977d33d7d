#include "tests/camera/messages.h"

#include "tests/camera/xml.h"

namespace {

std::string DiscoveryEnvelope(const std::string& name, const std::string& body,
                              const std::string& relatesTo) {
  return Envelope(
      body, Element("a04:RelatesTo", relatesTo) + "<a04:Action s:mustUnderstand='true'>" +
                NamespaceOf("wsd") + "/" + name +
                "</a04:Action>"
                "<wsd:AppSequence s:mustUnderstand='true' InstanceId='1' MessageNumber='1'/>");
}

std::string Number(const std::string& name, int value) {
  return Element(name, std::to_string(value));
}

std::string Profile(const std::string& token, const std::string& name, int width, int height) {
  return "<trt:Profiles token='" + token + "'>" + Element("tt:Name", name) +
         "<tt:VideoEncoderConfiguration token='" + token + "-encoder'>" +
         Element("tt:Name", name + " encoder") + Number("tt:UseCount", 2) +
         Element("tt:Encoding", "H264") +
         Element("tt:Resolution", Number("tt:Width", width) + Number("tt:Height", height)) +
         Element("tt:Quality", "4.5") + Element("tt:SessionTimeout", "PT1M") +
         "</tt:VideoEncoderConfiguration>" +
         Element("tt:PTZConfiguration", Element("tt:NodeToken", "head")) + "</trt:Profiles>";
}

std::string Range(const std::string& name, const std::string& limit) {
  return Element(name, Element("tt:Min", "-" + limit) + Element("tt:Max", limit));
}

}  // namespace

std::string Description::As(const std::string& name) const {
  return Element("wsd:" + name,
                 Element("a04:EndpointReference",
                         Element("a04:Address", endpoint) + Element("a04:PortType", "tds:Device")) +
                     Element("wsd:Types", types) + Element("wsd:Scopes", scopes) +
                     (xAddrs ? Element("wsd:XAddrs", *xAddrs) : "") +
                     (name == "Bye" ? "" : Number("wsd:MetadataVersion", 7)));
}

std::string ProbeMatches(const std::string& matches, const std::string& relatesTo) {
  return DiscoveryEnvelope("ProbeMatches", Element("wsd:ProbeMatches", matches), relatesTo);
}

std::string Announcement(const std::string& name, const Description& device) {
  return DiscoveryEnvelope(name, device.As(name), "");
}

std::string HttpReply(const std::string& body, const std::string& status,
                      const std::string& moreHeaders) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: application/soap+xml; charset=utf-8\r\n" +
         moreHeaders + "Content-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string Capabilities(const std::string& base) {
  const auto services = [&](std::initializer_list<std::string> names) {
    std::string text;
    for (const std::string& name : names)
      text += Element("tt:" + name, Element("tt:XAddr", base + name));
    return text;
  };
  return Element("tds:Capabilities",
                 services({"Analytics", "Device", "Events", "Imaging", "Media", "PTZ"}) +
                     Element("tt:Extension", services({"DeviceIO", "Display", "Recording", "Search",
                                                       "Replay", "Receiver", "AnalyticsDevice"})));
}

std::string DateAndTime(std::time_t utc) {
  std::tm t{};
  gmtime_r(&utc, &t);
  const std::string time =
      Number("tt:Hour", t.tm_hour) + Number("tt:Minute", t.tm_min) + Number("tt:Second", t.tm_sec);
  const std::string date = Number("tt:Year", t.tm_year + 1900) + Number("tt:Month", t.tm_mon + 1) +
                           Number("tt:Day", t.tm_mday);
  return Element(
      "tds:SystemDateAndTime",
      Element("tt:DateTimeType", "NTP") + Element("tt:DaylightSavings", "false") +
          Element("tt:UTCDateTime", Element("tt:Time", time) + Element("tt:Date", date)));
}

std::string Profiles() {
  return Profile("main", "Main stream", 1920, 1080) + Profile("sub", "Sub stream", 640, 360);
}

std::string PtzConfigurations() {
  return "<tptz:PTZConfiguration token='limited'>" + Element("tt:NodeToken", "head") +
         Element("tt:PanTiltLimits", Element("tt:Range", Range("tt:XRange", "9"))) +
         Element("tt:ZoomLimits", Element("tt:Range", Range("tt:XRange", "9"))) +
         "</tptz:PTZConfiguration><tptz:PTZConfiguration token='free'>" +
         Element("tt:NodeToken", "head") + "</tptz:PTZConfiguration>";
}

std::string PtzNode() {
  return "<tptz:PTZNode token='head'>" +
         Element("tt:SupportedPTZSpaces",
                 Element("tt:ContinuousPanTiltVelocitySpace",
                         Range("tt:XRange", "1") + Range("tt:YRange", "0.5")) +
                     Element("tt:ContinuousZoomVelocitySpace", Range("tt:XRange", "0.25"))) +
         "</tptz:PTZNode>";
}

std::string Subscription(const std::string& address, const std::string& prefix) {
  return Element("tev:SubscriptionReference", Element(prefix + ":Address", address));
}

std::string Notification(const std::string& message) {
  return Element("wsnt:NotificationMessage", Element("wsnt:Message", message));
}
