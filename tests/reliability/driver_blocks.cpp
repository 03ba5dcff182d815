// Tracks the GL driver's blocks by wrapping glibc's allocator in this
// executable: every library's malloc and operator new come here first. A
// block is the driver's when the code that asked for it is in the driver's
// libraries; each calling address is looked up once. The driver's live
// blocks are kept in a table of their own, which every free looks into.
#include "driver_blocks.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

constexpr size_t kLarge = 256 * 1024;

std::atomic_flag gLock = ATOMIC_FLAG_INIT;
thread_local bool tInside = false;

struct Locked {
  Locked() {
    while (gLock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Locked() { gLock.clear(std::memory_order_release); }
};

size_t Hash(uintptr_t v) { return size_t((v >> 4) * 0x9E3779B97F4A7C15ull >> 20); }

// Calling addresses already looked up: read without the lock, written under it.
constexpr size_t kCallers = 1 << 14;
std::atomic<uintptr_t> gCaller[kCallers];
bool gCallerIsDriver[kCallers];

// Mesa's gallium drivers: dri/*_dri.so up to 23, libgallium-*.so after; and
// LLVM, which llvmpipe compiles with.
bool LooksUp(const void* code) {
  Dl_info info{};
  const bool found = dladdr(code, &info) && info.dli_fname;
  return found && (std::strstr(info.dli_fname, "_dri.so") || std::strstr(info.dli_fname, "libgallium") ||
                   std::strstr(info.dli_fname, "libLLVM"));
}

bool InGlDriver(const void* code) {
  const uintptr_t key = uintptr_t(code);
  for (size_t i = Hash(key) % kCallers, n = 0; n < 16; ++n, i = (i + 1) % kCallers) {
    const uintptr_t k = gCaller[i].load(std::memory_order_acquire);
    if (k == key) return gCallerIsDriver[i];
    if (k == 0) break;
  }
  if (tInside) return false;
  // dladdr takes the loader's lock: never while holding ours.
  tInside = true;
  const bool driver = LooksUp(code);
  tInside = false;
  Locked lock;
  for (size_t i = Hash(key) % kCallers, n = 0; n < 16; ++n, i = (i + 1) % kCallers) {
    const uintptr_t k = gCaller[i].load(std::memory_order_relaxed);
    if (k == key) break;
    if (k == 0) {
      gCallerIsDriver[i] = driver;
      gCaller[i].store(key, std::memory_order_release);
      break;
    }
  }
  return driver;
}

// The driver's live blocks: open addressing, linear probing, removal by
// shifting back (no tombstones).
struct Block {
  void* Pointer;
  size_t Size;
};
constexpr size_t kSlots = 1 << 19;
Block gBlocks[kSlots];
size_t gLive = 0, gLiveBytes = 0;
std::atomic<size_t> gTracked{0};
bool gOverflowed = false;

void Note(void* pointer, const void* caller) {
  if (!pointer || !InGlDriver(caller)) return;
  // What the heap counts for it: the usable size and the chunk's header.
  const size_t size = malloc_usable_size(pointer) + sizeof(size_t);
  Locked lock;
  if (gLive >= kSlots / 10 * 7) {
    gOverflowed = true;
    return;
  }
  size_t i = Hash(uintptr_t(pointer)) % kSlots;
  while (gBlocks[i].Pointer) i = (i + 1) % kSlots;
  gBlocks[i] = {pointer, size};
  ++gLive;
  gLiveBytes += size;
  gTracked.store(gLive, std::memory_order_relaxed);
}

void Forget(void* pointer) {
  if (!pointer || gTracked.load(std::memory_order_relaxed) == 0) return;
  Locked lock;
  size_t i = Hash(uintptr_t(pointer)) % kSlots;
  while (gBlocks[i].Pointer != pointer) {
    if (!gBlocks[i].Pointer) return;
    i = (i + 1) % kSlots;
  }
  --gLive;
  gLiveBytes -= gBlocks[i].Size;
  gTracked.store(gLive, std::memory_order_relaxed);
  // Moves back each later block of the run that may stand in the hole.
  for (size_t j = (i + 1) % kSlots; gBlocks[j].Pointer; j = (j + 1) % kSlots) {
    const size_t home = Hash(uintptr_t(gBlocks[j].Pointer)) % kSlots;
    const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (between) continue;
    gBlocks[i] = gBlocks[j];
    i = j;
  }
  gBlocks[i] = {};
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  Note(p, __builtin_return_address(0));
  return p;
}

void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  Note(p, __builtin_return_address(0));
  return p;
}

void* realloc(void* old, size_t size) {
  Forget(old);
  void* p = __libc_realloc(old, size);
  Note(p, __builtin_return_address(0));
  return p;
}

void free(void* p) {
  Forget(p);
  __libc_free(p);
}

void* memalign(size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  Note(p, __builtin_return_address(0));
  return p;
}

void* aligned_alloc(size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  Note(p, __builtin_return_address(0));
  return p;
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  Note(p, __builtin_return_address(0));
  *out = p;
  return 0;
}

}  // extern "C"

// LLVM, compiling the driver's shaders, allocates through operator new: the
// caller that counts is the one of operator new, not operator new itself.
// (Its delete is the default one, which frees through free above.)
namespace {

void* NewBlock(size_t size, const void* caller) {
  void* p = __libc_malloc(size ? size : 1);
  Note(p, caller);
  return p;
}

}  // namespace

void* operator new(size_t size) {
  void* p = NewBlock(size, __builtin_return_address(0));
  if (!p) throw std::bad_alloc();
  return p;
}

void* operator new[](size_t size) {
  void* p = NewBlock(size, __builtin_return_address(0));
  if (!p) throw std::bad_alloc();
  return p;
}

void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewBlock(size, __builtin_return_address(0)); }

void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return NewBlock(size, __builtin_return_address(0));
}

driver_blocks::Live driver_blocks::Blocks() {
  Live live;
  Locked lock;
  for (const Block& b : gBlocks)
    if (b.Pointer && b.Size >= kLarge) live.Kb += long(b.Size / 1024), ++live.Count;
  live.AllKb = long(gLiveBytes / 1024);
  live.AllCount = long(gLive);
  live.Complete = !gOverflowed;
  return live;
}

#else

driver_blocks::Live driver_blocks::Blocks() { return {}; }

#endif
