#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "onvifclient/export.h"

namespace onvifclient::platform {
class Interrupt;
}

// The base of every worker thread. A subclass overrides ThreadMainLoop(), and stops the worker in
// its own destructor, before its members go. Start(), Stop() and Terminate() of one object are
// called from one thread at a time.
class ONVIF_API HThread {
 public:
  enum Status : std::int32_t { Running = 0, Paused = 1, Stopping = 2, Stopped = 3 };
  using Callback = int(ONVIF_CALLBACK*)(void* userData, void* p, int a, void* q, int b);

  HThread();
  HThread(const HThread&) = delete;
  HThread& operator=(const HThread&) = delete;
  virtual ~HThread();

  // Stores the speed and the stack size, and starts a worker. Priority 0 is the highest, 2 below
  // normal, any other normal. False unless the status was Stopped and a thread could be created.
  bool Start(int speed, int priority, int stackSize);

  // Ask the worker to end, cut short what the library's workers wait in, and return true once it
  // has ended. Called on the worker itself, which cannot wait for its own end, they only ask and
  // return false.
  bool Stop();
  virtual bool Terminate();

  // The worker's body, which ends on request by polling IsRunning(). The default only waits.
  virtual bool ThreadMainLoop();

  // The thread procedure of the HThread `object`.
  static std::uint32_t ThreadProc(void* object);
  static void Sleep(int milliseconds);

  // True while the status is Running or Paused.
  bool IsRunning() const;
  bool IsPaused() const;
  Status GetStatus() const;

  // The speed is the period of the worker's loop, in milliseconds.
  void SetSpeed(int speed);
  int GetSpeed() const;

  // The size is only stored: every worker gets the system's default stack.
  void SetStackSize(int stackSize);
  int GetStackSize() const;

  void SetCallback(void* userData, Callback callback);
  // Calls the stored callback, if there is one, with the stored user data first.
  void FireCallback(void* p, int a, void* q, int b);

 protected:
  // For the library's own workers: their arguments to Start(), and what a stop raises.
  static constexpr int kDefaultSpeedMs = 10;
  static constexpr int kNormalPriority = 1;
  static constexpr int kDefaultStackSize = -1;
  const onvifclient::platform::Interrupt& StopRequest() const;

 private:
  struct Record;

  std::atomic<Status> status{Stopped};
  std::atomic<std::int32_t> speed{kDefaultSpeedMs};
  std::atomic<std::int32_t> stackSize{kDefaultStackSize};
  void* callbackUserData = nullptr;
  Callback callback = nullptr;
  std::unique_ptr<Record> record;
};
