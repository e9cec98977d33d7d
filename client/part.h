// What the parts of a client instance have in common. They cannot share a base class, since their
// layout is part of the interface.
#pragma once

#include <memory>

#include "foundation/h_log.h"
#include "onvifclient/h_mutex.h"

class OnvifAPI;

namespace onvifclient {

// The body of SetOnvifAPI().
inline bool Attach(HMutex& mutex, OnvifAPI*& owner, OnvifAPI* api) {
  HAutoLock lock(&mutex);
  owner = api;
  return true;
}

// The body of ResetInternal().
template <typename State>
bool Rebuild(HMutex& mutex, std::unique_ptr<State>& state) {
  HAutoLock lock(&mutex);
  state = std::make_unique<State>();
  return true;
}

// Writes an error line when the part has not been given its instance.
inline bool HasInstance(const OnvifAPI* owner) {
  if (owner == nullptr) HLogError("Shared Info must be set!");
  return owner != nullptr;
}

}  // namespace onvifclient
