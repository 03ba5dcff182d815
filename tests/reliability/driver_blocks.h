// The GL driver's blocks in the heap. llvmpipe keeps a window's depth buffer
// there and, beside it, buffers at sizes the window had earlier (its first
// size, a maximised one); which of these it still holds depends on the order
// of the resizes, which input coalescing varies from pass to pass. A few
// full-screen buffers of 8 MB each at 1920x1080, they swamp a leak's
// kilobytes in the heap in use, and are counted here to be set apart. Their
// number stays small: textures or buffers leaked through GL would raise it.
//
// Its small blocks are its caches: a compiled variant of the fixed-function
// shaders for each combination of switches it meets (tens of kB each), kept
// up to a count and then evicted, so that which of them are live at a given
// moment varies too (measured with heaptrack: all of the last pass's growth
// outside the large blocks was allocated from the driver's own code, under
// RenderFrame's GL calls). They are tallied as well, so that what is left of
// the heap is the program's, its toolkit's and the X libraries'.
#pragma once

namespace driver_blocks {

struct Live {
  long Kb = 0;  // blocks of 256 kB or more
  int Count = 0;
  long AllKb = 0;  // of every size
  long AllCount = 0;
  bool Complete = true;  // false once more blocks were live than the table holds
};

// Blocks that the GL driver's own code allocated and has not freed; none
// under a sanitizer, whose allocator is its own.
Live Blocks();

}  // namespace driver_blocks
