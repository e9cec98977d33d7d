// The heap and byte operations for raw buffers. Objects use new and delete.
#pragma once

#include <cstddef>
#include <cstdlib>

// Fills with the low byte of `value`.
void HMemSet(void* destination, int value, std::size_t count);

// Copies `count` bytes, or as many as the destination holds. The areas must not overlap.
void HMemCopy(void* destination, std::size_t destinationSize, const void* source,
              std::size_t count);

// Returns uninitialised memory, or null when the heap is exhausted.
void* HMalloc(std::size_t size);

// Frees the block, if there is one, and sets the caller's pointer to null.
template <typename T>
void HFree(T** block) {
  std::free(*block);
  *block = nullptr;
}
