// What the Z80's instruction files share: bus access in the order the chip
// makes it, the flag tables, the 8-bit arithmetic with its undocumented flag
// bits, and the decoders of each opcode page. Internal to console/z80.
//
// Flag rules the whole chip relies on: S, Z, bits 5 and 3 of an arithmetic
// result are the result's own bits 7, (zero), 5 and 3; CP takes bits 5 and 3
// from the operand instead; P/V is even parity for logic and rotates and
// signed overflow for arithmetic. Example: ADD A,B with A=0x78, B=0x69 gives
// 0xE1 and F = S|H|V|(bit 5 of 0xE1) = 0x80|0x10|0x04|0x20 = 0xB4.
#pragma once
#include "console/z80/z80.h"

// Register codes of the opcode fields (B C D E H L (HL) A).
enum : int { Z80_REG_HL_MEM = 6, Z80_REG_A = 7 };

struct z80_flag_table {
    uint8_t sz53[256];    // S, Z, bits 5 and 3 of a byte
    uint8_t sz53p[256];   // the same with P/V set for even parity
};

constexpr z80_flag_table z80_make_flag_table()
{
    z80_flag_table t{};
    for (int v = 0; v < 256; v++) {
        uint8_t f = (uint8_t)(v & (Z80_FLAG_S | Z80_FLAG_Y | Z80_FLAG_X));
        if (v == 0)
            f |= Z80_FLAG_Z;
        int ones = 0;
        for (int b = 0; b < 8; b++)
            ones += (v >> b) & 1;
        t.sz53[v] = f;
        t.sz53p[v] = (uint8_t)(f | ((ones & 1) ? 0 : Z80_FLAG_PV));
    }
    return t;
}

inline constexpr z80_flag_table z80_flags = z80_make_flag_table();

// --- bus ---------------------------------------------------------------

inline uint8_t z80_read(z80 *c, uint16_t a) { return c->bus.read(c->bus.user, a); }
inline void z80_write(z80 *c, uint16_t a, uint8_t v) { c->bus.write(c->bus.user, a, v); }
inline uint8_t z80_fetch(z80 *c) { return z80_read(c, c->pc++); }
inline uint16_t z80_fetch16(z80 *c)
{
    uint8_t lo = z80_fetch(c);
    return (uint16_t)(lo | (z80_fetch(c) << 8));
}
inline uint16_t z80_read16(z80 *c, uint16_t a)
{
    uint8_t lo = z80_read(c, a);
    return (uint16_t)(lo | (z80_read(c, (uint16_t)(a + 1)) << 8));
}
inline void z80_write16(z80 *c, uint16_t a, uint16_t v)
{
    z80_write(c, a, (uint8_t)v);
    z80_write(c, (uint16_t)(a + 1), (uint8_t)(v >> 8));
}
// PUSH writes the high byte first, at SP-1.
inline void z80_push(z80 *c, uint16_t v)
{
    z80_write(c, --c->sp, (uint8_t)(v >> 8));
    z80_write(c, --c->sp, (uint8_t)v);
}
inline uint16_t z80_pop(z80 *c)
{
    uint8_t lo = z80_read(c, c->sp++);
    return (uint16_t)(lo | (z80_read(c, c->sp++) << 8));
}
// Each opcode fetch (M1) counts R up in its low 7 bits; bit 7 stays.
inline void z80_count_r(z80 *c) { c->r = (uint8_t)((c->r & 0x80) | ((c->r + 1) & 0x7F)); }
inline uint8_t z80_fetch_opcode(z80 *c)
{
    z80_count_r(c);
    return z80_fetch(c);
}
// Every flag write goes through here: Q remembers it for SCF and CCF.
inline void z80_set_f(z80 *c, uint8_t f) { c->f = c->q = f; }

// --- registers by opcode field -------------------------------------------

// Codes 0-5 and 7 (B C D E H L - A); `hx` gives H and L (HL, IX or IY).
inline uint8_t z80_get_reg(const z80 *c, int code, const uint16_t *hx)
{
    switch (code) {
    case 0: return (uint8_t)(c->bc >> 8);
    case 1: return (uint8_t)c->bc;
    case 2: return (uint8_t)(c->de >> 8);
    case 3: return (uint8_t)c->de;
    case 4: return (uint8_t)(*hx >> 8);
    case 5: return (uint8_t)*hx;
    default: return c->a;
    }
}
inline void z80_set_high(uint16_t *pair, uint8_t v) { *pair = (uint16_t)((*pair & 0x00FF) | (v << 8)); }
inline void z80_set_low(uint16_t *pair, uint8_t v) { *pair = (uint16_t)((*pair & 0xFF00) | v); }
inline void z80_set_reg(z80 *c, int code, uint16_t *hx, uint8_t v)
{
    switch (code) {
    case 0: z80_set_high(&c->bc, v); break;
    case 1: z80_set_low(&c->bc, v); break;
    case 2: z80_set_high(&c->de, v); break;
    case 3: z80_set_low(&c->de, v); break;
    case 4: z80_set_high(hx, v); break;
    case 5: z80_set_low(hx, v); break;
    default: c->a = v; break;
    }
}
// Conditions NZ Z NC C PO PE P M of the opcode's y field.
inline bool z80_condition(const z80 *c, int y)
{
    static constexpr uint8_t flag[4] = {Z80_FLAG_Z, Z80_FLAG_C, Z80_FLAG_PV, Z80_FLAG_S};
    bool set = (c->f & flag[y >> 1]) != 0;
    return (y & 1) ? set : !set;
}

// --- 8-bit arithmetic ---------------------------------------------------

inline uint8_t z80_add_flags(int a, int v, int r)
{
    return (uint8_t)(z80_flags.sz53[r & 0xFF] | ((a ^ v ^ r) & Z80_FLAG_H) |
                     ((((a ^ ~v) & (a ^ r)) >> 5) & Z80_FLAG_PV) | ((r >> 8) & Z80_FLAG_C));
}
inline uint8_t z80_sub_flags(int a, int v, int r)
{
    return (uint8_t)(((a ^ v ^ r) & Z80_FLAG_H) | ((((a ^ v) & (a ^ r)) >> 5) & Z80_FLAG_PV) |
                     Z80_FLAG_N | ((r >> 8) & Z80_FLAG_C));
}
// The eight ALU operations of the opcode's y field: ADD ADC SUB SBC AND XOR OR CP.
inline void z80_alu(z80 *c, int op, uint8_t v)
{
    int a = c->a, r;
    switch (op) {
    case 0: r = a + v; c->a = (uint8_t)r; z80_set_f(c, z80_add_flags(a, v, r)); break;
    case 1: r = a + v + (c->f & Z80_FLAG_C); c->a = (uint8_t)r; z80_set_f(c, z80_add_flags(a, v, r)); break;
    case 2:
        r = a - v; c->a = (uint8_t)r;
        z80_set_f(c, (uint8_t)(z80_sub_flags(a, v, r) | z80_flags.sz53[r & 0xFF]));
        break;
    case 3:
        r = a - v - (c->f & Z80_FLAG_C); c->a = (uint8_t)r;
        z80_set_f(c, (uint8_t)(z80_sub_flags(a, v, r) | z80_flags.sz53[r & 0xFF]));
        break;
    case 4: c->a = (uint8_t)(a & v); z80_set_f(c, (uint8_t)(z80_flags.sz53p[c->a] | Z80_FLAG_H)); break;
    case 5: c->a = (uint8_t)(a ^ v); z80_set_f(c, z80_flags.sz53p[c->a]); break;
    case 6: c->a = (uint8_t)(a | v); z80_set_f(c, z80_flags.sz53p[c->a]); break;
    default:
        // CP: bits 5 and 3 come from the operand, not the result.
        r = a - v;
        z80_set_f(c, (uint8_t)(z80_sub_flags(a, v, r) |
                               (z80_flags.sz53[r & 0xFF] & (Z80_FLAG_S | Z80_FLAG_Z)) |
                               (v & (Z80_FLAG_Y | Z80_FLAG_X))));
        break;
    }
}
inline uint8_t z80_inc8(z80 *c, uint8_t v)
{
    uint8_t r = (uint8_t)(v + 1);
    z80_set_f(c, (uint8_t)((c->f & Z80_FLAG_C) | z80_flags.sz53[r] | ((r & 0x0F) ? 0 : Z80_FLAG_H) |
                           (r == 0x80 ? Z80_FLAG_PV : 0)));
    return r;
}
inline uint8_t z80_dec8(z80 *c, uint8_t v)
{
    uint8_t r = (uint8_t)(v - 1);
    z80_set_f(c, (uint8_t)((c->f & Z80_FLAG_C) | z80_flags.sz53[r] | Z80_FLAG_N |
                           ((r & 0x0F) == 0x0F ? Z80_FLAG_H : 0) | (r == 0x7F ? Z80_FLAG_PV : 0)));
    return r;
}

// --- the opcode pages -----------------------------------------------------
// Each executes one instruction whose opcode byte has been fetched and
// returns its T-states (for the prefixed pages, without the prefix's own 4).
// `hx` is HL, IX or IY: what H, L and (HL) mean under no prefix, DD or FD.
int z80_exec_main(z80 *c, uint8_t op, uint16_t *hx);
int z80_exec_control(z80 *c, uint8_t op, uint16_t *hx);   // x = 3: C0-FF
int z80_exec_cb(z80 *c, uint8_t op);
int z80_exec_index_cb(z80 *c, uint16_t index);
int z80_exec_ed(z80 *c, uint8_t op);
int z80_exec_block(z80 *c, uint8_t op);   // ED A0-A3 A8-AB B0-B3 B8-BB
