// What the 68000's instruction files share: bus access with the address-error
// check, the prefetch queue, condition codes, sizes and the handler type. Not
// for use outside console/m68k/.
//
// Cycle rule: each bus cycle spends 4 clocks of ctx.cycles at the moment it
// happens, so an address error part way through an instruction counts what
// was done before it. Idle states are spent where the processor has them.
#pragma once
#include <cstdint>

#include "console/m68k/m68k.h"

typedef void (*m68k_op_t)(m68k_cpu_t *c, uint32_t op);

extern m68k_op_t m68k_table[65536];

constexpr uint16_t SR_T = 0x8000, SR_S = 0x2000, SR_I = 0x0700;
constexpr uint16_t SR_X = 0x10, SR_N = 0x08, SR_Z = 0x04, SR_V = 0x02, SR_C = 0x01;
constexpr uint16_t SR_MASK = 0xA71F;
constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;

// Address spaces of the function code (the supervisor bit is added).
constexpr int SPACE_DATA = 1, SPACE_PROGRAM = 2;

// Exception vectors.
enum {
    VEC_BUS_ERROR = 2, VEC_ADDRESS_ERROR = 3, VEC_ILLEGAL = 4, VEC_ZERO_DIVIDE = 5,
    VEC_CHK = 6, VEC_TRAPV = 7, VEC_PRIVILEGE = 8, VEC_TRACE = 9, VEC_LINE_A = 10,
    VEC_LINE_F = 11, VEC_SPURIOUS = 24, VEC_AUTOVECTOR = 24, VEC_TRAP = 32
};

// ---- sizes: 1, 2, 4 bytes -------------------------------------------------
template <int SZ> constexpr uint32_t sz_mask() { return SZ == 1 ? 0xFFu : SZ == 2 ? 0xFFFFu : 0xFFFFFFFFu; }
template <int SZ> constexpr uint32_t sz_msb() { return SZ == 1 ? 0x80u : SZ == 2 ? 0x8000u : 0x80000000u; }
template <int SZ> inline int32_t sz_sext(uint32_t v)
{
    return SZ == 1 ? (int32_t)(int8_t)v : SZ == 2 ? (int32_t)(int16_t)v : (int32_t)v;
}
// Writes the low SZ bytes of v into a register, keeping the rest.
template <int SZ> inline void sz_set(uint32_t *r, uint32_t v)
{
    *r = (*r & ~sz_mask<SZ>()) | (v & sz_mask<SZ>());
}

// ---- exceptions (m68k_exceptions.cpp) -------------------------------------
// Group 0: builds the 14-byte frame and unwinds the instruction in progress.
[[noreturn]] void m68k_address_error(m68k_cpu_t *c, uint32_t address, int read, int space);
// Group 1/2: stacks pc and SR (6 bytes) and jumps through the vector; idle
// is the time the exception spends before its first stack write.
void m68k_exception(m68k_cpu_t *c, int vector, uint32_t stacked_pc, int idle);
// The illegal, line A/F and privilege cases: pc is the instruction's.
void m68k_op_illegal(m68k_cpu_t *c, uint32_t op);
void m68k_op_line_a(m68k_cpu_t *c, uint32_t op);
void m68k_op_line_f(m68k_cpu_t *c, uint32_t op);
void m68k_privilege(m68k_cpu_t *c);
// Takes an interrupt of the given level now, stacking return_pc.
void m68k_interrupt(m68k_cpu_t *c, int level, uint32_t return_pc);

// ---- clocks ---------------------------------------------------------------
inline void idle(m68k_cpu_t *c, int n) { c->ctx.cycles -= n; }

inline int space_fc(const m68k_cpu_t *c, int space) { return space | ((c->sr & SR_S) ? 4 : 0); }

// ---- bus ------------------------------------------------------------------
template <int SZ> inline uint32_t mem_read(m68k_cpu_t *c, uint32_t a, int space = SPACE_DATA)
{
    if (SZ == 1) {
        c->ctx.cycles -= 4;
        return c->bus.read8(c->bus.user, a & ADDRESS_MASK) & 0xFF;
    }
    if (a & 1)
        m68k_address_error(c, a, 1, space);
    if (SZ == 2) {
        c->ctx.cycles -= 4;
        return c->bus.read16(c->bus.user, a & ADDRESS_MASK) & 0xFFFF;
    }
    c->ctx.cycles -= 8;
    return c->bus.read32(c->bus.user, a & ADDRESS_MASK);
}

template <int SZ> inline void mem_write(m68k_cpu_t *c, uint32_t a, uint32_t v)
{
    if (SZ == 1) {
        c->ctx.cycles -= 4;
        c->bus.write8(c->bus.user, a & ADDRESS_MASK, v & 0xFF);
        return;
    }
    if (a & 1)
        m68k_address_error(c, a, 0, SPACE_DATA);
    if (SZ == 2) {
        c->ctx.cycles -= 4;
        c->bus.write16(c->bus.user, a & ADDRESS_MASK, v & 0xFFFF);
        return;
    }
    c->ctx.cycles -= 8;
    c->bus.write32(c->bus.user, a & ADDRESS_MASK, v);
}

// ---- prefetch queue -------------------------------------------------------
// Takes the extension word in irc and refills irc from pc.
inline uint32_t fetch_ext(m68k_cpu_t *c)
{
    uint32_t w = c->irc;
    c->ctx.cycles -= 4;
    c->irc = (uint16_t)c->bus.read16(c->bus.user, c->pc & ADDRESS_MASK);
    c->pc += 2;
    return w;
}
inline uint32_t fetch_ext_long(m68k_cpu_t *c)
{
    uint32_t hi = fetch_ext(c);
    return (hi << 16) | fetch_ext(c);
}
// The prefetch that ends every instruction: the next opcode moves into ir.
inline void prefetch(m68k_cpu_t *c)
{
    c->ir = c->irc;
    c->ctx.cycles -= 4;
    c->irc = (uint16_t)c->bus.read16(c->bus.user, c->pc & ADDRESS_MASK);
    c->pc += 2;
}
// A change of flow: refills both queue words at the target, with the idle
// time the instruction spends between the two fetches. An odd target is an
// address error on the first fetch.
void m68k_branch(m68k_cpu_t *c, uint32_t target, int idle_between);

// ---- status register ------------------------------------------------------
void m68k_set_sr(m68k_cpu_t *c, uint16_t sr);

inline int flag(const m68k_cpu_t *c, uint16_t f) { return (c->sr & f) != 0; }
inline void set_nz_clear_vc(m68k_cpu_t *c, uint32_t n_bit, uint32_t zero)
{
    uint16_t f = (uint16_t)(c->sr & ~(SR_N | SR_Z | SR_V | SR_C));
    if (n_bit) f |= SR_N;
    if (zero) f |= SR_Z;
    c->sr = f;
}
template <int SZ> inline void flags_logic(m68k_cpu_t *c, uint32_t r)
{
    set_nz_clear_vc(c, r & sz_msb<SZ>(), (r & sz_mask<SZ>()) == 0);
}
// Addition d + s + x: all five flags; with keep_z (ADDX) Z is only cleared.
template <int SZ> inline uint32_t alu_add(m68k_cpu_t *c, uint32_t d, uint32_t s, uint32_t x, int keep_z, int set_x)
{
    uint64_t wide = (uint64_t)(d & sz_mask<SZ>()) + (s & sz_mask<SZ>()) + x;
    uint32_t r = (uint32_t)wide & sz_mask<SZ>();
    int carry = (int)((wide >> (SZ * 8)) & 1);
    uint16_t f = (uint16_t)(c->sr & ~(SR_N | SR_V | SR_C | (set_x ? SR_X : 0) | (keep_z ? 0 : SR_Z)));
    if (r & sz_msb<SZ>()) f |= SR_N;
    if (keep_z ? 0 : r == 0) f |= SR_Z;
    if (keep_z && r != 0) f &= (uint16_t)~SR_Z;
    if ((~(d ^ s) & (d ^ r)) & sz_msb<SZ>()) f |= SR_V;
    if (carry) f |= set_x ? (SR_C | SR_X) : SR_C;
    c->sr = f;
    return r;
}
// Subtraction d - s - x (CMP passes set_x 0).
template <int SZ> inline uint32_t alu_sub(m68k_cpu_t *c, uint32_t d, uint32_t s, uint32_t x, int keep_z, int set_x)
{
    uint64_t wide = (uint64_t)(d & sz_mask<SZ>()) - (s & sz_mask<SZ>()) - x;
    uint32_t r = (uint32_t)wide & sz_mask<SZ>();
    int borrow = (int)((wide >> (SZ * 8)) & 1);
    uint16_t f = (uint16_t)(c->sr & ~(SR_N | SR_V | SR_C | (set_x ? SR_X : 0) | (keep_z ? 0 : SR_Z)));
    if (r & sz_msb<SZ>()) f |= SR_N;
    if (keep_z ? 0 : r == 0) f |= SR_Z;
    if (keep_z && r != 0) f &= (uint16_t)~SR_Z;
    if (((d ^ s) & (d ^ r)) & sz_msb<SZ>()) f |= SR_V;
    if (borrow) f |= set_x ? (SR_C | SR_X) : SR_C;
    c->sr = f;
    return r;
}

// The two-operand operations shared by the register and immediate forms.
enum alu_kind { ALU_ADD, ALU_SUB, ALU_CMP, ALU_AND, ALU_OR, ALU_EOR };

template <int SZ, int K> inline uint32_t alu_apply(m68k_cpu_t *c, uint32_t d, uint32_t s)
{
    switch (K) {
    case ALU_ADD: return alu_add<SZ>(c, d, s, 0, 0, 1);
    case ALU_SUB: return alu_sub<SZ>(c, d, s, 0, 0, 1);
    case ALU_CMP: return alu_sub<SZ>(c, d, s, 0, 0, 0);
    case ALU_AND: d &= s; break;
    case ALU_OR: d |= s; break;
    default: d ^= s; break;
    }
    flags_logic<SZ>(c, d);
    return d;
}

// Condition test cc (0-15) against SR.
inline int cond_true(const m68k_cpu_t *c, int cc)
{
    int n = flag(c, SR_N), z = flag(c, SR_Z), v = flag(c, SR_V), cy = flag(c, SR_C);
    switch (cc) {
    case 0: return 1;
    case 1: return 0;
    case 2: return !cy && !z;
    case 3: return cy || z;
    case 4: return !cy;
    case 5: return cy;
    case 6: return !z;
    case 7: return z;
    case 8: return !v;
    case 9: return v;
    case 10: return !n;
    case 11: return n;
    case 12: return n == v;
    case 13: return n != v;
    case 14: return !z && n == v;
    default: return z || n != v;
    }
}

// ---- registers ------------------------------------------------------------
inline uint32_t &dreg(m68k_cpu_t *c, uint32_t n) { return c->ctx.d[n & 7]; }
inline uint32_t &areg(m68k_cpu_t *c, uint32_t n) { return c->ctx.a[n & 7]; }
// Rn as the index and MOVEM masks number them: 0-7 D, 8-15 A.
inline uint32_t &rreg(m68k_cpu_t *c, uint32_t n) { return n & 8 ? c->ctx.a[n & 7] : c->ctx.d[n & 7]; }

// ---- decoder registration (each instruction file) -------------------------
// Returns the handler for an opcode of the file's groups, or null.
m68k_op_t m68k_decode_move(uint32_t op);
m68k_op_t m68k_decode_alu(uint32_t op);
m68k_op_t m68k_decode_imm(uint32_t op);
m68k_op_t m68k_decode_shift(uint32_t op);
m68k_op_t m68k_decode_bit(uint32_t op);
m68k_op_t m68k_decode_flow(uint32_t op);
m68k_op_t m68k_decode_bcd(uint32_t op);
m68k_op_t m68k_decode_misc(uint32_t op);
m68k_op_t m68k_decode_muldiv(uint32_t op);
