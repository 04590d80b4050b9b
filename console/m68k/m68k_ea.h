// The 68000's effective addresses: the twelve modes of the 6-bit mode/register
// field, which of them an instruction accepts, and how an operand is reached
// with the time it costs (extension words through the prefetch queue, the two
// idle clocks of -(An) and of indexing).
//
// Example: mode 5 register 2 with irc 0xFFFE is -2(A2): the displacement is
// taken from irc (4 clocks, irc refilled), the address is A2 - 2.
#pragma once
#include "console/m68k/m68k_internal.h"

// Accepted-mode masks, one bit per mode: Dn An (An) (An)+ -(An) d16(An)
// d8(An,Xn) abs.W abs.L d16(PC) d8(PC,Xn) #imm.
enum : uint32_t {
    EA_DN = 1u << 0, EA_AN = 1u << 1, EA_IND = 1u << 2, EA_POST = 1u << 3, EA_PRE = 1u << 4,
    EA_D16 = 1u << 5, EA_D8 = 1u << 6, EA_ABSW = 1u << 7, EA_ABSL = 1u << 8,
    EA_PCD16 = 1u << 9, EA_PCD8 = 1u << 10, EA_IMM = 1u << 11,
    EA_MEM_ALT = EA_IND | EA_POST | EA_PRE | EA_D16 | EA_D8 | EA_ABSW | EA_ABSL,
    EA_DATA_ALT = EA_DN | EA_MEM_ALT,
    EA_ALL_ALT = EA_DATA_ALT | EA_AN,
    EA_DATA = EA_DATA_ALT | EA_PCD16 | EA_PCD8 | EA_IMM,
    EA_ALL = EA_DATA | EA_AN,
    EA_CONTROL = EA_IND | EA_D16 | EA_D8 | EA_ABSW | EA_ABSL | EA_PCD16 | EA_PCD8,
    EA_CONTROL_ALT = EA_IND | EA_D16 | EA_D8 | EA_ABSW | EA_ABSL,
};

// The mode number (0-11) of a mode/register pair, or -1 for the unused codes.
inline int ea_kind(uint32_t mode, uint32_t reg)
{
    mode &= 7;
    reg &= 7;
    if (mode < 7)
        return (int)mode;
    return reg <= 4 ? 7 + (int)reg : -1;
}
inline int ea_ok(uint32_t mode, uint32_t reg, uint32_t accepted)
{
    int k = ea_kind(mode, reg);
    return k >= 0 && ((accepted >> k) & 1);
}

// d8(An,Xn) and d8(PC,Xn): base plus the sign-extended byte and the index.
inline uint32_t ea_indexed(m68k_cpu_t *c, uint32_t base, uint32_t ext)
{
    uint32_t x = rreg(c, ext >> 12);
    if (!(ext & 0x800))
        x = (uint32_t)(int32_t)(int16_t)x;
    return base + (uint32_t)(int32_t)(int8_t)ext + x;
}

// Address of a memory operand (modes 2-10); post-increment and
// pre-decrement update the register. pre_idle: the two idle clocks of
// -(An), which MOVE's destination does not spend.
template <int SZ> inline uint32_t ea_address(m68k_cpu_t *c, uint32_t mode, uint32_t reg, int pre_idle = 1)
{
    reg &= 7;
    const uint32_t step = (SZ == 1 && reg == 7) ? 2 : SZ;
    switch (mode & 7) {
    case 2:
        return c->ctx.a[reg];
    case 3: {
        // A long operand at an odd address faults before An moves on.
        uint32_t a = c->ctx.a[reg];
        if (SZ != 4 || !(a & 1))
            c->ctx.a[reg] = a + step;
        return a;
    }
    case 4:
        if (pre_idle)
            idle(c, 2);
        if (SZ != 4)
            c->ae_adjust = 2;
        c->ctx.a[reg] -= step;
        return c->ctx.a[reg];
    case 5: {
        uint32_t d = (uint32_t)(int32_t)(int16_t)fetch_ext(c);
        c->ae_adjust = -2;
        return c->ctx.a[reg] + d;
    }
    case 6: {
        idle(c, 2);
        uint32_t ext = fetch_ext(c);
        c->ae_adjust = -2;
        return ea_indexed(c, c->ctx.a[reg], ext);
    }
    default:
        switch (reg) {
        case 0:
            return (uint32_t)(int32_t)(int16_t)fetch_ext(c);
        case 1:
            return fetch_ext_long(c);
        case 2: {
            uint32_t base = c->pc - 2;
            uint32_t d = (uint32_t)(int32_t)(int16_t)fetch_ext(c);
            c->ae_adjust = -2;
            return base + d;
        }
        default: {
            uint32_t base = c->pc - 2;
            idle(c, 2);
            uint32_t ext = fetch_ext(c);
            c->ae_adjust = -2;
            return ea_indexed(c, base, ext);
        }
        }
    }
}

inline int ea_space(uint32_t mode, uint32_t reg)
{
    return ((mode & 7) == 7 && ((reg & 7) == 2 || (reg & 7) == 3)) ? SPACE_PROGRAM : SPACE_DATA;
}

// Reads a source operand of any mode (registers, memory, immediate).
template <int SZ> inline uint32_t ea_read(m68k_cpu_t *c, uint32_t mode, uint32_t reg)
{
    mode &= 7;
    if (mode == 0)
        return c->ctx.d[reg & 7] & sz_mask<SZ>();
    if (mode == 1)
        return c->ctx.a[reg & 7] & sz_mask<SZ>();
    if (mode == 7 && (reg & 7) == 4)
        return SZ == 4 ? fetch_ext_long(c) : fetch_ext(c) & sz_mask<SZ>();
    uint32_t a = ea_address<SZ>(c, mode, reg);
    return mem_read<SZ>(c, a, ea_space(mode, reg));
}

// OP s,<ea> for a data register or a memory operand: the register form
// spends 4 idle clocks more for long; memory is read, the queue refilled,
// then the result written.
template <int SZ, int K> inline void alu_to_ea(m68k_cpu_t *c, uint32_t op, uint32_t s)
{
    uint32_t mode = (op >> 3) & 7;
    if (mode == 0) {
        uint32_t *dn = &dreg(c, op);
        sz_set<SZ>(dn, alu_apply<SZ, K>(c, *dn, s));
        prefetch(c);
        if (SZ == 4)
            idle(c, 4);
        return;
    }
    uint32_t a = ea_address<SZ>(c, mode, op);
    uint32_t d = mem_read<SZ>(c, a);
    uint32_t r = alu_apply<SZ, K>(c, d, s);
    prefetch(c);
    mem_write<SZ>(c, a, r);
}
