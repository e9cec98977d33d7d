#include "tests/support/heap.h"

#include <malloc.h>

#include <cerrno>
#include <new>
#include <utility>

// The loader allocates before a sanitizer is ready to be called.
#define UNSANITIZED [[gnu::no_sanitize("address", "thread", "undefined")]]

// The functions that ours stand in for: a sanitizer's if there is one, and else the C library's.
// They cannot be looked up, since dlsym() itself uses the heap.
extern "C" {
[[gnu::weak]] void* __interceptor_calloc(std::size_t, std::size_t);
[[gnu::weak]] void* __interceptor_malloc(std::size_t);
[[gnu::weak]] void* __interceptor_realloc(void*, std::size_t);
[[gnu::weak]] void __interceptor_free(void*);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_malloc(std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}
#define REAL(name) (__interceptor_##name != nullptr ? __interceptor_##name : __libc_##name)

namespace {

constexpr long kPlenty = -1;

thread_local long allocationsLeft = kPlenty;
thread_local bool lasting = false;
thread_local bool struck = false;
thread_local bool counting = false;  // A sanitizer cannot size the blocks of its own start.
thread_local long heldBytes = 0;
thread_local long peakBytes = 0;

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
  return counting && block != nullptr ? static_cast<long>(malloc_usable_size(block)) : 0;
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
  counting = true;
  heldBytes = 0;
  return std::exchange(peakBytes, 0);
}

UNSANITIZED void* malloc(std::size_t size) noexcept {
  return Refuses() ? nullptr : Counted(REAL(malloc)(size));
}

UNSANITIZED void* calloc(std::size_t nmemb, std::size_t size) noexcept {
  return Refuses() ? nullptr : Counted(REAL(calloc)(nmemb, size));
}

UNSANITIZED void* realloc(void* ptr, std::size_t size) noexcept {
  const long replacedBytes = SizeOf(ptr);
  return Refuses() ? nullptr : Counted(REAL(realloc)(ptr, size), replacedBytes);
}

UNSANITIZED void free(void* ptr) noexcept {
  heldBytes -= SizeOf(ptr);
  REAL(free)(ptr);
}

// A sanitizer's own operators would go round malloc.
void* operator new(std::size_t size) {
  if (void* block = malloc(size)) return block;
  throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size); }

void operator delete(void* block) noexcept { free(block); }

void operator delete(void* block, std::size_t) noexcept { free(block); }
