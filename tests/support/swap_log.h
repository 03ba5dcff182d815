/* The swap log: a small file that swap_log_preload.c maps and fills, one time
 * stamp per buffer swap, so that a reader in another process (a test, the
 * bench's harness and orvane-xtest) can count the frames a program shows and
 * tell when they reached the screen without touching the program.
 *
 * One writer (the program's GUI thread); the count is stored with release
 * order after the stamp it covers, so a reader that loads the count with
 * acquire order may read every stamp below it that is still in the ring.
 *
 * The readers below are for C and C++ alike. A reader that wants the log
 * mapped before the program's first swap creates it (swap_log_create): the
 * preload then maps the same file and never shrinks it.
 */
#ifndef ORVANE_SWAP_LOG_H
#define ORVANE_SWAP_LOG_H

#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#define SWAP_LOG_MAGIC 0x676f6c7061777376ULL /* "vswaplog" */
#define SWAP_LOG_CAPACITY 65536              /* stamps kept; a power of two */

struct swap_log {
  uint64_t magic;
  uint64_t count;                /* swaps returned so far, every window */
  int64_t ns[SWAP_LOG_CAPACITY]; /* CLOCK_MONOTONIC when swap i returned, at i % capacity */
};

/* Opens path (creating it) and makes it a log's size; -1 on failure. */
static inline int swap_log_open_sized(const char* path, int flags) {
  int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | flags, 0600);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 ||
      (st.st_size < (off_t)sizeof(struct swap_log) && ftruncate(fd, sizeof(struct swap_log)) != 0)) {
    close(fd);
    return -1;
  }
  return fd;
}

/* A new, empty log at path, mapped for reading; NULL on failure. */
static inline const struct swap_log* swap_log_create(const char* path) {
  int fd = swap_log_open_sized(path, O_TRUNC);
  if (fd < 0) return NULL;
  void* p = mmap(NULL, sizeof(struct swap_log), PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  return p == MAP_FAILED ? NULL : (const struct swap_log*)p;
}

/* The log a program has written at path, mapped for reading; NULL when there
 * is none. */
static inline const struct swap_log* swap_log_open(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return NULL;
  struct stat st;
  void* p = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size >= (off_t)sizeof(struct swap_log))
    p = mmap(NULL, sizeof(struct swap_log), PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) return NULL;
  const struct swap_log* log = (const struct swap_log*)p;
  if (__atomic_load_n(&log->magic, __ATOMIC_ACQUIRE) != SWAP_LOG_MAGIC) {
    munmap(p, sizeof(struct swap_log));
    return NULL;
  }
  return log;
}

static inline uint64_t swap_log_count(const struct swap_log* log) {
  return __atomic_load_n(&log->count, __ATOMIC_ACQUIRE);
}

/* When swap i returned; valid while i is below the count and within the
 * last SWAP_LOG_CAPACITY swaps. */
static inline int64_t swap_log_stamp(const struct swap_log* log, uint64_t i) { return log->ns[i % SWAP_LOG_CAPACITY]; }

/* The count in the file at path, read once without mapping it: 0 when there
 * is no log there yet. */
static inline uint64_t swap_log_read_count(const char* path) {
  uint64_t n = 0;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  if (pread(fd, &n, sizeof n, offsetof(struct swap_log, count)) != (ssize_t)sizeof n) n = 0;
  close(fd);
  return n;
}

#endif
