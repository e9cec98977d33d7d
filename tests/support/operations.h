// The tables of operations in the wrappers' tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

// One operation of a wrapper, and the exchange that it must make.
struct Operation {
  // `body` is the outline of the request's content.
  Operation(std::string element, std::string body, std::function<bool()> run)
      : element(std::move(element)), body(std::move(body)), run(std::move(run)) {}
  Operation(std::string element, std::function<bool()> run)
      : Operation(std::move(element), "", std::move(run)) {}

  // It goes to another path than the service's usual one.
  Operation& At(const std::string& otherPath);
  // Its action is not the namespace, a slash and the name.
  Operation& WithAction(const std::string& otherAction);
  Operation& Unsecured();
  // When the camera answers with `content`, or as usual for an empty one, `read` returns
  // `expected`.
  Operation& Reading(const std::string& content, const std::string& expected,
                     std::function<const char*()> read);

  std::string element;
  std::string body;
  std::function<bool()> run;
  std::string path;
  std::string action;
  Credentials credentials = Credentials::kValid;
  std::string reply;
  std::function<const char*()> readBack;
  std::string expectedReadBack;
};

class WrapperTest : public BoundTest {
 protected:
  // Checks each operation's request and reply, then that it fails on a fault, and at last that it
  // fails without sending when there is no address.
  void CheckOperations(const std::string& servicePath, const std::vector<Operation>& operations);
};
