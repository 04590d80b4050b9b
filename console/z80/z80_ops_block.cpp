// The Z80's block instructions (ED A0-A3, A8-AB, B0-B3, B8-BB): LDI/LDD,
// CPI/CPD, INI/IND, OUTI/OUTD and their repeating forms, with the flags the
// chip leaves in bits 5 and 3 and, for the I/O forms, in H, N and P/V.
//
// Rules (NMOS Z80, measured on the chip):
// - LDI: n = A + the byte moved; bit 5 = bit 1 of n, bit 3 = bit 3 of n;
//   P/V = BC != 0 after the decrement.
// - CPI: n = A - byte - H; bits 5 and 3 from n as above; MEMPTR counts with HL.
// - INI/OUTI: k = byte + (C+1 for INI, C-1 for IND, L after the step for
//   OUTI/OUTD); H = C = k > 255; N = bit 7 of the byte; P/V = parity of
//   (k & 7) ^ B; S, Z, bits 5 and 3 from B after its decrement.
// - A repeating form that goes round again moves PC back to the instruction
//   (21 T-states instead of 16), sets MEMPTR to PC + 1 and takes bits 5 and 3
//   from PC's high byte; the I/O forms then also rework H and P/V from B.
//
// Example: LDIR at 0x8000 with BC 2 and A 0 copying 0x0A leaves BC 1,
// PC 0x8000, WZ 0x8001 and F bits 5 and 3 from 0x80 (both clear), P/V set.
#include "console/z80/z80_internal.h"

namespace {

constexpr int block_cost = 16;
constexpr int repeat_cost = 21;

uint8_t even_parity(int v) { return z80_flags.sz53p[v & 0xFF] & Z80_FLAG_PV; }

// Going round again: back to the instruction, MEMPTR and bits 5 and 3 from PC.
uint8_t repeat_flags(z80 *c, uint8_t f)
{
    c->pc = (uint16_t)(c->pc - 2);
    c->wz = (uint16_t)(c->pc + 1);
    return (uint8_t)((f & ~(Z80_FLAG_Y | Z80_FLAG_X)) | ((c->pc >> 8) & (Z80_FLAG_Y | Z80_FLAG_X)));
}

int load(z80 *c, int step, bool repeat)
{
    uint8_t v = z80_read(c, c->hl);
    z80_write(c, c->de, v);
    c->hl = (uint16_t)(c->hl + step);
    c->de = (uint16_t)(c->de + step);
    c->bc = (uint16_t)(c->bc - 1);
    uint8_t n = (uint8_t)(v + c->a);
    uint8_t f = (uint8_t)((c->f & (Z80_FLAG_S | Z80_FLAG_Z | Z80_FLAG_C)) | (c->bc ? Z80_FLAG_PV : 0) |
                          (n & Z80_FLAG_X) | ((n << 4) & Z80_FLAG_Y));
    if (repeat && c->bc) {
        z80_set_f(c, repeat_flags(c, f));
        return repeat_cost;
    }
    z80_set_f(c, f);
    return block_cost;
}

int compare(z80 *c, int step, bool repeat)
{
    uint8_t v = z80_read(c, c->hl);
    uint8_t r = (uint8_t)(c->a - v);
    uint8_t half = (c->a ^ v ^ r) & Z80_FLAG_H;
    uint8_t n = (uint8_t)(r - (half ? 1 : 0));
    c->hl = (uint16_t)(c->hl + step);
    c->bc = (uint16_t)(c->bc - 1);
    c->wz = (uint16_t)(c->wz + step);
    uint8_t f = (uint8_t)((c->f & Z80_FLAG_C) | Z80_FLAG_N | half |
                          (z80_flags.sz53[r] & (Z80_FLAG_S | Z80_FLAG_Z)) | (n & Z80_FLAG_X) |
                          ((n << 4) & Z80_FLAG_Y) | (c->bc ? Z80_FLAG_PV : 0));
    if (repeat && c->bc && r) {
        z80_set_f(c, repeat_flags(c, f));
        return repeat_cost;
    }
    z80_set_f(c, f);
    return block_cost;
}

// The flags of INI, IND, OUTI and OUTD and their repeats, from the byte moved
// and the sum k.
int io_finish(z80 *c, uint8_t v, int k, bool repeat)
{
    uint8_t b = (uint8_t)(c->bc >> 8);
    bool carry = k > 0xFF;
    uint8_t f = (uint8_t)(z80_flags.sz53[b] | ((v & 0x80) ? Z80_FLAG_N : 0) |
                          (carry ? Z80_FLAG_H | Z80_FLAG_C : 0) | even_parity((k & 7) ^ b));
    if (!(repeat && b)) {
        z80_set_f(c, f);
        return block_cost;
    }
    f = repeat_flags(c, f);
    uint8_t pv_term;
    if (carry) {
        f &= (uint8_t)~Z80_FLAG_H;
        if (v & 0x80) {
            pv_term = even_parity((b - 1) & 7);
            f |= (b & 0x0F) == 0x00 ? Z80_FLAG_H : 0;
        } else {
            pv_term = even_parity((b + 1) & 7);
            f |= (b & 0x0F) == 0x0F ? Z80_FLAG_H : 0;
        }
    } else {
        pv_term = even_parity(b & 7);
    }
    z80_set_f(c, (uint8_t)(f ^ pv_term ^ Z80_FLAG_PV));
    return repeat_cost;
}

int input(z80 *c, int step, bool repeat)
{
    uint8_t v = c->bus.in(c->bus.user, c->bc);
    c->wz = (uint16_t)(c->bc + step);
    z80_write(c, c->hl, v);
    c->bc = (uint16_t)(c->bc - 0x100);
    c->hl = (uint16_t)(c->hl + step);
    return io_finish(c, v, v + ((c->bc + step) & 0xFF), repeat);
}

int output(z80 *c, int step, bool repeat)
{
    uint8_t v = z80_read(c, c->hl);
    c->bc = (uint16_t)(c->bc - 0x100);
    c->wz = (uint16_t)(c->bc + step);
    c->bus.out(c->bus.user, c->bc, v);
    c->hl = (uint16_t)(c->hl + step);
    return io_finish(c, v, v + (c->hl & 0xFF), repeat);
}

}  // namespace

int z80_exec_block(z80 *c, uint8_t op)
{
    int step = (op & 0x08) ? -1 : 1;
    bool repeat = (op & 0x10) != 0;
    switch (op & 3) {
    case 0: return load(c, step, repeat);
    case 1: return compare(c, step, repeat);
    case 2: return input(c, step, repeat);
    default: return output(c, step, repeat);
    }
}
