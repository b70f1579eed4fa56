#pragma once
// The process heap.
// Stands in for: HeapCompact on the process heap.
// Not here: allocation itself (the C and C++ allocators).

namespace platform {

// Makes every thread allocate from the process's one heap; called before the program starts its
// threads (a thread's heap of its own is made at its first allocation). A heap of a thread's own
// gives back the pages freed at its top only past the trim threshold, which is kept high for the
// software GL driver: the load walk's picture decoders each kept their freed pixels resident for
// good (12 MB in the lobby), where the one heap is trimmed at the walk's end.
void ShareOneHeap();

// Gives the free pages the heap holds back to the system, so that buffers freed after a burst of
// work (the decoded pictures of the loading walk) stop counting as the process's memory.
void ReleaseFreeHeapMemory();

}  // namespace platform
