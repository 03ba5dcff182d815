// Tracks the GL driver's large blocks by wrapping glibc's allocator in this
// executable: every library's malloc comes here first. Only blocks of 256 kB
// or more are looked at, so the cost for the rest is a size compare (and, on
// free, reading the block's own size).
#include "driver_blocks.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

constexpr size_t kLarge = 256 * 1024;
constexpr int kSlots = 64;  // the driver holds a handful; a full table counts no more (never too much)

struct Block {
  void* Pointer;
  size_t Size;
};

Block gBlocks[kSlots];
std::atomic<int> gTracked{0};
std::atomic_flag gLock = ATOMIC_FLAG_INIT;
thread_local bool tInside = false;

struct Locked {
  Locked() {
    while (gLock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Locked() { gLock.clear(std::memory_order_release); }
};

// Mesa's gallium drivers: dri/*_dri.so up to 23, libgallium-*.so after.
bool InGlDriver(const void* code) {
  if (tInside) return false;
  tInside = true;
  Dl_info info{};
  const bool found = dladdr(code, &info) && info.dli_fname;
  tInside = false;
  return found && (std::strstr(info.dli_fname, "_dri.so") || std::strstr(info.dli_fname, "libgallium"));
}

void Note(void* pointer, size_t size, const void* caller) {
  if (!pointer || size < kLarge || !InGlDriver(caller)) return;
  Locked lock;
  for (Block& b : gBlocks)
    if (!b.Pointer) {
      b = {pointer, size};
      gTracked.fetch_add(1, std::memory_order_relaxed);
      return;
    }
}

void Forget(void* pointer) {
  if (!pointer || gTracked.load(std::memory_order_relaxed) == 0 || malloc_usable_size(pointer) < kLarge) return;
  Locked lock;
  for (Block& b : gBlocks)
    if (b.Pointer == pointer) {
      b = {};
      gTracked.fetch_sub(1, std::memory_order_relaxed);
      return;
    }
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  Note(p, size, __builtin_return_address(0));
  return p;
}

void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  if (p) Note(p, count * size, __builtin_return_address(0));
  return p;
}

void* realloc(void* old, size_t size) {
  Forget(old);
  void* p = __libc_realloc(old, size);
  Note(p, size, __builtin_return_address(0));
  return p;
}

void free(void* p) {
  Forget(p);
  __libc_free(p);
}

void* memalign(size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  Note(p, size, __builtin_return_address(0));
  return p;
}

void* aligned_alloc(size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  Note(p, size, __builtin_return_address(0));
  return p;
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  Note(p, size, __builtin_return_address(0));
  *out = p;
  return 0;
}

}  // extern "C"

driver_blocks::Live driver_blocks::Blocks() {
  Locked lock;
  size_t total = 0;
  int count = 0;
  for (const Block& b : gBlocks)
    if (b.Pointer) total += malloc_usable_size(b.Pointer), ++count;
  return {long(total / 1024), count};
}

#else

driver_blocks::Live driver_blocks::Blocks() { return {}; }

#endif
