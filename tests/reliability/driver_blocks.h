// The GL driver's large blocks in the heap. llvmpipe keeps a window's depth
// buffer there and, beside it, buffers at sizes the window had earlier (its
// first size, a maximised one); which of these it still holds depends on the
// order of the resizes, which input coalescing varies from pass to pass. A
// few full-screen buffers of 8 MB each at 1920x1080, they swamp a leak's
// kilobytes in the heap in use, and are counted here to be set apart. Their
// number stays small: textures or buffers leaked through GL would raise it.
#pragma once

namespace driver_blocks {

struct Live {
  long Kb = 0;
  int Count = 0;
};

// Blocks of 256 kB or more that the GL driver's own code allocated and has
// not freed; none under a sanitizer, whose allocator is its own.
Live Blocks();

}  // namespace driver_blocks
