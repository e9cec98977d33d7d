// Watches and starves the calling thread's use of the heap. A program that links heap.cpp has its
// malloc, and so do the SOAP runtime and OpenSSL in it.
#pragma once

// Refuses the allocation that follows `granted` others, within its scope.
class Shortage {
 public:
  enum Kind { kBrief, kLasting };  // A lasting one refuses all later allocations as well.

  explicit Shortage(long granted, Kind kind = kLasting);
  ~Shortage();

  // Whether the latest one has refused anything.
  static bool Struck();
};

// Returns the most bytes that were held at once since the last call, beyond those held then. The
// first call only begins the count.
long TakeHeapPeak();
