// Preloaded into a program on liborvane: moves to ORVANE_TEST_CHDIR once the
// libraries are loaded and before main(), as a program that changes
// directory before it initialises the application does.
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void MoveAway(void) {
  const char* to = getenv("ORVANE_TEST_CHDIR");
  if (to && chdir(to) != 0) _exit(99);
}
