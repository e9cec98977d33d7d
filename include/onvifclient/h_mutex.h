#pragma once

#include <memory>

#include "onvifclient/export.h"

// A lock without an owner: any thread may release it, also in a later call. It is not re-entrant.
class ONVIF_API HMutex {
 public:
  HMutex();
  HMutex(const HMutex&) = delete;
  HMutex& operator=(const HMutex&) = delete;
  virtual ~HMutex();

  // Waits without a time limit. Always true.
  bool Lock();

  // Has no effect on a lock that is free. Always true.
  bool Unlock();

 private:
  struct Record;
  std::unique_ptr<Record> record;
};

// Holds a lock for a scope. Given null, it does nothing.
class ONVIF_API HAutoLock {
 public:
  explicit HAutoLock(HMutex* mutex);
  HAutoLock(const HAutoLock&) = delete;
  HAutoLock& operator=(const HAutoLock&) = delete;
  ~HAutoLock();

 private:
  HMutex* mutex;
};
