// The core's large memory blocks (see plat_memory.h).
#include "core/plat_memory.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>

void *plat_mmap(size_t size)
{
    // A zero size is refused before any system call on both platforms.
    if (size == 0)
        return nullptr;
    // Committed pages of a fresh reservation read as zero.
    return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

// MEM_RELEASE frees the whole reservation, so the size is not needed here.
void plat_munmap(void *block, size_t)
{
    if (block)
        VirtualFree(block, 0, MEM_RELEASE);
}

#else
#include <sys/mman.h>

void *plat_mmap(size_t size)
{
    if (size == 0)
        return nullptr;
    void *block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void plat_munmap(void *block, size_t size)
{
    if (block)
        munmap(block, size);
}

#endif

void *plat_mremap(void *block, size_t old_size, size_t new_size)
{
    // The new block is taken first, so on failure the old one is untouched. A null block makes
    // this a plain allocation.
    void *moved = plat_mmap(new_size);
    if (!moved)
        return nullptr;
    if (block)
        memcpy(moved, block, old_size < new_size ? old_size : new_size);
    plat_munmap(block, old_size);
    return moved;
}
