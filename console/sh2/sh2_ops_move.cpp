// Data transfer instructions: register moves, immediates, loads and stores in
// every addressing mode (register indirect, post-increment, pre-decrement,
// displacement, R0-indexed, GBR-relative, PC-relative), MOVA, MOVT and TAS.B.
// Byte and word loads sign-extend; the displacement is scaled by the size.
#include "console/sh2/sh2_decode.h"
#include "console/sh2/sh2_ops_common.h"

namespace {

#define RN s->r[sh2_n(op)]
#define RM s->r[sh2_m(op)]

inline uint32_t sext8(uint32_t v) { return (uint32_t)(int32_t)(int8_t)v; }
inline uint32_t sext16(uint32_t v) { return (uint32_t)(int32_t)(int16_t)v; }

// A load's raw value extended to 32 bits as the SH-2 does (signed).
template <int SIZE> inline uint32_t load(sh2_t *s, uint32_t a)
{
    uint32_t v = sh2_read<SIZE>(s, a);
    return SIZE == 1 ? sext8(v) : SIZE == 2 ? sext16(v) : v;
}

void op_mov(sh2_t *s, uint32_t op) { RN = RM; }
void op_mov_imm(sh2_t *s, uint32_t op) { RN = sh2_simm8(op); }
void op_movt(sh2_t *s, uint32_t op) { RN = sh2_t_bit(s); }

// @Rn <- Rm, @-Rn <- Rm, Rn <- @Rm, Rn <- @Rm+ for each size.
template <int SIZE> void op_store(sh2_t *s, uint32_t op) { sh2_write<SIZE>(s, RN, RM); }
template <int SIZE> void op_store_dec(sh2_t *s, uint32_t op)
{
    uint32_t a = RN - SIZE;
    sh2_write<SIZE>(s, a, RM);
    RN = a;
}
template <int SIZE> void op_load(sh2_t *s, uint32_t op) { RN = load<SIZE>(s, RM); }
template <int SIZE> void op_load_inc(sh2_t *s, uint32_t op)
{
    uint32_t m = sh2_m(op), a = s->r[m];
    uint32_t v = load<SIZE>(s, a);
    // With n == m the loaded value wins over the increment.
    s->r[m] = a + SIZE;
    RN = v;
}
template <int SIZE> void op_store_r0(sh2_t *s, uint32_t op) { sh2_write<SIZE>(s, RN + s->r[0], RM); }
template <int SIZE> void op_load_r0(sh2_t *s, uint32_t op) { RN = load<SIZE>(s, RM + s->r[0]); }

// Displacement forms: MOV.B/W R0,@(disp,Rn) and MOV.B/W @(disp,Rm),R0 (4-bit
// disp, register in bits 7-4), MOV.L Rm,@(disp,Rn) and MOV.L @(disp,Rm),Rn.
template <int SIZE> void op_store_disp_r0(sh2_t *s, uint32_t op)
{
    sh2_write<SIZE>(s, s->r[sh2_m(op)] + sh2_disp4(op) * SIZE, s->r[0]);
}
template <int SIZE> void op_load_disp_r0(sh2_t *s, uint32_t op)
{
    s->r[0] = load<SIZE>(s, s->r[sh2_m(op)] + sh2_disp4(op) * SIZE);
}
void op_store_disp_long(sh2_t *s, uint32_t op) { sh2_write<4>(s, RN + sh2_disp4(op) * 4, RM); }
void op_load_disp_long(sh2_t *s, uint32_t op) { RN = load<4>(s, RM + sh2_disp4(op) * 4); }

template <int SIZE> void op_store_gbr(sh2_t *s, uint32_t op)
{
    sh2_write<SIZE>(s, s->gbr + sh2_imm8(op) * SIZE, s->r[0]);
}
template <int SIZE> void op_load_gbr(sh2_t *s, uint32_t op)
{
    s->r[0] = load<SIZE>(s, s->gbr + sh2_imm8(op) * SIZE);
}

// PC-relative: words from PC + disp*2, longs from (PC & ~3) + disp*4.
void op_load_pc_word(sh2_t *s, uint32_t op) { RN = load<2>(s, sh2_pc_base(s) + sh2_imm8(op) * 2); }
void op_load_pc_long(sh2_t *s, uint32_t op) { RN = load<4>(s, (sh2_pc_base(s) & ~3u) + sh2_imm8(op) * 4); }
void op_mova(sh2_t *s, uint32_t op) { s->r[0] = (sh2_pc_base(s) & ~3u) + sh2_imm8(op) * 4; }

// TAS.B: T from the byte read, then the byte written back with bit 7 set.
void op_tas(sh2_t *s, uint32_t op)
{
    uint32_t a = RN;
    uint32_t v = sh2_read<1>(s, a);
    sh2_set_t(s, v == 0);
    sh2_write<1>(s, a, v | 0x80);
    s->clock += SH2_EXTRA_TAS;
}

#undef RN
#undef RM

} // namespace

const sh2_op_pattern sh2_ops_move[] = {
    {"0110nnnnmmmm0011", op_mov, 0},
    {"1110nnnniiiiiiii", op_mov_imm, 0},
    {"0000nnnn00101001", op_movt, 0},
    {"0010nnnnmmmm0000", op_store<1>, 0},
    {"0010nnnnmmmm0001", op_store<2>, 0},
    {"0010nnnnmmmm0010", op_store<4>, 0},
    {"0010nnnnmmmm0100", op_store_dec<1>, 0},
    {"0010nnnnmmmm0101", op_store_dec<2>, 0},
    {"0010nnnnmmmm0110", op_store_dec<4>, 0},
    {"0110nnnnmmmm0000", op_load<1>, 0},
    {"0110nnnnmmmm0001", op_load<2>, 0},
    {"0110nnnnmmmm0010", op_load<4>, 0},
    {"0110nnnnmmmm0100", op_load_inc<1>, 0},
    {"0110nnnnmmmm0101", op_load_inc<2>, 0},
    {"0110nnnnmmmm0110", op_load_inc<4>, 0},
    {"0000nnnnmmmm0100", op_store_r0<1>, 0},
    {"0000nnnnmmmm0101", op_store_r0<2>, 0},
    {"0000nnnnmmmm0110", op_store_r0<4>, 0},
    {"0000nnnnmmmm1100", op_load_r0<1>, 0},
    {"0000nnnnmmmm1101", op_load_r0<2>, 0},
    {"0000nnnnmmmm1110", op_load_r0<4>, 0},
    {"10000000nnnndddd", op_store_disp_r0<1>, 0},
    {"10000001nnnndddd", op_store_disp_r0<2>, 0},
    {"10000100mmmmdddd", op_load_disp_r0<1>, 0},
    {"10000101mmmmdddd", op_load_disp_r0<2>, 0},
    {"0001nnnnmmmmdddd", op_store_disp_long, 0},
    {"0101nnnnmmmmdddd", op_load_disp_long, 0},
    {"11000000dddddddd", op_store_gbr<1>, 0},
    {"11000001dddddddd", op_store_gbr<2>, 0},
    {"11000010dddddddd", op_store_gbr<4>, 0},
    {"11000100dddddddd", op_load_gbr<1>, 0},
    {"11000101dddddddd", op_load_gbr<2>, 0},
    {"11000110dddddddd", op_load_gbr<4>, 0},
    {"1001nnnndddddddd", op_load_pc_word, 0},
    {"1101nnnndddddddd", op_load_pc_long, 0},
    {"11000111dddddddd", op_mova, 0},
    {"0100nnnn00011011", op_tas, 0},
    {nullptr, nullptr, 0},
};
