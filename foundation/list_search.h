#pragma once

#include "onvifclient/h_list.h"

namespace onvifclient {

class ListSearch {
 public:
  // Returns the index of the first element that `matches`, or -1. It walks the list once, where a
  // loop over GetAt() would start from the head for every index.
  template <typename T, typename Predicate>
  static int IndexOf(HList<T>& list, Predicate matches) {
    HAutoLock lock(&list.mutex);
    int index = 0;
    for (const auto* node = list.head; node != nullptr; node = node->next, ++index) {
      if (matches(node->element)) return index;
    }
    return -1;
  }
};

}  // namespace onvifclient
