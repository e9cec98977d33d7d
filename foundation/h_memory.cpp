#include "foundation/h_memory.h"

#include <algorithm>
#include <cstring>

void HMemSet(void* destination, int value, std::size_t count) {
  std::memset(destination, value, count);
}

void HMemCopy(void* destination, std::size_t destinationSize, const void* source,
              std::size_t count) {
  std::memcpy(destination, source, std::min(destinationSize, count));
}

void* HMalloc(std::size_t size) { return std::malloc(size); }
