// The DREQ FIFO and the SH2 DMA channel 0 that drains it; see dreq.h.
#include "console/stand_in/dreq.h"
#include "console/stand_in/bus_sh2.h"
#include "core/hooks.h"
#include "console/stand_in/stand_in.h"
#include "console/stand_in/x32_sysregs.h"

#include <cstring>

// A transfer length of 0 is taken as 65536 words.
static constexpr uint32_t LENGTH_UNLIMITED = 0x10000;   // a length of 0 counts 65536 words
static constexpr uint32_t CHCR_SIZE_MASK = 0x0C00, CHCR_SIZE_WORD = 0x0400;
static constexpr uint32_t CHCR_DEST_MASK = 0xC000, CHCR_DEST_INC = 0x4000, CHCR_DEST_DEC = 0x8000;
// DMAOR flag bits; either one being set keeps channel 0 from moving words.
static constexpr uint32_t DMAOR_STOP = 0x0006;          // NMI flag, address error flag
static constexpr uint32_t COUNT_MASK = 0xFFFFFF;

uint32_t sh2_peri_get32(int sh2, uint32_t address)
{
    // The offset is rounded down to a 4-byte boundary within the block and read high byte first.
    const uint8_t *p = &machine.sh2_peri[sh2][(address - SH2_PERI_BASE) & (MACHINE_SH2_PERI_SIZE - 4)];
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

void sh2_peri_set32(int sh2, uint32_t address, uint32_t value)
{
    uint8_t *p = &machine.sh2_peri[sh2][(address - SH2_PERI_BASE) & (MACHINE_SH2_PERI_SIZE - 4)];
    p[0] = (uint8_t)(value >> 24);
    p[1] = (uint8_t)(value >> 16);
    p[2] = (uint8_t)(value >> 8);
    p[3] = (uint8_t)value;
}

void dreq_start(uint32_t length)
{
    // Starting empties the FIFO, so words left over from an earlier transfer are discarded.
    machine.dreq.remaining = length ? length : LENGTH_UNLIMITED;
    machine.dreq.count = 0;
}

void dreq_stop(void)
{
    // Further pushes are dropped, while words already queued stay for the channel.
    machine.dreq.remaining = 0;
}

static uint16_t take_word(void)
{
    machine_dreq_t *d = &machine.dreq;
    uint16_t word = d->fifo[0];
    d->count--;
    // The remaining words shift down so fifo[0] is always the oldest.
    memmove(d->fifo, d->fifo + 1, d->count * sizeof d->fifo[0]);
    return word;
}

uint32_t dreq_pop(void)
{
    // Popping an empty FIFO gives 0 and leaves count at 0.
    return machine.dreq.count ? take_word() : 0;
}

void dreq_push(uint16_t word)
{
    machine_dreq_t *d = &machine.dreq;
    // A word is dropped when no transfer is running or the FIFO is full; a dropped word does not
    // count down remaining.
    if (d->remaining == 0 || d->count >= MACHINE_DREQ_FIFO_WORDS)
        return;
    d->fifo[d->count++] = word;
    // Once the last expected word arrives, 68S is cleared in the DREQ control register.
    if (--d->remaining == 0)
        machine.sys_regs[X32_SYS_DREQ_CONTROL / 2] &= (uint16_t)~X32_DREQ_68S;
    dreq_run();
}

static int channel_ready(int sh2)
{
    uint32_t chcr = sh2_peri_get32(sh2, SH2_CHCR0);
    uint32_t dmaor = sh2_peri_get32(sh2, SH2_DMAOR);
    // The channel runs only with DE set, TE clear, word size, DME set, neither stop flag set, and
    // a source of the FIFO address, with or without cache-through.
    if (!(chcr & SH2_CHCR_DE) || (chcr & SH2_CHCR_TE) || (chcr & CHCR_SIZE_MASK) != CHCR_SIZE_WORD)
        return 0;
    if (!(dmaor & SH2_DMAOR_DME) || (dmaor & DMAOR_STOP))
        return 0;
    return (sh2_peri_get32(sh2, SH2_SAR0) & ~SH2_CACHE_THROUGH) == SH2_FIFO_ADDRESS;
}

static void move_word(int sh2)
{
    uint32_t destination = sh2_peri_get32(sh2, SH2_DAR0);
    uint16_t word = take_word();
    // sh2_poke16 bypasses the access hook but keeps register side effects, and the DREQ hook
    // reports the word separately.
    sh2_poke16(sh2, destination, word);
    if (zelk_dreq_write_hook)
        zelk_dreq_write_hook((uint32_t)sh2, destination, word);
    uint32_t chcr = sh2_peri_get32(sh2, SH2_CHCR0);
    if ((chcr & CHCR_DEST_MASK) == CHCR_DEST_INC)
        destination += 2;
    else if ((chcr & CHCR_DEST_MASK) == CHCR_DEST_DEC)
        destination -= 2;
    sh2_peri_set32(sh2, SH2_DAR0, destination);
    // TCR counts in 24 bits; going from 1 to 0 sets TE, which makes channel_ready refuse further
    // words.
    uint32_t count = (sh2_peri_get32(sh2, SH2_TCR0) - 1) & COUNT_MASK;
    sh2_peri_set32(sh2, SH2_TCR0, count);
    if (count == 0)
        sh2_peri_set32(sh2, SH2_CHCR0, chcr | SH2_CHCR_TE);
}

void dreq_run(void)
{
    // The master is served first and drains every word it can before the slave gets any.
    for (int sh2 = 0; sh2 < 2; sh2++)
        while (machine.dreq.count && channel_ready(sh2))
            move_word(sh2);
}
