#include "app/heap.h"

#include <malloc.h>

namespace app {

// The browser's heap only grows and has no such tuning: there both do nothing.
void KeepLargeBlocksApart() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

void GiveBackFreedHeap() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace app
