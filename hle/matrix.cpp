// Matrix helpers; see matrix.h for the record and a worked example.
#include "hle/matrix.h"
#include "hle/game_memory.h"
#include "hle/scene_block.h"
#include <cmath>

constexpr double RADIANS_PER_UNIT = 0.0007669903939428206;   // 2 pi / 8192
// The table holds sines in 1/16384 units; the SH2 code scales them to 16.16.
constexpr int32_t SINE_ENTRY_SCALE = 4;
constexpr double FIXED_TO_DOUBLE = 1.0 / 65536.0;

void hle_matrix_identity(hle_matrix_t *m)
{
    for (int i = 0; i < 12; i++) {
        m->m[i] = 0;
        m->d[i] = 0.0;
    }
    for (int r = 0; r < 3; r++) {
        m->m[5 * r] = HLE_ONE;
        m->d[5 * r] = 1.0;
    }
}

void hle_matrix_view_start(hle_matrix_t *m, int mirrored)
{
    hle_matrix_identity(m);
    if (mirrored) hle_matrix_negate_column0(m);
}

void hle_matrix_negate_column0(hle_matrix_t *m)
{
    for (int r = 0; r < 3; r++) {
        m->m[4 * r] = hle_wrap(-(int64_t)m->m[4 * r]);
        m->d[4 * r] = -m->d[4 * r];
    }
}

void hle_matrix_scale_column0(hle_matrix_t *m, int32_t s, double exact)
{
    for (int r = 0; r < 3; r++) {
        m->m[4 * r] = hle_wrap(((int64_t)m->m[4 * r] * s) >> 16);
        m->d[4 * r] *= exact * FIXED_TO_DOUBLE;
    }
}

int32_t hle_sine(int32_t angle)
{
    const uint32_t at = HLE_SINE_TABLE + ((uint32_t)angle & HLE_SINE_INDEX_MASK);
    return (int16_t)hle_rom_read16(at) * SINE_ENTRY_SCALE;
}

int32_t hle_cosine(int32_t angle)
{
    return hle_sine((int32_t)((uint32_t)angle + HLE_QUARTER_TURN));
}

// A 16.16 product as the SH2 code forms it: 64 bits (dmuls.l), shifted right
// 16 (xtrct), 32 bits kept.
static inline int32_t product(int32_t a, int64_t b) { return hle_wrap((a * b) >> 16); }

// Turns columns (i, j) of every row: (c*ci - s*cj, c*cj + s*ci) with sign 1,
// (c*ci + s*cj, c*cj - s*ci) with sign -1; the SH2 way: each product shifted
// on its own, then the two added or subtracted in a 32-bit register (so the
// sine's sign is never folded into a product: a shifted negative product
// rounds down, not towards zero).
static void turn_columns(hle_matrix_t *m, int i, int j, int32_t c, int32_t s, int sign,
                         double ce, double se)
{
    for (int r = 0; r < 3; r++) {
        const int64_t a = m->m[4 * r + i], b = m->m[4 * r + j];
        const int64_t sb = product(s, b), sa = product(s, a);
        m->m[4 * r + i] = hle_wrap(product(c, a) - sign * sb);
        m->m[4 * r + j] = hle_wrap(product(c, b) + sign * sa);
        const double ae = m->d[4 * r + i], be = m->d[4 * r + j];
        m->d[4 * r + i] = ce * ae - sign * se * be;
        m->d[4 * r + j] = ce * be + sign * se * ae;
    }
}

static void rotate(hle_matrix_t *m, int i, int j, hle_angle_t angle, int sign)
{
    const double theta = angle.exact * RADIANS_PER_UNIT;
    turn_columns(m, i, j, hle_cosine(angle.a), hle_sine(angle.a), sign, std::cos(theta), std::sin(theta));
}

void hle_rotate_z(hle_matrix_t *m, hle_angle_t angle) { rotate(m, 0, 1, angle, 1); }
void hle_rotate_x(hle_matrix_t *m, hle_angle_t angle) { rotate(m, 1, 2, angle, 1); }
// rotate_y turns (col0, col2) into (c col0 + s col2, c col2 - s col0): the
// same turn with the sine's terms added where the others subtract them.
void hle_rotate_y(hle_matrix_t *m, hle_angle_t angle) { rotate(m, 0, 2, angle, -1); }

void hle_translate(hle_matrix_t *m, const int32_t t[3], const double te[3])
{
    for (int r = 0; r < 3; r++) {
        const int32_t *row = m->m + 4 * r;
        const int64_t sum = (int64_t)row[0] * t[0] + (int64_t)row[1] * t[1] + (int64_t)row[2] * t[2];
        m->m[4 * r + 3] = hle_wrap((int64_t)row[3] + hle_wrap(sum >> 16));
        const double *de = m->d + 4 * r;
        // The dot product first, then added to the translation.
        m->d[4 * r + 3] = de[3] + (de[0] * te[0] + de[1] * te[1] + de[2] * te[2]);
    }
}

static void translate_by_record(hle_matrix_t *m, int offset, int xz_shift)
{
    const int32_t t[3] = {
        hle_scene_word(offset + HLE_FIELD_X) * (1 << xz_shift),
        hle_scene_word(offset + HLE_FIELD_Y) * (1 << HLE_HEIGHT_SHIFT),
        hle_scene_word(offset + HLE_FIELD_Z) * (1 << xz_shift),
    };
    const double xz = (double)(1 << xz_shift) * FIXED_TO_DOUBLE;
    const double y = (double)(1 << HLE_HEIGHT_SHIFT) * FIXED_TO_DOUBLE;
    const double te[3] = {
        hle_scene_exact(offset + HLE_FIELD_X) * xz,
        hle_scene_exact(offset + HLE_FIELD_Y) * y,
        hle_scene_exact(offset + HLE_FIELD_Z) * xz,
    };
    hle_translate(m, t, te);
}

void hle_translate_to_world_position(hle_matrix_t *m, int record_offset)
{
    translate_by_record(m, record_offset, HLE_WORLD_SHIFT);
}

void hle_translate_to_local_position(hle_matrix_t *m, int record_offset)
{
    translate_by_record(m, record_offset, HLE_HEIGHT_SHIFT);
}

hle_angle_t hle_scene_angle(int offset)
{
    return hle_angle_t{hle_scene_word(offset), hle_scene_exact(offset)};
}
