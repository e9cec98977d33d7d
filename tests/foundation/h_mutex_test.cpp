#include "onvifclient/h_mutex.h"

#include <gtest/gtest.h>

#include <future>

#include "tests/support/waiting.h"

namespace {

TEST(HMutex, AdmitsOneHolderAfterSurplusReleasesAndAnyThreadMayRelease) {
  HMutex mutex;
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_TRUE(mutex.Lock());
  auto second = std::async(std::launch::async, [&] { return mutex.Lock(); });
  EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout);
  std::thread([&] { mutex.Unlock(); }).join();
  EXPECT_TRUE(second.get());
}

TEST(HAutoLock, KeepsScopesApartAndIgnoresNull) {
  HMutex mutex;
  int total = 0;
  const auto count = [&] {
    for (int round = 0; round < 2000; ++round) {
      HAutoLock lock(&mutex);
      HAutoLock none(nullptr);
      const int before = total;
      std::this_thread::yield();
      total = before + 1;
    }
  };
  std::thread other(count);
  count();
  other.join();
  EXPECT_EQ(total, 4000);
}

}  // namespace
