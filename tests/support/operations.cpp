#include "tests/support/operations.h"

Operation& Operation::At(const std::string& otherPath) {
  path = otherPath;
  return *this;
}

Operation& Operation::WithAction(const std::string& otherAction) {
  action = otherAction;
  return *this;
}

Operation& Operation::Unsecured() {
  credentials = Credentials::kNone;
  return *this;
}

Operation& Operation::Reading(const std::string& content, const std::string& expected,
                              std::function<const char*()> read) {
  reply = content;
  readBack = std::move(read);
  expectedReadBack = expected;
  return *this;
}

namespace {

std::string UsualAction(const std::string& element) {
  const std::size_t colon = element.find(':');
  return NamespaceOf(element.substr(0, colon)) + "/" + element.substr(colon + 1);
}

}  // namespace

void WrapperTest::CheckOperations(const std::string& servicePath,
                                  const std::vector<Operation>& operations) {
  camera.TakeRequests();
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.element);
    // A fault comes first, so that the rows which follow find what this one keeps.
    camera.On(operation.element, Behaviour::Fault());
    EXPECT_FALSE(operation.run());
    EXPECT_EQ(OnlyRequest(camera).operation, operation.element);

    camera.Behave();
    if (!operation.reply.empty()) camera.Answer(operation.element, operation.reply);
    ASSERT_TRUE(operation.run());
    const Request request = OnlyRequest(camera);
    EXPECT_EQ(request.operation, operation.element);
    EXPECT_EQ(request.path, operation.path.empty() ? servicePath : operation.path);
    EXPECT_EQ(request.action,
              operation.action.empty() ? UsualAction(operation.element) : operation.action);
    EXPECT_EQ(request.Body(), operation.body);
    EXPECT_EQ(request.credentials, operation.credentials);
    EXPECT_EQ(request.xml.Text("count(//s:Header/*[not(self::sec:Security)])"), "0");
    if (operation.readBack) {
      EXPECT_STREQ(operation.readBack(), operation.expectedReadBack.c_str());
    }
  }

  api.Device()->ResetInternal();
  Activate(api, "");
  for (const Operation& operation : operations) EXPECT_FALSE(operation.run()) << operation.element;
  EXPECT_THAT(camera.TakeRequests(), IsEmpty());
}
