// The Z80's CB page (rotates and shifts, BIT, RES, SET) and its indexed form
// DD CB d op / FD CB d op. In the indexed form the displacement comes before
// the opcode and neither is an M1 fetch (R counts only DD and CB), every
// opcode works on (IX+d), and the rotate, RES and SET forms whose register
// field is not 6 also copy the result into that register (the real B C D E
// H L A, never an index half). SLL (CB 30-37) shifts left and sets bit 0.
//
// Bits 5 and 3 of BIT come from the tested byte for a register, from
// MEMPTR's high byte for (HL), and from the high byte of IX+d for the
// indexed form. Example: BIT 0,(HL) with WZ 0x2800 and (HL) = 0x01 gives
// F = H | X (0x18) plus the old carry.
#include "console/z80/z80_internal.h"

namespace {

uint8_t rotate(z80 *c, int y, uint8_t v)
{
    uint8_t r, carry;
    switch (y) {
    case 0: carry = v >> 7; r = (uint8_t)((v << 1) | carry); break;                 // RLC
    case 1: carry = v & 1; r = (uint8_t)((v >> 1) | (carry << 7)); break;           // RRC
    case 2: carry = v >> 7; r = (uint8_t)((v << 1) | (c->f & Z80_FLAG_C)); break;   // RL
    case 3: carry = v & 1; r = (uint8_t)((v >> 1) | ((c->f & Z80_FLAG_C) << 7)); break;  // RR
    case 4: carry = v >> 7; r = (uint8_t)(v << 1); break;                           // SLA
    case 5: carry = v & 1; r = (uint8_t)((v >> 1) | (v & 0x80)); break;             // SRA
    case 6: carry = v >> 7; r = (uint8_t)((v << 1) | 1); break;                     // SLL
    default: carry = v & 1; r = (uint8_t)(v >> 1); break;                           // SRL
    }
    z80_set_f(c, (uint8_t)(z80_flags.sz53p[r] | carry));
    return r;
}

// x = 0 rotate, 2 RES, 3 SET.
uint8_t modify(z80 *c, int x, int y, uint8_t v)
{
    if (x == 0)
        return rotate(c, y, v);
    if (x == 2)
        return (uint8_t)(v & ~(1 << y));
    return (uint8_t)(v | (1 << y));
}

void bit_test(z80 *c, int y, uint8_t v, uint8_t undocumented)
{
    uint8_t m = (uint8_t)(v & (1 << y));
    z80_set_f(c, (uint8_t)((c->f & Z80_FLAG_C) | Z80_FLAG_H |
                           (m ? (m & Z80_FLAG_S) : (Z80_FLAG_Z | Z80_FLAG_PV)) |
                           (undocumented & (Z80_FLAG_Y | Z80_FLAG_X))));
}

}  // namespace

int z80_exec_cb(z80 *c, uint8_t op)
{
    int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    if (z == Z80_REG_HL_MEM) {
        uint8_t v = z80_read(c, c->hl);
        if (x == 1) {
            bit_test(c, y, v, (uint8_t)(c->wz >> 8));
            return 12;
        }
        z80_write(c, c->hl, modify(c, x, y, v));
        return 15;
    }
    uint8_t v = z80_get_reg(c, z, &c->hl);
    if (x == 1)
        bit_test(c, y, v, v);
    else
        z80_set_reg(c, z, &c->hl, modify(c, x, y, v));
    return 8;
}

int z80_exec_index_cb(z80 *c, uint16_t index)
{
    uint16_t a = (uint16_t)(index + (int8_t)z80_fetch(c));
    uint8_t op = z80_fetch(c);
    int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    c->wz = a;
    uint8_t v = z80_read(c, a);
    if (x == 1) {
        bit_test(c, y, v, (uint8_t)(a >> 8));
        return 16;
    }
    uint8_t r = modify(c, x, y, v);
    z80_write(c, a, r);
    if (z != Z80_REG_HL_MEM)
        z80_set_reg(c, z, &c->hl, r);
    return 19;
}
