#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <string>

#include "onvifclient/soapH.h"

namespace {

using testing::IsSupersetOf;

// An optional member that is a value goes out as an empty element when the caller leaves it out.
static_assert(std::is_pointer_v<decltype(tt__Dot11PSKSet::Key)>);
static_assert(std::is_pointer_v<decltype(tt__RecordingEncryption::Key)>);

TEST(Bindings, HaveSeventyTwoClientCalls) {
  const std::string marker = " soap_call___";
  std::ifstream header(RECORD_HEADER);
  std::map<std::string, int> calls;
  for (std::string line; std::getline(header, line);) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos || line.back() != ';') continue;
    line.erase(0, at + marker.size());
    ++calls[line.substr(0, line.find('_'))];
  }
  const std::map<std::string, int> expected = {
      {"Imaging", 7}, {"tds", 17},  {"tev1", 1}, {"tev2", 3}, {"tev3", 2},
      {"tev4", 1},    {"tptz", 19}, {"trc", 6},  {"trt", 6},  {"tse", 10}};
  EXPECT_EQ(calls, expected);
}

TEST(Bindings, TheHeaderHoldsBothAddressingVersionsAndThenSecurity) {
  EXPECT_EQ(sizeof(SOAP_ENV__Header) / sizeof(void*), 15U);
  EXPECT_EQ(offsetof(SOAP_ENV__Header, wsa__MessageID) / sizeof(void*), 0U);
  EXPECT_EQ(offsetof(SOAP_ENV__Header, wsa5__MessageID) / sizeof(void*), 7U);
  EXPECT_EQ(offsetof(SOAP_ENV__Header, wsse__Security) / sizeof(void*), 14U);
}

TEST(Bindings, TheNamespaceTableBindsEveryPrefix) {
  std::vector<std::string> rows;
  for (const Namespace* row = namespaces; row->id != nullptr; ++row) {
    rows.push_back(std::string(row->id) + " " + row->ns + (row->in ? " or " : "") +
                   (row->in ? row->in : ""));
  }
  const std::string w3 = "http://www.w3.org/";
  const std::string xmlsoap = "http://schemas.xmlsoap.org/";
  const std::string oasis = "http://docs.oasis-open.org/";
  const std::string ver10 = "http://www.onvif.org/ver10/";
  const std::string ver20 = "http://www.onvif.org/ver20/";
  const std::vector<std::string> expected = {
      "SOAP-ENV " + w3 + "2003/05/soap-envelope or " + xmlsoap + "soap/envelope/",
      "SOAP-ENC " + w3 + "2003/05/soap-encoding or " + xmlsoap + "soap/encoding/",
      "xsi " + w3 + "2001/XMLSchema-instance or " + w3 + "*/XMLSchema-instance",
      "xsd " + w3 + "2001/XMLSchema or " + w3 + "*/XMLSchema",
      "wsa5 " + w3 + "2005/08/addressing or " + xmlsoap + "ws/2004/08/addressing",
      "wsa " + xmlsoap + "ws/2004/08/addressing",
      "wsse " + oasis + "wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd or " + oasis +
          "wss/oasis-wss-wssecurity-secext-1.1.xsd",
      "wsu " + oasis + "wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd",
      "wsnt " + oasis + "wsn/b-2",
      "d " + xmlsoap + "ws/2005/04/discovery",
      "dn " + ver10 + "network/wsdl",
      "tt " + ver10 + "schema",
      "tds " + ver10 + "device/wsdl",
      "trt " + ver10 + "media/wsdl",
      "trc " + ver10 + "recording/wsdl",
      "tse " + ver10 + "search/wsdl",
      "tmd " + ver10 + "display/wsdl",
      "Imaging " + ver20 + "imaging/wsdl",
      "tptz " + ver20 + "ptz/wsdl",
      "tev " + ver10 + "events/wsdl",
      "tev1 " + ver10 + "events/wsdl/NotificationProducerBinding",
      "tev2 " + ver10 + "events/wsdl/EventBinding",
      "tev3 " + ver10 + "events/wsdl/SubscriptionManagerBinding",
      "tev4 " + ver10 + "events/wsdl/PullPointSubscriptionBinding",
      "tev5 " + ver10 + "events/wsdl/NotificationConsumerBinding",
      "tev6 " + ver10 + "events/wsdl/PullPointBinding",
      "tev7 " + ver10 + "events/wsdl/CreatePullPointBinding",
      "tev8 " + ver10 + "events/wsdl/PausableSubscriptionManagerBinding"};
  EXPECT_THAT(rows, IsSupersetOf(expected));
  EXPECT_THAT(rows, testing::Each(testing::Not(testing::HasSubstr("tempuri"))));
}

// A definition that the runtime was built with and we lack would move the members behind it.
TEST(Bindings, AgreeWithTheRuntimeOnTheLayoutOfAContext) {
  soap context;
  EXPECT_EQ(context.cookie_max, 32);
  EXPECT_EQ(context.z_level, 6);
  EXPECT_EQ(context.session_port, 443);
}

}  // namespace
