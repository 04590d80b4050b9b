// The SH7604's bus state controller registers, SBYCR and the user break
// controller, kept and read back (see sh2_bsc.h).
#include "console/sh2/sh2_bsc.h"
#include <cstring>

constexpr uint32_t BSC_BASE = 0x1E0;
static const uint16_t bsc_reset_values[SH2_BSC_REGS] = {0x03F0, 0x00FC, 0xAAFF, 0, 0, 0, 0};

void sh2_bsc_reset(sh2_bsc_t *b, int id)
{
    std::memset(b, 0, sizeof *b);
    std::memcpy(b->reg, bsc_reset_values, sizeof b->reg);
    if (id) b->reg[0] |= SH2_BCR1_MASTER;
}

static int bsc_index(uint32_t offset)
{
    if (offset < BSC_BASE) return -1;
    const uint32_t i = (offset - BSC_BASE) / 4;
    return i < (uint32_t)SH2_BSC_REGS ? (int)i : -1;
}

uint32_t sh2_bsc_read32(const sh2_bsc_t *b, uint32_t offset)
{
    const int i = bsc_index(offset & ~3u);
    return i < 0 ? 0 : b->reg[i];
}

void sh2_bsc_write32(sh2_bsc_t *b, uint32_t offset, uint32_t value)
{
    const int i = bsc_index(offset & ~3u);
    if (i < 0 || (value & 0xFFFF0000u) != SH2_BSC_KEY) return;
    // BCR1's top bit shows which processor this is and cannot be written.
    const uint16_t keep = i == 0 ? SH2_BCR1_MASTER : 0;
    b->reg[i] = (uint16_t)((b->reg[i] & keep) | (value & 0xFFFF & ~keep));
}
