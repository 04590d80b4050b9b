// The Z80's unprefixed opcode page, which the DD and FD prefixes reuse with
// IX or IY in place of HL: H and L become the index halves and (HL) becomes
// (IX+d), except that an instruction with a (IX+d) operand keeps the real H
// and L as its other operand (DD 66 is LD H,(IX+d)). EX DE,HL and EXX never
// take the index. The opcode's fields are x (bits 7-6), y (5-3), z (2-0),
// with p = y >> 1 and q = y & 1.
//
// Timing rule: (IX+d) costs 8 T-states over (HL) (the displacement read and
// five internal cycles of the address sum), except LD (IX+d),n, whose
// immediate read overlaps the sum and costs 5. Example: LD A,(IX+5) is
// 4 (DD) + 7 + 8 = 19.
#include "console/z80/z80_internal.h"

namespace {

constexpr int index_cost = 8;
constexpr int index_immediate_cost = 5;

uint16_t *pair(z80 *c, int p, uint16_t *hx)
{
    switch (p) {
    case 0: return &c->bc;
    case 1: return &c->de;
    case 2: return hx;
    default: return &c->sp;
    }
}

// The address of (HL), or of (IX+d) with its displacement fetched; the
// indexed sum also lands in MEMPTR.
uint16_t operand_address(z80 *c, uint16_t *hx)
{
    if (hx == &c->hl)
        return c->hl;
    uint16_t a = (uint16_t)(*hx + (int8_t)z80_fetch(c));
    c->wz = a;
    return a;
}

void add16(z80 *c, uint16_t *dst, uint16_t v)
{
    uint32_t a = *dst, r = a + v;
    c->wz = (uint16_t)(a + 1);
    z80_set_f(c, (uint8_t)((c->f & (Z80_FLAG_S | Z80_FLAG_Z | Z80_FLAG_PV)) |
                           (((a ^ v ^ r) >> 8) & Z80_FLAG_H) | ((r >> 8) & (Z80_FLAG_Y | Z80_FLAG_X)) |
                           (r >> 16)));
    *dst = (uint16_t)r;
}

void daa(z80 *c)
{
    uint8_t a = c->a, f = c->f, fix = 0;
    bool carry = f & Z80_FLAG_C, half;
    if ((f & Z80_FLAG_H) || (a & 0x0F) > 9)
        fix |= 0x06;
    if (carry || a > 0x99) {
        fix |= 0x60;
        carry = true;
    }
    if (f & Z80_FLAG_N) {
        half = (f & Z80_FLAG_H) && (a & 0x0F) < 6;
        c->a = (uint8_t)(a - fix);
    } else {
        half = (a & 0x0F) > 9;
        c->a = (uint8_t)(a + fix);
    }
    z80_set_f(c, (uint8_t)(z80_flags.sz53p[c->a] | (half ? Z80_FLAG_H : 0) | (f & Z80_FLAG_N) |
                           (carry ? Z80_FLAG_C : 0)));
}

// Opcodes 07 0F 17 1F 27 2F 37 3F: the accumulator rotates and flag fixes.
// SCF and CCF take bits 5 and 3 from A ORed with the flags, unless the
// instruction before them wrote F (then from A alone): (Q ^ F) | A.
void accumulator_op(z80 *c, int y)
{
    const uint8_t keep = Z80_FLAG_S | Z80_FLAG_Z | Z80_FLAG_PV, yx = Z80_FLAG_Y | Z80_FLAG_X;
    uint8_t a = c->a, carry;
    switch (y) {
    case 0: carry = a >> 7; c->a = (uint8_t)((a << 1) | carry); break;
    case 1: carry = a & 1; c->a = (uint8_t)((a >> 1) | (carry << 7)); break;
    case 2: carry = a >> 7; c->a = (uint8_t)((a << 1) | (c->f & Z80_FLAG_C)); break;
    case 3: carry = a & 1; c->a = (uint8_t)((a >> 1) | ((c->f & Z80_FLAG_C) << 7)); break;
    case 4: daa(c); return;
    case 5:
        c->a = (uint8_t)~a;
        z80_set_f(c, (uint8_t)((c->f & (keep | Z80_FLAG_C)) | Z80_FLAG_H | Z80_FLAG_N | (c->a & yx)));
        return;
    default: {
        uint8_t undoc = (uint8_t)(((c->q_prev ^ c->f) | a) & yx);
        uint8_t old_c = c->f & Z80_FLAG_C;
        if (y == 6)
            z80_set_f(c, (uint8_t)((c->f & keep) | undoc | Z80_FLAG_C));
        else
            z80_set_f(c, (uint8_t)((c->f & keep) | undoc | (old_c ? Z80_FLAG_H : Z80_FLAG_C)));
        return;
    }
    }
    z80_set_f(c, (uint8_t)((c->f & keep) | (c->a & yx) | carry));
}

// x = 1: LD r,r' and HALT.
int load_block(z80 *c, uint8_t op, uint16_t *hx)
{
    int dst = (op >> 3) & 7, src = op & 7;
    int extra = hx == &c->hl ? 0 : index_cost;
    if (op == 0x76) {
        c->halted = 1;
        return 4;
    }
    if (src == Z80_REG_HL_MEM) {
        uint16_t a = operand_address(c, hx);
        z80_set_reg(c, dst, &c->hl, z80_read(c, a));
        return 7 + extra;
    }
    if (dst == Z80_REG_HL_MEM) {
        uint16_t a = operand_address(c, hx);
        z80_write(c, a, z80_get_reg(c, src, &c->hl));
        return 7 + extra;
    }
    z80_set_reg(c, dst, hx, z80_get_reg(c, src, hx));
    return 4;
}

// x = 2: the ALU on A and r.
int alu_block(z80 *c, uint8_t op, uint16_t *hx)
{
    int src = op & 7;
    if (src == Z80_REG_HL_MEM) {
        int extra = hx == &c->hl ? 0 : index_cost;
        z80_alu(c, (op >> 3) & 7, z80_read(c, operand_address(c, hx)));
        return 7 + extra;
    }
    z80_alu(c, (op >> 3) & 7, z80_get_reg(c, src, hx));
    return 4;
}

// INC r, DEC r and LD r,n (z = 4, 5, 6 with x = 0).
int register_op(z80 *c, uint8_t op, uint16_t *hx)
{
    int y = (op >> 3) & 7, z = op & 7;
    bool indexed = hx != &c->hl;
    if (y != Z80_REG_HL_MEM) {
        uint8_t v = z == 6 ? z80_fetch(c) : z80_get_reg(c, y, hx);
        if (z == 4)
            v = z80_inc8(c, v);
        else if (z == 5)
            v = z80_dec8(c, v);
        z80_set_reg(c, y, hx, v);
        return z == 6 ? 7 : 4;
    }
    uint16_t a = operand_address(c, hx);
    if (z == 6) {
        z80_write(c, a, z80_fetch(c));
        return 10 + (indexed ? index_immediate_cost : 0);
    }
    uint8_t v = z80_read(c, a);
    z80_write(c, a, z == 4 ? z80_inc8(c, v) : z80_dec8(c, v));
    return 11 + (indexed ? index_cost : 0);
}

// x = 0, z = 0: NOP, EX AF,AF', DJNZ, JR, JR cc.
int relative_op(z80 *c, int y)
{
    if (y == 0)
        return 4;
    if (y == 1) {
        uint16_t t = (uint16_t)((c->a << 8) | c->f);
        c->a = (uint8_t)(c->af2 >> 8);
        c->f = (uint8_t)c->af2;
        c->af2 = t;
        return 4;
    }
    int8_t d = (int8_t)z80_fetch(c);
    bool taken;
    int base;
    if (y == 2) {
        c->bc = (uint16_t)(c->bc - 0x100);
        taken = (c->bc >> 8) != 0;
        base = 8;
    } else {
        taken = y == 3 || z80_condition(c, y - 4);
        base = 7;
    }
    if (!taken)
        return base;
    c->pc = (uint16_t)(c->pc + d);
    c->wz = c->pc;
    return base + 5;
}

// x = 0, z = 2: loads through (BC), (DE) and (nn).
int indirect_load(z80 *c, int y, uint16_t *hx)
{
    uint16_t a;
    switch (y) {
    case 0: case 2:
        a = y == 0 ? c->bc : c->de;
        z80_write(c, a, c->a);
        c->wz = (uint16_t)((c->a << 8) | ((a + 1) & 0xFF));
        return 7;
    case 1: case 3:
        a = y == 1 ? c->bc : c->de;
        c->a = z80_read(c, a);
        c->wz = (uint16_t)(a + 1);
        return 7;
    case 4:
        a = z80_fetch16(c);
        z80_write16(c, a, *hx);
        c->wz = (uint16_t)(a + 1);
        return 16;
    case 5:
        a = z80_fetch16(c);
        *hx = z80_read16(c, a);
        c->wz = (uint16_t)(a + 1);
        return 16;
    case 6:
        a = z80_fetch16(c);
        z80_write(c, a, c->a);
        c->wz = (uint16_t)((c->a << 8) | ((a + 1) & 0xFF));
        return 13;
    default:
        a = z80_fetch16(c);
        c->a = z80_read(c, a);
        c->wz = (uint16_t)(a + 1);
        return 13;
    }
}

int page_low(z80 *c, uint8_t op, uint16_t *hx)
{
    int y = (op >> 3) & 7, z = op & 7;
    uint16_t *rp = pair(c, y >> 1, hx);
    switch (z) {
    case 0: return relative_op(c, y);
    case 1:
        if (y & 1) {
            add16(c, hx, *rp);
            return 11;
        }
        *rp = z80_fetch16(c);
        return 10;
    case 2: return indirect_load(c, y, hx);
    case 3:
        *rp = (uint16_t)(*rp + ((y & 1) ? -1 : 1));
        return 6;
    case 7: accumulator_op(c, y); return 4;
    default: return register_op(c, op, hx);
    }
}

}  // namespace

int z80_exec_main(z80 *c, uint8_t op, uint16_t *hx)
{
    switch (op >> 6) {
    case 0: return page_low(c, op, hx);
    case 1: return load_block(c, op, hx);
    case 2: return alu_block(c, op, hx);
    default: return z80_exec_control(c, op, hx);
    }
}
