// The main function of the test programs that open sockets.
#include <gtest/gtest.h>

#include "tests/camera/network.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) EnterPrivateNetwork();
  return RUN_ALL_TESTS();
}
