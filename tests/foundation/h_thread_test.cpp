#include "onvifclient/h_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>

#include "tests/support/waiting.h"

namespace {

class Worker : public HThread {
 public:
  explicit Worker(std::function<void(Worker&)> body) : body(std::move(body)) {}
  ~Worker() override { Stop(); }

  bool ThreadMainLoop() override {
    body(*this);
    return true;
  }

 private:
  std::function<void(Worker&)> body;
};

TEST(HThread, StartsOnlyWhenStoppedButAlwaysStoresItsArguments) {
  HThread thread;
  EXPECT_TRUE(thread.Stop());
  ASSERT_TRUE(thread.Start(10, 2, -1));
  EXPECT_EQ(thread.GetStatus(), HThread::Running);
  EXPECT_FALSE(thread.Start(25, 1, 4096));
  EXPECT_EQ(thread.GetSpeed(), 25);
  EXPECT_EQ(thread.GetStackSize(), 4096);
  EXPECT_TRUE(thread.Stop());
  EXPECT_EQ(thread.GetStatus(), HThread::Stopped);
}

TEST(HThread, StopReturnsOnlyOnceTheWorkerHasEnded) {
  bool ended = false;
  Worker worker([&](Worker& self) {
    while (self.IsRunning()) HThread::Sleep(1);
    HThread::Sleep(50);
    ended = true;
  });
  ASSERT_TRUE(worker.Start(10, 1, -1));
  EXPECT_TRUE(worker.Stop());
  EXPECT_TRUE(ended);
}

TEST(HThread, TerminateDoesNotWaitOutThePeriod) {
  HThread thread;
  ASSERT_TRUE(thread.Start(60'000, 1, -1));
  HThread::Sleep(20);
  EXPECT_LT(SecondsTakenBy([&] { EXPECT_TRUE(thread.Terminate()); }), 20);
}

TEST(HThread, AWorkerThatEndedByItselfCanBeStartedAgain) {
  int runs = 0;
  Worker worker([&](Worker&) { ++runs; });
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(worker.Start(10, 1, -1));
    ASSERT_TRUE(Eventually([&] { return worker.GetStatus() == HThread::Stopped; }));
  }
  EXPECT_EQ(runs, 3);
}

TEST(HThread, AWorkerThatStopsItselfDoesNotWaitForItself) {
  Worker worker([](Worker& self) {
    EXPECT_FALSE(self.Stop());
    EXPECT_FALSE(self.IsRunning());
  });
  ASSERT_TRUE(worker.Start(10, 1, -1));
  EXPECT_TRUE(Eventually([&] { return worker.GetStatus() == HThread::Stopped; }));
}

TEST(HThread, StartIsFalseWhenTheSystemHasNoThreadToGive) {
  HThread thread;
  ASSERT_TRUE(thread.Start(10, 1, -1));
  thread.Stop();

  pthread_attr_t usual;
  pthread_attr_t impossible;
  pthread_getattr_default_np(&usual);
  pthread_attr_init(&impossible);
  pthread_attr_setstacksize(&impossible, SIZE_MAX / 4);
  pthread_attr_setguardsize(&impossible, SIZE_MAX / 4);
  pthread_setattr_default_np(&impossible);
  const bool started = thread.Start(10, 1, -1);
  pthread_setattr_default_np(&usual);

  EXPECT_FALSE(started);
  EXPECT_EQ(thread.GetStatus(), HThread::Stopped);
  EXPECT_TRUE(thread.Start(10, 1, -1));
}

TEST(HThread, FiresTheStoredCallbackWithItsUserDataFirst) {
  HThread thread;
  thread.FireCallback(nullptr, 1, nullptr, 2);
  int seen = 0;
  thread.SetCallback(&seen, [](void* userData, void*, int a, void*, int b) {
    return *static_cast<int*>(userData) = 10 * a + b;
  });
  thread.FireCallback(nullptr, 1, nullptr, 2);
  EXPECT_EQ(seen, 12);
}

}  // namespace
