#include "onvifclient/h_mutex.h"

#include "platform/platform.h"

struct HMutex::Record {
  onvifclient::platform::Semaphore semaphore;
};

HMutex::HMutex() : record(std::make_unique<Record>()) {}

HMutex::~HMutex() = default;

bool HMutex::Lock() {
  record->semaphore.Acquire();
  return true;
}

bool HMutex::Unlock() {
  record->semaphore.Release();
  return true;
}

HAutoLock::HAutoLock(HMutex* mutex) : mutex(mutex) {
  if (mutex != nullptr) mutex->Lock();
}

HAutoLock::~HAutoLock() {
  if (mutex != nullptr) mutex->Unlock();
}
