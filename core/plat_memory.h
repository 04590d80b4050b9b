// The core's large memory blocks: zeroed, readable and writable memory taken
// straight from the system's virtual memory (VirtualAlloc on Windows,
// anonymous mmap elsewhere), never from the C heap, so a block starts as
// zeroes whatever ran before it and goes back to the system whole.
//
// Example: plat_mremap(block, 0x1000, 0x3000) gives a new zeroed 0x3000-byte
// block holding the old block's 0x1000 bytes at its start; the old block is
// released. Growing or shrinking, the smaller of the two sizes is copied.
#pragma once
#include <cstddef>

// A new zeroed block of size bytes; null when size is 0 or the system has no
// room.
void *plat_mmap(size_t size);
// A new block of new_size bytes holding the first min(old_size, new_size)
// bytes of block, the rest zero; block (of old_size bytes) is released. On
// failure null, and block stays as it was.
void *plat_mremap(void *block, size_t old_size, size_t new_size);
// Releases a block from plat_mmap or plat_mremap; null is ignored.
void plat_munmap(void *block, size_t size);
