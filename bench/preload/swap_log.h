/* The swap log: a small file the preload maps and fills, one time stamp per
 * buffer swap, so that a reader in another process (the harness, orvane-xtest)
 * can see when frames reached the screen without touching the program.
 *
 * One writer (the program's GUI thread); the count is stored with release
 * order after the stamp it covers, so a reader that loads the count with
 * acquire order may read every stamp below it that is still in the ring.
 */
#ifndef ORVANE_BENCH_SWAP_LOG_H
#define ORVANE_BENCH_SWAP_LOG_H

#include <stdint.h>

#define SWAP_LOG_MAGIC 0x676f6c7061777376ULL /* "vswaplog" */
#define SWAP_LOG_CAPACITY 65536              /* stamps kept; a power of two */

struct swap_log {
  uint64_t magic;
  uint64_t count;                /* swaps returned so far, every window */
  int64_t ns[SWAP_LOG_CAPACITY]; /* CLOCK_MONOTONIC when swap i returned, at i % capacity */
};

#endif
