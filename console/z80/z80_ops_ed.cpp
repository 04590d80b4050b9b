// The Z80's ED page apart from the block instructions: I/O through (C), the
// 16-bit ADC and SBC, loads of register pairs through (nn), NEG, RETN/RETI,
// IM, the I and R transfers, RLD and RRD. Opcodes 00-3F, 80-9F, C0-FF and
// the unused holes of 40-7F and A0-BF do nothing for 8 T-states; the holes
// of 40-7F repeat their neighbours (44 is NEG also at 4C ... 7C, 45 RETN at
// 55 5D 65 6D 75 7D, the IM modes as 0 0 1 2 in each half of the column).
// ED 70 reads the port for the flags only; ED 71 writes 0 (NMOS).
//
// Returned T-states include the ED prefix's 4. Example: ADC HL,DE with
// HL 0x7FFF, DE 0x0001 and carry clear gives 0x8000, F = S|H|V|(bits 5 and 3
// of 0x80) = 0x94, and 15 T-states.
#include "console/z80/z80_internal.h"

namespace {

constexpr int undefined_cost = 8;

uint16_t *pair(z80 *c, int p)
{
    switch (p) {
    case 0: return &c->bc;
    case 1: return &c->de;
    case 2: return &c->hl;
    default: return &c->sp;
    }
}

void adc_sbc16(z80 *c, bool subtract, uint16_t v)
{
    uint32_t a = c->hl, carry = c->f & Z80_FLAG_C;
    uint32_t r = subtract ? a - v - carry : a + v + carry;
    uint32_t overflow = subtract ? (a ^ v) & (a ^ r) : ~(a ^ v) & (a ^ r);
    c->wz = (uint16_t)(a + 1);
    c->hl = (uint16_t)r;
    z80_set_f(c, (uint8_t)(((r >> 8) & (Z80_FLAG_S | Z80_FLAG_Y | Z80_FLAG_X)) |
                           ((r & 0xFFFF) ? 0 : Z80_FLAG_Z) | (((a ^ v ^ r) >> 8) & Z80_FLAG_H) |
                           ((overflow >> 13) & Z80_FLAG_PV) | (subtract ? Z80_FLAG_N : 0) |
                           ((r >> 16) & Z80_FLAG_C)));
}

int port_op(z80 *c, int y, int z)
{
    c->wz = (uint16_t)(c->bc + 1);
    if (z == 1) {
        uint8_t v = y == Z80_REG_HL_MEM ? 0 : z80_get_reg(c, y, &c->hl);
        c->bus.out(c->bus.user, c->bc, v);
        return 12;
    }
    uint8_t v = c->bus.in(c->bus.user, c->bc);
    if (y != Z80_REG_HL_MEM)
        z80_set_reg(c, y, &c->hl, v);
    z80_set_f(c, (uint8_t)((c->f & Z80_FLAG_C) | z80_flags.sz53p[v]));
    return 12;
}

// LD A,I and LD A,R: P/V shows IFF2.
void load_a_special(z80 *c, uint8_t v)
{
    c->a = v;
    z80_set_f(c, (uint8_t)((c->f & Z80_FLAG_C) | z80_flags.sz53[v] | (c->iff2 ? Z80_FLAG_PV : 0)));
    c->p = 1;
}

// RRD and RLD rotate the nibbles of A's low half and (HL).
void rotate_digit(z80 *c, bool left)
{
    uint8_t m = z80_read(c, c->hl), a = c->a;
    if (left) {
        z80_write(c, c->hl, (uint8_t)((m << 4) | (a & 0x0F)));
        c->a = (uint8_t)((a & 0xF0) | (m >> 4));
    } else {
        z80_write(c, c->hl, (uint8_t)((a << 4) | (m >> 4)));
        c->a = (uint8_t)((a & 0xF0) | (m & 0x0F));
    }
    c->wz = (uint16_t)(c->hl + 1);
    z80_set_f(c, (uint8_t)((c->f & Z80_FLAG_C) | z80_flags.sz53p[c->a]));
}

int column7(z80 *c, int y)
{
    switch (y) {
    case 0: c->i = c->a; return 9;
    case 1: c->r = c->a; return 9;
    case 2: load_a_special(c, c->i); return 9;
    case 3: load_a_special(c, c->r); return 9;
    case 4: rotate_digit(c, false); return 18;
    case 5: rotate_digit(c, true); return 18;
    default: return undefined_cost;
    }
}

int page_x1(z80 *c, uint8_t op)
{
    static constexpr uint8_t im_mode[8] = {0, 0, 1, 2, 0, 0, 1, 2};
    int y = (op >> 3) & 7, z = op & 7;
    switch (z) {
    case 0: case 1: return port_op(c, y, z);
    case 2: adc_sbc16(c, !(y & 1), *pair(c, y >> 1)); return 15;
    case 3: {
        uint16_t a = z80_fetch16(c);
        if (y & 1)
            *pair(c, y >> 1) = z80_read16(c, a);
        else
            z80_write16(c, a, *pair(c, y >> 1));
        c->wz = (uint16_t)(a + 1);
        return 20;
    }
    case 4: {
        uint8_t v = c->a;
        c->a = 0;
        z80_alu(c, 2, v);
        return 8;
    }
    case 5:
        // RETN and RETI alike restore IFF1 from IFF2.
        c->pc = c->wz = z80_pop(c);
        c->iff1 = c->iff2;
        return 14;
    case 6: c->im = im_mode[y]; return 8;
    default: return column7(c, y);
    }
}

}  // namespace

int z80_exec_ed(z80 *c, uint8_t op)
{
    if ((op & 0xC0) == 0x40)
        return page_x1(c, op);
    if ((op & 0xE4) == 0xA0)
        return z80_exec_block(c, op);
    return undefined_cost;
}
