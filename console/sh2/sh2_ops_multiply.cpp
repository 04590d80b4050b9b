// The multiplier and division-step instructions: MUL.L, MULS.W, MULU.W,
// DMULS.L, DMULU.L, MAC.W, MAC.L (with the S bit's saturation), DIV0S, DIV0U,
// DIV1.
//
// Saturation (SH-1/SH-2 programming manual), S = 1:
//   MAC.W adds to MACL alone, clamped to 32 bits (0x80000000..0x7FFFFFFF);
//         on overflow MACH's bit 0 is set. Example: MACL = 0x7FFFFFF0 plus
//         0x100 gives MACL = 0x7FFFFFFF, MACH |= 1.
//   MAC.L adds to MACH:MACL as a 48-bit number, clamped to
//         0xFFFF8000_00000000..0x00007FFF_FFFFFFFF.
// S = 0: both add to the 64-bit MACH:MACL and wrap.
#include "console/sh2/sh2_decode.h"
#include "console/sh2/sh2_ops_common.h"

namespace {

#define RN s->r[sh2_n(op)]
#define RM s->r[sh2_m(op)]

constexpr int64_t MAC48_MAX = 0x00007FFFFFFFFFFFLL;
constexpr int64_t MAC48_MIN = -0x0000800000000000LL;

inline int64_t mac64(const sh2_t *s) { return (int64_t)(((uint64_t)s->mach << 32) | s->macl); }
inline void set_mac64(sh2_t *s, int64_t v)
{
    s->mach = (uint32_t)((uint64_t)v >> 32);
    s->macl = (uint32_t)v;
}

void op_mul_l(sh2_t *s, uint32_t op)
{
    s->macl = RN * RM;
    s->clock += SH2_EXTRA_MUL_LONG;
}
void op_muls_w(sh2_t *s, uint32_t op) { s->macl = (uint32_t)((int32_t)(int16_t)RN * (int32_t)(int16_t)RM); }
void op_mulu_w(sh2_t *s, uint32_t op) { s->macl = (RN & 0xFFFF) * (RM & 0xFFFF); }
void op_dmuls(sh2_t *s, uint32_t op)
{
    set_mac64(s, (int64_t)(int32_t)RN * (int64_t)(int32_t)RM);
    s->clock += SH2_EXTRA_MUL_LONG;
}
void op_dmulu(sh2_t *s, uint32_t op)
{
    set_mac64(s, (int64_t)((uint64_t)RN * (uint64_t)RM));
    s->clock += SH2_EXTRA_MUL_LONG;
}

// The two operands of a MAC: @Rn first, then @Rm, each register stepping on
// after its read (with n == m the second read is at the stepped address).
template <int SIZE> void mac_operands(sh2_t *s, uint32_t op, uint32_t *a, uint32_t *b)
{
    uint32_t n = sh2_n(op), m = sh2_m(op);
    *a = sh2_read<SIZE>(s, s->r[n]);
    s->r[n] += SIZE;
    *b = sh2_read<SIZE>(s, s->r[m]);
    s->r[m] += SIZE;
    s->clock += SH2_EXTRA_MAC;
}

void op_mac_w(sh2_t *s, uint32_t op)
{
    uint32_t a, b;
    mac_operands<2>(s, op, &a, &b);
    int64_t product = (int64_t)(int16_t)a * (int16_t)b;
    if (!(s->sr & SH2_SR_S)) {
        set_mac64(s, (int64_t)((uint64_t)mac64(s) + (uint64_t)product));
        return;
    }
    int64_t sum = (int64_t)(int32_t)s->macl + product;
    if (sum > INT32_MAX || sum < INT32_MIN) {
        s->macl = sum > 0 ? 0x7FFFFFFFu : 0x80000000u;
        s->mach |= 1;
    } else {
        s->macl = (uint32_t)sum;
    }
}

void op_mac_l(sh2_t *s, uint32_t op)
{
    uint32_t a, b;
    mac_operands<4>(s, op, &a, &b);
    int64_t product = (int64_t)(int32_t)a * (int64_t)(int32_t)b;
    if (!(s->sr & SH2_SR_S)) {
        set_mac64(s, (int64_t)((uint64_t)mac64(s) + (uint64_t)product));
        return;
    }
    // The accumulator as the 48-bit number its low 48 bits hold.
    int64_t acc = (int64_t)((uint64_t)mac64(s) << 16) >> 16;
    int64_t sum = acc + product;
    if (sum > MAC48_MAX)
        sum = MAC48_MAX;
    else if (sum < MAC48_MIN)
        sum = MAC48_MIN;
    set_mac64(s, sum);
}

// Division steps: DIV0S/DIV0U set up Q, M and T; each DIV1 produces one
// quotient bit into T (and shifts it into Rn's low end on the next step).
void op_div0u(sh2_t *s, uint32_t) { s->sr &= ~(SH2_SR_M | SH2_SR_Q | SH2_SR_T); }
void op_div0s(sh2_t *s, uint32_t op)
{
    uint32_t q = RN >> 31, m = RM >> 31;
    s->sr = (s->sr & ~(SH2_SR_M | SH2_SR_Q | SH2_SR_T)) | (q ? SH2_SR_Q : 0) | (m ? SH2_SR_M : 0) |
            ((q ^ m) ? SH2_SR_T : 0);
}

void op_div1(sh2_t *s, uint32_t op)
{
    uint32_t sr = s->sr;
    uint32_t old_q = (sr & SH2_SR_Q) ? 1 : 0;
    uint32_t m = (sr & SH2_SR_M) ? 1 : 0;
    uint32_t *rn = &s->r[sh2_n(op)];
    uint32_t q = *rn >> 31;
    // The divisor is read after the shift, as the manual's description of
    // DIV1 does (it matters only for DIV1 Rn,Rn).
    *rn = (*rn << 1) | (sr & SH2_SR_T);
    uint64_t shifted = *rn, divisor = s->r[sh2_m(op)];
    // Subtract when the last step left Q equal to M, else add back; bit 32 of
    // the 64-bit result is the borrow or the carry.
    uint64_t result = old_q == m ? shifted - divisor : shifted + divisor;
    uint32_t carry = (uint32_t)(result >> 32) & 1;
    *rn = (uint32_t)result;
    // The new Q: the shifted-out bit combined with the carry/borrow of the step.
    uint32_t new_q = q ^ carry ^ m;
    s->sr = (sr & ~(SH2_SR_Q | SH2_SR_T)) | (new_q ? SH2_SR_Q : 0) | (new_q == m ? SH2_SR_T : 0);
}

#undef RN
#undef RM

} // namespace

const sh2_op_pattern sh2_ops_multiply[] = {
    {"0000nnnnmmmm0111", op_mul_l, 0},
    {"0010nnnnmmmm1111", op_muls_w, 0},
    {"0010nnnnmmmm1110", op_mulu_w, 0},
    {"0011nnnnmmmm1101", op_dmuls, 0},
    {"0011nnnnmmmm0101", op_dmulu, 0},
    {"0100nnnnmmmm1111", op_mac_w, 0},
    {"0000nnnnmmmm1111", op_mac_l, 0},
    {"0000000000011001", op_div0u, 0},
    {"0010nnnnmmmm0111", op_div0s, 0},
    {"0011nnnnmmmm0100", op_div1, 0},
    {nullptr, nullptr, 0},
};
