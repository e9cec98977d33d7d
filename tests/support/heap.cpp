#include "tests/support/heap.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cerrno>
#include <new>
#include <utility>

// The loader allocates before a sanitizer is ready to be called.
#define UNSANITIZED [[gnu::no_sanitize("address", "thread", "undefined")]]

namespace {

constexpr long kPlenty = -1;

thread_local long allocationsLeft = kPlenty;
thread_local bool lasting = false;
thread_local bool struck = false;
thread_local long heldBytes = 0;
thread_local long peakBytes = 0;

// Returns the function that ours stands in for: the C library's, or a sanitizer's.
template <auto ours>
UNSANITIZED auto Next(const char* name) {
  static decltype(ours) next = nullptr;
  if (next == nullptr) next = reinterpret_cast<decltype(ours)>(dlsym(RTLD_NEXT, name));
  return next;
}

UNSANITIZED bool Refuses() {
  if (allocationsLeft > 0) {
    --allocationsLeft;
  } else if (allocationsLeft == 0) {
    if (!lasting) allocationsLeft = kPlenty;
    errno = ENOMEM;
    return struck = true;
  }
  return false;
}

UNSANITIZED long SizeOf(void* block) {
  return block != nullptr ? static_cast<long>(malloc_usable_size(block)) : 0;
}

UNSANITIZED void* Counted(void* block, long replacedBytes = 0) {
  if (block != nullptr) heldBytes += SizeOf(block) - replacedBytes;
  if (heldBytes > peakBytes) peakBytes = heldBytes;
  return block;
}

}  // namespace

Shortage::Shortage(long granted, Kind kind) {
  allocationsLeft = granted;
  lasting = kind == kLasting;
  struck = false;
}

Shortage::~Shortage() { allocationsLeft = kPlenty; }

bool Shortage::Struck() { return struck; }

long TakeHeapPeak() {
  heldBytes = 0;
  return std::exchange(peakBytes, 0);
}

UNSANITIZED void* malloc(std::size_t size) noexcept {
  return Refuses() ? nullptr : Counted(Next<malloc>("malloc")(size));
}

UNSANITIZED void* calloc(std::size_t nmemb, std::size_t size) noexcept {
  return Refuses() ? nullptr : Counted(Next<calloc>("calloc")(nmemb, size));
}

UNSANITIZED void* realloc(void* ptr, std::size_t size) noexcept {
  const long replacedBytes = SizeOf(ptr);
  return Refuses() ? nullptr : Counted(Next<realloc>("realloc")(ptr, size), replacedBytes);
}

UNSANITIZED void free(void* ptr) noexcept {
  heldBytes -= SizeOf(ptr);
  Next<free>("free")(ptr);
}

// A sanitizer's own operators would go round malloc.
void* operator new(std::size_t size) {
  if (void* block = malloc(size)) return block;
  throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size); }

void operator delete(void* block) noexcept { free(block); }

void operator delete(void* block, std::size_t) noexcept { free(block); }
