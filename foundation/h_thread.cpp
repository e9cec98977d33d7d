#include "onvifclient/h_thread.h"

#include <chrono>
#include <thread>

#include "foundation/contained.h"
#include "onvifclient/h_mutex.h"
#include "platform/platform.h"

namespace platform = onvifclient::platform;

namespace {

platform::Thread::Priority ToPriority(int priority) {
  switch (priority) {
    case 0:
      return platform::Thread::Priority::kHighest;
    case 2:
      return platform::Thread::Priority::kBelowNormal;
    default:
      return platform::Thread::Priority::kNormal;
  }
}

}  // namespace

struct HThread::Record {
  // Keeps a start apart from the one before it, whose worker may end before that start returns.
  HMutex starting;
  platform::Thread thread;
  platform::Interrupt stopRequest;
};

HThread::HThread() : record(std::make_unique<Record>()) {}

HThread::~HThread() { Stop(); }

bool HThread::Start(int speed, int priority, int stackSize) {
  SetSpeed(speed);
  SetStackSize(stackSize);
  Status expected = Stopped;
  if (!status.compare_exchange_strong(expected, Running)) return false;

  HAutoLock lock(&record->starting);
  record->thread.Join();
  if (record->stopRequest.Arm() && record->thread.Start(ThreadProc, this, ToPriority(priority))) {
    return true;
  }
  record->stopRequest.Disarm();
  status = Stopped;
  return false;
}

bool HThread::Stop() {
  status = Stopping;
  if (record->thread.IsCurrent()) return false;
  record->stopRequest.Raise();
  record->thread.Join();
  record->stopRequest.Disarm();
  status = Stopped;
  return true;
}

bool HThread::Terminate() { return Stop(); }

bool HThread::ThreadMainLoop() {
  while (IsRunning()) StopRequest().Sleep(std::chrono::milliseconds(GetSpeed()));
  return true;
}

std::uint32_t HThread::ThreadProc(void* object) {
  auto* thread = static_cast<HThread*>(object);
  onvifclient::Contained([&] { thread->ThreadMainLoop(); });
  thread->status = Stopped;
  return 0;
}

void HThread::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool HThread::IsRunning() const {
  const Status current = status;
  return current == Running || current == Paused;
}

bool HThread::IsPaused() const { return status == Paused; }

HThread::Status HThread::GetStatus() const { return status; }

void HThread::SetSpeed(int speed) { this->speed = speed; }

int HThread::GetSpeed() const { return speed; }

void HThread::SetStackSize(int stackSize) { this->stackSize = stackSize; }

int HThread::GetStackSize() const { return stackSize; }

void HThread::SetCallback(void* userData, Callback callback) {
  callbackUserData = userData;
  this->callback = callback;
}

void HThread::FireCallback(void* p, int a, void* q, int b) {
  if (callback != nullptr) callback(callbackUserData, p, a, q, b);
}

const platform::Interrupt& HThread::StopRequest() const { return record->stopRequest; }
