#pragma once

#include <exception>
#include <type_traits>

#include "foundation/h_log.h"

namespace onvifclient {

// Runs `action` where no exception may pass: in a plain function, or at the top of a thread. The
// library throws none itself, but the standard library does when memory is exhausted, and a host's
// callback might. The result then is false, null or empty.
template <typename Action>
std::invoke_result_t<Action> Contained(Action action) {
  try {
    return action();
  } catch (...) {
    if (!std::current_exception()) throw;  // No exception, but the thread being cancelled.
    HLogError("An operation was ended by an exception");
    return std::invoke_result_t<Action>();
  }
}

}  // namespace onvifclient
