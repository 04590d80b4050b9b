// The 68000 code-patch table and its dispatcher; see patches.h.
#include "core/patches.h"

#include <cstdio>
#include <cstdlib>

m68k_patch_t patches[M68K_PATCH_LIMIT];
int patch_count;
uint32_t zelk_m68k_patch_low;
uint32_t zelk_m68k_patch_span;
uint32_t (*zelk_m68k_patch_hook)(m68k_context_t *, uint32_t);

// This reads patches[0], so it needs at least one entry; m68k_patch_add calls it only after adding
// one. A single patch at 0x2000 gives low 0x2000 and span 1.
static void recompute_window(void)
{
    uint32_t low = patches[0].address, high = patches[0].address;
    for (int i = 1; i < patch_count; i++) {
        if (patches[i].address < low)
            low = patches[i].address;
        if (patches[i].address > high)
            high = patches[i].address;
    }
    zelk_m68k_patch_low = low;
    zelk_m68k_patch_span = high - low + 1;
}

void m68k_patch_add(uint32_t address, m68k_patch_handler_t handler)
{
    int i = 0;
    // The search is linear over the table. A repeated address keeps its slot and count, and only
    // its handler changes.
    while (i < patch_count && patches[i].address != address)
        i++;
    if (i == patch_count) {
        if (patch_count == M68K_PATCH_LIMIT) {
            fprintf(stderr, "too many patches\n");
            exit(1);
        }
        patches[i].address = address;
        patch_count++;
    }
    patches[i].handler = handler;
    recompute_window();
    // Last, so the run loop never sees the hook with a stale window.
    zelk_m68k_patch_hook = run_patch;
}

// The window also covers addresses between patches. Such a pc comes back unchanged, so the run
// loop executes its instruction as usual; the first matching entry wins.
uint32_t run_patch(m68k_context_t *context, uint32_t address)
{
    for (int i = 0; i < patch_count; i++)
        if (patches[i].address == address)
            return patches[i].handler(context, address);
    return address;
}
