/*
 * Runs the event service wrapper's calls through CheckOperations, each paired with the request it
 * must send and its SOAP action, and three of them also with a reply fragment and the value to
 * read back from it. The calls fill response records on the test's stack, but the strings those
 * records point to are not the test's own. That is why the first record is read once more after
 * the whole list has run.
 */
#include "tests/support/operations.h"

namespace {

using Events = WrapperTest;

TEST_F(Events, Operations) {
  OnvifEvents& events = *api.Events();
  _tev__GetEventPropertiesResponse properties{};
  _wsnt__SubscribeResponse subscription{};
  // The renewed time arrives as seconds since 1970 in UTC: 16248 days of 86400 seconds plus 43200
  // for noon make 1403870400, so a shift by the local time zone would show.
  _wsnt__RenewResponse renewal{};
  // Operations under tev take their action from the ONVIF namespace, those under wsnt from the
  // OASIS one. Both prefixes end in a slash, so entries append only the rest.
  const std::string onvif = NamespaceOf("tev") + "/EventPortType/";
  const std::string oasis = "http://docs.oasis-open.org/wsn/bw-2/";

  CheckOperations(
      "/onvif/Events",
      {
          Operation("tev:GetEventProperties", [&] { return events.GetProperties(&properties); })
              .WithAction(onvif + "GetEventPropertiesRequest")
              .Reading("<tev:TopicNamespaceLocation>urn:topics</tev:TopicNamespaceLocation>",
                       "urn:topics", [&] { return *properties.TopicNamespaceLocation; }),
          Operation("tev:GetServiceCapabilities", [&] { return events.GetCapabilities(); })
              .WithAction(onvif + "GetServiceCapabilities"),
          Operation("wsnt:Subscribe",
                    "ConsumerReference(a:Address=" + camera.Url("/onvif/Events") +
                        ") InitialTerminationTime=PT10S",
                    [&] { return events.Subscribe(&subscription); })
              .WithAction(oasis + "NotificationProducer/SubscribeRequest")
              .Reading("<wsnt:SubscriptionReference><a04:Address>http://a/</a04:Address></"
                       "wsnt:SubscriptionReference>",
                       "http://a/", [&] { return subscription.SubscriptionReference.Address; }),
          Operation("wsnt:Renew", "TerminationTime=PT10S",
                    [&] { return events.RenewSubscribe(&renewal); })
              .WithAction(oasis + "SubscriptionManager/RenewRequest")
              .Reading("<wsnt:TerminationTime>2014-06-27T12:00:00Z</wsnt:TerminationTime>", "noon",
                       [&] { return renewal.TerminationTime == 1'403'870'400 ? "noon" : ""; }),
          Operation("wsnt:Unsubscribe", [&] { return events.StopSubscribe(); })
              .WithAction(oasis + "SubscriptionManager/UnsubscribeRequest"),
      });
  // The other operations have contexts of their own.
  EXPECT_STREQ(*properties.TopicNamespaceLocation, "urn:topics");
}

}  // namespace
