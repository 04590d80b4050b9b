// The 68000's multiply and divide: MULU, MULS, DIVU, DIVS (word operands,
// long product or dividend). Their times depend on the data:
// - MULU: 38 + 2 per set bit of the multiplier; MULS: 38 + 2 per change
//   between neighbouring bits of the multiplier with a 0 appended below it.
// - DIVU/DIVS: the restoring-division microcode's path, counted below step by
//   step (15 quotient bits), with short exits for overflow.
// Example: MULU #0x00FF,D0 takes 38 + 16 plus the immediate's 4 = 58 clocks.
#include "console/m68k/m68k_ea.h"

static int popcount16(uint32_t v)
{
    int n = 0;
    for (v &= 0xFFFF; v; v &= v - 1)
        n++;
    return n;
}

template <int SIGNED> static void op_mul(m68k_cpu_t *c, uint32_t op)
{
    uint32_t s = ea_read<2>(c, op >> 3, op);
    uint32_t *dn = &dreg(c, op >> 9);
    uint32_t r;
    int n;
    if (SIGNED) {
        r = (uint32_t)((int32_t)(int16_t)s * (int32_t)(int16_t)*dn);
        n = popcount16((s ^ (s << 1)) & 0xFFFF);
    } else {
        r = (s & 0xFFFF) * (*dn & 0xFFFF);
        n = popcount16(s);
    }
    *dn = r;
    flags_logic<4>(c, r);
    prefetch(c);
    idle(c, 34 + 2 * n);
}

// Clocks of DIVU after the operand, without the final prefetch.
static int divu_clocks(uint32_t dividend, uint32_t divisor)
{
    if ((dividend >> 16) >= divisor)
        return 6;
    int m = 38;
    uint32_t hdiv = divisor << 16;
    for (int i = 0; i < 15; i++) {
        uint32_t before = dividend;
        dividend <<= 1;
        if ((int32_t)before < 0) {
            dividend -= hdiv;
        } else {
            m += 2;
            if (dividend >= hdiv) {
                dividend -= hdiv;
                m--;
            }
        }
    }
    return m * 2 - 4;
}

static int divs_clocks(int32_t dividend, int16_t divisor)
{
    int m = 6;
    if (dividend < 0)
        m++;
    uint32_t adividend = dividend < 0 ? 0u - (uint32_t)dividend : (uint32_t)dividend;
    uint32_t adivisor = divisor < 0 ? (uint32_t)(-(int32_t)divisor) : (uint32_t)divisor;
    if ((adividend >> 16) >= adivisor)
        return (m + 2) * 2 - 4;
    m += 55;
    if (divisor >= 0) {
        if (dividend >= 0)
            m--;
        else
            m++;
    }
    uint32_t q = adividend / adivisor;
    for (int i = 0; i < 15; i++) {
        if ((int16_t)q >= 0)
            m++;
        q <<= 1;
    }
    return m * 2 - 4;
}

template <int SIGNED> static void op_div(m68k_cpu_t *c, uint32_t op)
{
    uint32_t s = ea_read<2>(c, op >> 3, op) & 0xFFFF;
    uint32_t *dn = &dreg(c, op >> 9);
    if (s == 0) {
        c->sr &= (uint16_t)~(SR_N | SR_Z | SR_V | SR_C);
        idle(c, 8);
        m68k_exception(c, VEC_ZERO_DIVIDE, c->pc - 2, 0);
        return;
    }
    uint32_t d = *dn;
    uint16_t f = (uint16_t)(c->sr & ~(SR_N | SR_Z | SR_V | SR_C));
    if (!SIGNED) {
        idle(c, divu_clocks(d, s));
        uint32_t q = d / s;
        if (q > 0xFFFF) {
            f |= SR_V | SR_N;
        } else {
            *dn = ((d % s) << 16) | q;
            if (q & 0x8000) f |= SR_N;
            if (q == 0) f |= SR_Z;
        }
    } else {
        idle(c, divs_clocks((int32_t)d, (int16_t)s));
        int64_t q = (int64_t)(int32_t)d / (int16_t)s;
        int64_t rem = (int64_t)(int32_t)d % (int16_t)s;
        if (q > 32767 || q < -32768) {
            f |= SR_V | SR_N;
        } else {
            *dn = ((uint32_t)(rem & 0xFFFF) << 16) | (uint32_t)(q & 0xFFFF);
            if (q & 0x8000) f |= SR_N;
            if (q == 0) f |= SR_Z;
        }
    }
    c->sr = f;
    prefetch(c);
}

m68k_op_t m68k_decode_muldiv(uint32_t op)
{
    uint32_t line = op >> 12, opmode = (op >> 6) & 7;
    if ((line != 8 && line != 0xC) || (opmode != 3 && opmode != 7))
        return nullptr;
    if (!ea_ok(op >> 3, op, EA_DATA))
        return nullptr;
    if (line == 0xC)
        return opmode == 7 ? op_mul<1> : op_mul<0>;
    return opmode == 7 ? op_div<1> : op_div<0>;
}
