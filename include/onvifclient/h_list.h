#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "onvifclient/h_mutex.h"

namespace onvifclient {
class ListSearch;
}

// A singly linked list of copies of T, which several threads may use at once. T needs a default
// constructor and an assignment; these and its destructor run under the list's lock.
template <typename T>
class HList {
 public:
  HList() = default;
  HList(const HList&) = delete;
  HList& operator=(const HList&) = delete;
  virtual ~HList() { RemoveAll(); }

  // Inserts a copy of `item` at `position`, or at the tail when that is negative, and returns 0.
  // Returns -1 and adds nothing when the position is beyond the tail or memory is exhausted.
  int Add(const T& item, int position) {
    HAutoLock lock(&mutex);
    if (position > count) return -1;
    Node* node = new (std::nothrow) Node();
    if (node == nullptr) return -1;
    node->element = item;
    node->next = std::exchange(LinkTo(position < 0 ? count.load() : position), node);
    ++count;
    return 0;
  }

  // Moves the element at `index`, or the first when that is negative, out into `out`. False when
  // there is no such element.
  bool Remove(T& out, int index) {
    HAutoLock lock(&mutex);
    if (head == nullptr || index >= count) return false;
    Node*& link = LinkTo(index);
    out = link->element;
    Unlink(link);
    return true;
  }

  // Returns the element at `index`, or null. It stays at that address until it is removed.
  T* GetAt(int index) {
    HAutoLock lock(&mutex);
    return index >= 0 && index < count ? &LinkTo(index)->element : nullptr;
  }

  void RemoveAll() {
    HAutoLock lock(&mutex);
    while (head != nullptr) Unlink(head);
  }

 private:
  friend class onvifclient::ListSearch;

  struct Node {
    T element;
    Node* next;
  };

  Node*& LinkTo(int index) {
    Node** link = &head;
    for (; index > 0; --index) link = &(*link)->next;
    return *link;
  }

  void Unlink(Node*& link) {
    delete std::exchange(link, link->next);
    --count;
  }

  [[maybe_unused]] std::uint32_t reserved = 0;
  Node* head = nullptr;

 public:
  // The number of elements. Any thread may read it; only the list writes it.
  std::atomic<std::int32_t> count{0};

 private:
  HMutex mutex;
};
