// Arithmetic, logic, comparison, shift and rotate instructions on registers
// (and the logic operations on a byte at R0+GBR, which are read-modify-write).
#include "console/sh2/sh2_decode.h"
#include "console/sh2/sh2_ops_common.h"

namespace {

// RN and RM name the registers in the instruction's n field (bits 11-8) and m field (bits 7-4).
// Each use indexes s->r again, so with n == m a read of RM after a write to RN sees the new value.
#define RN s->r[sh2_n(op)]
#define RM s->r[sh2_m(op)]

void op_add(sh2_t *s, uint32_t op) { RN += RM; }
void op_add_imm(sh2_t *s, uint32_t op) { RN += sh2_simm8(op); }
void op_addc(sh2_t *s, uint32_t op)
{
    // A carry can come from either addition. n > sum means Rn + Rm wrapped, and sum > res means
    // adding T wrapped. For example, Rn = 0xFFFFFFFF, Rm = 0 and T = 1 give sum = 0xFFFFFFFF and
    // res = 0, so T becomes 1. Rn is kept in n because RN is overwritten before the test.
    uint32_t n = RN, sum = n + RM, res = sum + sh2_t_bit(s);
    RN = res;
    sh2_set_t(s, n > sum || sum > res);
}
void op_addv(sh2_t *s, uint32_t op)
{
    uint32_t n = RN, m = RM, res = n + m;
    RN = res;
    // Overflow needs operands of the same sign (bit 31 of ~(n ^ m)) and a result whose sign
    // differs from Rn's (bit 31 of n ^ res). For example, 0x7FFFFFFF + 1 = 0x80000000 gives
    // 0x80000001 & 0xFFFFFFFF, whose bit 31 is 1.
    sh2_set_t(s, ((~(n ^ m)) & (n ^ res)) >> 31);
}
void op_sub(sh2_t *s, uint32_t op) { RN -= RM; }
void op_subc(sh2_t *s, uint32_t op)
{
    uint32_t n = RN, diff = n - RM, res = diff - sh2_t_bit(s);
    RN = res;
    // A borrow can come from either subtraction. n < diff means Rn - Rm wrapped, and diff < res
    // means subtracting T wrapped. For example, Rn = Rm = 0 and T = 1 give diff = 0 and res =
    // 0xFFFFFFFF, so T becomes 1.
    sh2_set_t(s, n < diff || diff < res);
}
void op_subv(sh2_t *s, uint32_t op)
{
    uint32_t n = RN, m = RM, res = n - m;
    RN = res;
    // Overflow needs operands of different sign and a result whose sign differs from Rn's. For
    // example, 0x80000000 - 1 = 0x7FFFFFFF gives 0x80000001 & 0xFFFFFFFF, whose bit 31 is 1.
    sh2_set_t(s, ((n ^ m) & (n ^ res)) >> 31);
}
void op_neg(sh2_t *s, uint32_t op) { RN = 0u - RM; }
void op_negc(sh2_t *s, uint32_t op)
{
    uint32_t neg = 0u - RM, res = neg - sh2_t_bit(s);
    RN = res;
    // The borrow is set when 0 - Rm borrowed (any nonzero Rm) or when subtracting T wrapped. For
    // example, Rm = 0 and T = 1 give res = 0xFFFFFFFF and T = 1.
    sh2_set_t(s, 0 < neg || neg < res);
}
void op_dt(sh2_t *s, uint32_t op)
{
    RN -= 1;
    // T is tested on the decremented value, so 1 becomes 0 with T set. A count of 0 wraps to
    // 0xFFFFFFFF with T clear.
    sh2_set_t(s, RN == 0);
}
// The int8_t cast keeps the low byte and the widening copies its bit 7 upward, so Rm = 0x80 gives
// 0xFFFFFF80.
void op_exts_b(sh2_t *s, uint32_t op) { RN = (uint32_t)(int32_t)(int8_t)RM; }
void op_exts_w(sh2_t *s, uint32_t op) { RN = (uint32_t)(int32_t)(int16_t)RM; }
void op_extu_b(sh2_t *s, uint32_t op) { RN = RM & 0xFF; }
void op_extu_w(sh2_t *s, uint32_t op) { RN = RM & 0xFFFF; }

void op_cmp_eq(sh2_t *s, uint32_t op) { sh2_set_t(s, RN == RM); }
// HS and HI compare unsigned, while GE, GT, PZ and PL compare the registers as int32_t.
void op_cmp_hs(sh2_t *s, uint32_t op) { sh2_set_t(s, RN >= RM); }
void op_cmp_hi(sh2_t *s, uint32_t op) { sh2_set_t(s, RN > RM); }
void op_cmp_ge(sh2_t *s, uint32_t op) { sh2_set_t(s, (int32_t)RN >= (int32_t)RM); }
void op_cmp_gt(sh2_t *s, uint32_t op) { sh2_set_t(s, (int32_t)RN > (int32_t)RM); }
void op_cmp_pz(sh2_t *s, uint32_t op) { sh2_set_t(s, (int32_t)RN >= 0); }
void op_cmp_pl(sh2_t *s, uint32_t op) { sh2_set_t(s, (int32_t)RN > 0); }
// The immediate is sign-extended, so #0xFF matches R0 = 0xFFFFFFFF, not 0x000000FF.
void op_cmp_eq_imm(sh2_t *s, uint32_t op) { sh2_set_t(s, s->r[0] == sh2_simm8(op)); }
void op_cmp_str(sh2_t *s, uint32_t op)
{
    // A byte of x is zero exactly where the two registers hold equal bytes, so T is set if any of
    // the four byte positions match. For example, 0x12345678 ^ 0xAA34BBCC = 0xB800EDB4, whose
    // second byte is zero, so T = 1.
    uint32_t x = RN ^ RM;
    sh2_set_t(s, !(x & 0xFF000000) || !(x & 0xFF0000) || !(x & 0xFF00) || !(x & 0xFF));
}

void op_and(sh2_t *s, uint32_t op) { RN &= RM; }
void op_or(sh2_t *s, uint32_t op) { RN |= RM; }
void op_xor(sh2_t *s, uint32_t op) { RN ^= RM; }
void op_not(sh2_t *s, uint32_t op) { RN = ~RM; }
void op_tst(sh2_t *s, uint32_t op) { sh2_set_t(s, (RN & RM) == 0); }
// These immediates are zero-extended, so AND #imm always clears R0's upper 24 bits, while OR and
// XOR leave them unchanged.
void op_and_imm(sh2_t *s, uint32_t op) { s->r[0] &= sh2_imm8(op); }
void op_or_imm(sh2_t *s, uint32_t op) { s->r[0] |= sh2_imm8(op); }
void op_xor_imm(sh2_t *s, uint32_t op) { s->r[0] ^= sh2_imm8(op); }
void op_tst_imm(sh2_t *s, uint32_t op) { sh2_set_t(s, (s->r[0] & sh2_imm8(op)) == 0); }

// The byte at R0+GBR: read, then (except TST) the result written back.
void op_and_byte(sh2_t *s, uint32_t op)
{
    // The address is computed once so the read and the write reach the same byte, and the 32-bit
    // sum wraps.
    uint32_t a = s->gbr + s->r[0];
    sh2_write<1>(s, a, sh2_read<1>(s, a) & sh2_imm8(op));
    s->clock += SH2_EXTRA_GBR_LOGIC;
}
void op_or_byte(sh2_t *s, uint32_t op)
{
    uint32_t a = s->gbr + s->r[0];
    sh2_write<1>(s, a, sh2_read<1>(s, a) | sh2_imm8(op));
    s->clock += SH2_EXTRA_GBR_LOGIC;
}
void op_xor_byte(sh2_t *s, uint32_t op)
{
    uint32_t a = s->gbr + s->r[0];
    sh2_write<1>(s, a, sh2_read<1>(s, a) ^ sh2_imm8(op));
    s->clock += SH2_EXTRA_GBR_LOGIC;
}
void op_tst_byte(sh2_t *s, uint32_t op)
{
    // TST.B only reads the byte and writes nothing back, yet it costs the same extra cycles as the
    // other three.
    sh2_set_t(s, (sh2_read<1>(s, s->gbr + s->r[0]) & sh2_imm8(op)) == 0);
    s->clock += SH2_EXTRA_GBR_LOGIC;
}

void op_shll(sh2_t *s, uint32_t op)
{
    // T is taken before the shift, which discards that bit.
    sh2_set_t(s, RN >> 31);
    RN <<= 1;
}
void op_shlr(sh2_t *s, uint32_t op)
{
    sh2_set_t(s, RN & 1);
    RN >>= 1;
}
void op_shar(sh2_t *s, uint32_t op)
{
    sh2_set_t(s, RN & 1);
    // The signed cast keeps bit 31, so 0x80000001 gives 0xC0000000 with T = 1.
    RN = (uint32_t)((int32_t)RN >> 1);
}
void op_rotl(sh2_t *s, uint32_t op)
{
    sh2_set_t(s, RN >> 31);
    // For example, 0x80000001 gives 0x00000003 with T = 1.
    RN = (RN << 1) | (RN >> 31);
}
void op_rotr(sh2_t *s, uint32_t op)
{
    sh2_set_t(s, RN & 1);
    RN = (RN >> 1) | (RN << 31);
}
void op_rotcl(sh2_t *s, uint32_t op)
{
    // The old T is saved before sh2_set_t replaces it, making this a 33-bit rotate through T. Bit
    // 31 goes to T, and the old T enters at bit 0.
    uint32_t t = sh2_t_bit(s);
    sh2_set_t(s, RN >> 31);
    RN = (RN << 1) | t;
}
void op_rotcr(sh2_t *s, uint32_t op)
{
    uint32_t t = sh2_t_bit(s);
    sh2_set_t(s, RN & 1);
    RN = (RN >> 1) | (t << 31);
}
// The multi-bit shifts leave T unchanged.
void op_shll2(sh2_t *s, uint32_t op) { RN <<= 2; }
void op_shlr2(sh2_t *s, uint32_t op) { RN >>= 2; }
void op_shll8(sh2_t *s, uint32_t op) { RN <<= 8; }
void op_shlr8(sh2_t *s, uint32_t op) { RN >>= 8; }
void op_shll16(sh2_t *s, uint32_t op) { RN <<= 16; }
void op_shlr16(sh2_t *s, uint32_t op) { RN >>= 16; }

void op_swap_b(sh2_t *s, uint32_t op)
{
    uint32_t m = RM;
    // The upper half is kept and the two low bytes trade places, so 0x11223344 becomes 0x11224433.
    RN = (m & 0xFFFF0000) | ((m & 0xFF) << 8) | ((m >> 8) & 0xFF);
}
void op_swap_w(sh2_t *s, uint32_t op) { RN = (RM << 16) | (RM >> 16); }
// The result is the middle 32 bits of Rm:Rn. For example, Rm = 0x11112222 and Rn = 0x33334444 give
// 0x22223333.
void op_xtrct(sh2_t *s, uint32_t op) { RN = (RM << 16) | (RN >> 16); }

#undef RN
#undef RM

} // namespace

// Each entry pairs a 16-character bit pattern (letters mark operand fields) with its handler, and
// the third field is 0 throughout this table. SHAL reuses op_shll, and the nullptr entry ends the
// list.
const sh2_op_pattern sh2_ops_alu[] = {
    {"0011nnnnmmmm1100", op_add, 0},
    {"0111nnnniiiiiiii", op_add_imm, 0},
    {"0011nnnnmmmm1110", op_addc, 0},
    {"0011nnnnmmmm1111", op_addv, 0},
    {"0011nnnnmmmm1000", op_sub, 0},
    {"0011nnnnmmmm1010", op_subc, 0},
    {"0011nnnnmmmm1011", op_subv, 0},
    {"0110nnnnmmmm1011", op_neg, 0},
    {"0110nnnnmmmm1010", op_negc, 0},
    {"0100nnnn00010000", op_dt, 0},
    {"0110nnnnmmmm1110", op_exts_b, 0},
    {"0110nnnnmmmm1111", op_exts_w, 0},
    {"0110nnnnmmmm1100", op_extu_b, 0},
    {"0110nnnnmmmm1101", op_extu_w, 0},
    {"0011nnnnmmmm0000", op_cmp_eq, 0},
    {"0011nnnnmmmm0010", op_cmp_hs, 0},
    {"0011nnnnmmmm0110", op_cmp_hi, 0},
    {"0011nnnnmmmm0011", op_cmp_ge, 0},
    {"0011nnnnmmmm0111", op_cmp_gt, 0},
    {"0100nnnn00010001", op_cmp_pz, 0},
    {"0100nnnn00010101", op_cmp_pl, 0},
    {"10001000iiiiiiii", op_cmp_eq_imm, 0},
    {"0010nnnnmmmm1100", op_cmp_str, 0},
    {"0010nnnnmmmm1001", op_and, 0},
    {"0010nnnnmmmm1011", op_or, 0},
    {"0010nnnnmmmm1010", op_xor, 0},
    {"0110nnnnmmmm0111", op_not, 0},
    {"0010nnnnmmmm1000", op_tst, 0},
    {"11001001iiiiiiii", op_and_imm, 0},
    {"11001011iiiiiiii", op_or_imm, 0},
    {"11001010iiiiiiii", op_xor_imm, 0},
    {"11001000iiiiiiii", op_tst_imm, 0},
    {"11001101iiiiiiii", op_and_byte, 0},
    {"11001111iiiiiiii", op_or_byte, 0},
    {"11001110iiiiiiii", op_xor_byte, 0},
    {"11001100iiiiiiii", op_tst_byte, 0},
    {"0100nnnn00000000", op_shll, 0},
    {"0100nnnn00100000", op_shll, 0}, // SHAL shifts exactly as SHLL
    {"0100nnnn00000001", op_shlr, 0},
    {"0100nnnn00100001", op_shar, 0},
    {"0100nnnn00000100", op_rotl, 0},
    {"0100nnnn00000101", op_rotr, 0},
    {"0100nnnn00100100", op_rotcl, 0},
    {"0100nnnn00100101", op_rotcr, 0},
    {"0100nnnn00001000", op_shll2, 0},
    {"0100nnnn00001001", op_shlr2, 0},
    {"0100nnnn00011000", op_shll8, 0},
    {"0100nnnn00011001", op_shlr8, 0},
    {"0100nnnn00101000", op_shll16, 0},
    {"0100nnnn00101001", op_shlr16, 0},
    {"0110nnnnmmmm1000", op_swap_b, 0},
    {"0110nnnnmmmm1001", op_swap_w, 0},
    {"0010nnnnmmmm1101", op_xtrct, 0},
    {nullptr, nullptr, 0},
};
