// Packs and unpacks the processor's 160-byte context; see sh2_state.h.
#include "console/sh2/sh2_state.h"

#include <cstring>

#include "console/sh2/sh2.h"
#include "console/sh2/sh2_memory.h"

namespace {

// Each field's offset comes after the 64 bytes of R0-R15, which take 4 bytes each at 4*i. The
// one-byte flags fill 96-99, so the 8-byte cycle count starts on a 4-byte boundary at 100.
constexpr int OFF_PC = 64;
constexpr int OFF_PR = 68;
constexpr int OFF_GBR = 72;
constexpr int OFF_VBR = 76;
constexpr int OFF_MACH = 80;
constexpr int OFF_MACL = 84;
constexpr int OFF_SR = 88;
constexpr int OFF_SLOT_TARGET = 92;
constexpr int OFF_SLEEPING = 96;
constexpr int OFF_IRQ_HOLD = 97;
constexpr int OFF_ADDRESS_ERROR = 98;
constexpr int OFF_LAYOUT = 99;
constexpr int OFF_CYCLES = 100;
constexpr uint8_t LAYOUT = 1;

// Stores least significant byte first, so 0x06000140 becomes 40 01 00 06.
void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}
// Reassembles the four bytes put32 wrote, first byte lowest.
uint32_t get32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

} // namespace

void sh2_state_pack(const sh2_t *s, uint8_t out[SH2_STATE_BYTES])
{
    // Zeroing first leaves bytes 108-159 zero, so two equal contexts always pack to equal bytes.
    std::memset(out, 0, SH2_STATE_BYTES);
    for (int i = 0; i < 16; i++)
        put32(out + 4 * i, s->r[i]);
    put32(out + OFF_PC, s->pc);
    put32(out + OFF_PR, s->pr);
    put32(out + OFF_GBR, s->gbr);
    put32(out + OFF_VBR, s->vbr);
    put32(out + OFF_MACH, s->mach);
    put32(out + OFF_MACL, s->macl);
    // Only SR_MASK bits are stored, and unpack masks again, so stray bits never survive a round
    // trip.
    put32(out + OFF_SR, s->sr & SH2_SR_MASK);
    put32(out + OFF_SLOT_TARGET, s->slot_target);
    // Each flag is reduced to 0 or 1, which are the only values sh2_state_unpack accepts.
    out[OFF_SLEEPING] = (uint8_t)(s->sleeping != 0);
    out[OFF_IRQ_HOLD] = (uint8_t)(s->irq_hold != 0);
    out[OFF_ADDRESS_ERROR] = (uint8_t)(s->pending_address_error != 0);
    out[OFF_LAYOUT] = LAYOUT;
    // The 64-bit count is split low half first, matching the little-endian layout of every other
    // field.
    put32(out + OFF_CYCLES, (uint32_t)s->total_cycles);
    put32(out + OFF_CYCLES + 4, (uint32_t)(s->total_cycles >> 32));
}

int sh2_state_unpack(sh2_t *s, const uint8_t in[SH2_STATE_BYTES])
{
    // Every check runs before any field is written, so a rejected block leaves the processor
    // exactly as it was.
    if (in[OFF_LAYOUT] != LAYOUT || in[OFF_SLEEPING] > 1 || in[OFF_IRQ_HOLD] > 1 || in[OFF_ADDRESS_ERROR] > 1)
        return 0;
    for (int i = 0; i < 16; i++)
        s->r[i] = get32(in + 4 * i);
    s->pc = get32(in + OFF_PC);
    s->pr = get32(in + OFF_PR);
    s->gbr = get32(in + OFF_GBR);
    s->vbr = get32(in + OFF_VBR);
    s->mach = get32(in + OFF_MACH);
    s->macl = get32(in + OFF_MACL);
    s->sr = get32(in + OFF_SR) & SH2_SR_MASK;
    s->slot_target = get32(in + OFF_SLOT_TARGET);
    // The processor always resumes outside a delay slot, whatever slot_target held.
    s->in_slot = 0;
    sh2_forget_lines(s); // the cache is unpacked afresh beside this
    s->sleeping = in[OFF_SLEEPING];
    s->irq_hold = in[OFF_IRQ_HOLD];
    s->pending_address_error = in[OFF_ADDRESS_ERROR];
    // The two halves are rejoined low first, undoing the split made by sh2_state_pack.
    s->total_cycles = (uint64_t)get32(in + OFF_CYCLES) | (uint64_t)get32(in + OFF_CYCLES + 4) << 32;
    return 1;
}
