// The 68000's decimal arithmetic: ABCD, SBCD (register and -(Ay),-(Ax)
// forms) and NBCD. Besides X, C and Z (cleared by a non-zero result only),
// the processor leaves N as the result's top bit and V as the change the
// decimal correction made to it; both follow from the binary sum and the
// correction, as below.
//
// Example: 0x45 + 0x38 with X clear: binary 0x7D, low digit above 9, so 6 is
// added: 0x83, no carry, N set, V set (the correction turned bit 7 on).
#include "console/m68k/m68k_ea.h"

static uint32_t bcd_add(m68k_cpu_t *c, uint32_t d, uint32_t s)
{
    uint32_t x = flag(c, SR_X);
    uint32_t bin = d + s + x;
    uint32_t half = ((s & d) | (~bin & s) | (~bin & d)) & 0x88;
    uint32_t dec = (((bin + 0x66) ^ bin) & 0x110) >> 1;
    uint32_t carries = half | dec;
    uint32_t r = bin + carries - (carries >> 2);
    uint32_t cy = ((half | (bin & ~r)) >> 7) & 1;
    uint16_t f = (uint16_t)(c->sr & ~(SR_X | SR_N | SR_V | SR_C));
    if (cy) f |= SR_X | SR_C;
    if ((~bin & r) & 0x80) f |= SR_V;
    if (r & 0x80) f |= SR_N;
    if (r & 0xFF) f &= (uint16_t)~SR_Z;
    c->sr = f;
    return r & 0xFF;
}

static uint32_t bcd_sub(m68k_cpu_t *c, uint32_t d, uint32_t s)
{
    uint32_t x = flag(c, SR_X);
    uint32_t bin = d - s - x;
    uint32_t borrows = ((~d & s) | (bin & ~d) | (bin & s)) & 0x88;
    uint32_t r = bin - (borrows - (borrows >> 2));
    uint32_t cy = ((borrows | (~bin & r)) >> 7) & 1;
    uint16_t f = (uint16_t)(c->sr & ~(SR_X | SR_N | SR_V | SR_C));
    if (cy) f |= SR_X | SR_C;
    if ((bin & ~r) & 0x80) f |= SR_V;
    if (r & 0x80) f |= SR_N;
    if (r & 0xFF) f &= (uint16_t)~SR_Z;
    c->sr = f;
    return r & 0xFF;
}

template <int SUB> static void op_bcd(m68k_cpu_t *c, uint32_t op)
{
    if (!(op & 8)) {
        uint32_t *dx = &dreg(c, op >> 9);
        uint32_t s = dreg(c, op) & 0xFF;
        uint32_t r = SUB ? bcd_sub(c, *dx & 0xFF, s) : bcd_add(c, *dx & 0xFF, s);
        sz_set<1>(dx, r);
        prefetch(c);
        idle(c, 2);
        return;
    }
    uint32_t as = ea_address<1>(c, 4, op);
    uint32_t s = mem_read<1>(c, as);
    uint32_t ad = ea_address<1>(c, 4, op >> 9, 0);
    uint32_t d = mem_read<1>(c, ad);
    uint32_t r = SUB ? bcd_sub(c, d, s) : bcd_add(c, d, s);
    prefetch(c);
    mem_write<1>(c, ad, r);
}

static void op_nbcd(m68k_cpu_t *c, uint32_t op)
{
    uint32_t mode = (op >> 3) & 7;
    if (mode == 0) {
        uint32_t *dn = &dreg(c, op);
        sz_set<1>(dn, bcd_sub(c, 0, *dn & 0xFF));
        prefetch(c);
        idle(c, 2);
        return;
    }
    uint32_t a = ea_address<1>(c, mode, op);
    uint32_t v = mem_read<1>(c, a);
    uint32_t r = bcd_sub(c, 0, v);
    prefetch(c);
    mem_write<1>(c, a, r);
}

m68k_op_t m68k_decode_bcd(uint32_t op)
{
    if ((op & 0xF1F0) == 0xC100)
        return op_bcd<0>;
    if ((op & 0xF1F0) == 0x8100)
        return op_bcd<1>;
    if ((op & 0xFFC0) == 0x4800)
        return ea_ok(op >> 3, op, EA_DATA_ALT) ? op_nbcd : nullptr;
    return nullptr;
}
