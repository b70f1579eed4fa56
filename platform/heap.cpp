// The process heap, over glibc's mallopt and malloc_trim.

#include "platform/heap.h"

#include <malloc.h>

namespace platform {

void ShareOneHeap()
{
    ::mallopt(M_ARENA_MAX, 1);
}

void ReleaseFreeHeapMemory()
{
    ::malloc_trim(0);
}

}  // namespace platform
