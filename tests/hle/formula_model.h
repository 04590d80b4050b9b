// A small model of the scene builder's formulas, written in the tests from the
// rules themselves rather than from the builder's code: the game's sine table
// (round(16384 sin) per 1/4096 turn, times 4), the three rotations exactly as
// their column rules read, translations by world or local position words, the
// first-column scale, and the vertex transform with the SH2's projection.
// Tests place whole scenes with it (several angles, scales and offsets at once)
// and compare every corner the builder produces with the corner it gives.
//
// Example: model_matrix m = model_identity(); model_rotate_y(m, 1024, 1024);
// row 0 becomes (46340, 0, 46340 ... ) in the fixed part, as the game's table
// entry 512 (11585 x 4) gives for both the sine and the cosine.
#pragma once
#include <cmath>
#include <cstdint>

namespace formula {

struct model_matrix {
    int32_t m[12];              // rows of (three 16.16 entries, translation)
    double d[12];
};

inline int32_t wrap32(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }
// One 64-bit product shifted right 16 (rounding down), 32 bits kept.
inline int32_t fixed_product(int64_t a, int64_t b) { return wrap32((a * b) >> 16); }

inline int32_t table_sine(int32_t angle)
{
    const int entry = (int)(((uint32_t)angle & 0x1FFEu) / 2);
    return (int32_t)(int16_t)std::lround(std::sin(entry * 2.0 * M_PI / 4096.0) * 16384.0) * 4;
}
inline int32_t table_cosine(int32_t angle) { return table_sine((int32_t)((uint32_t)angle + 2048u)); }
inline double exact_radians(double angle) { return angle * 2.0 * M_PI / 8192.0; }

inline model_matrix model_identity(bool mirrored = false)
{
    model_matrix r{};
    for (int i = 0; i < 3; i++) {
        r.m[5 * i] = 0x10000;
        r.d[5 * i] = 1.0;
    }
    if (mirrored) {
        r.m[0] = -0x10000;
        r.d[0] = -1.0;
    }
    return r;
}

// rotate_z: (col0, col1) -> (c col0 - s col1, c col1 + s col0)
inline void model_rotate_z(model_matrix &r, int32_t a, double ae)
{
    const int32_t c = table_cosine(a), s = table_sine(a);
    const double ce = std::cos(exact_radians(ae)), se = std::sin(exact_radians(ae));
    for (int row = 0; row < 3; row++) {
        int32_t *m = r.m + 4 * row;
        double *d = r.d + 4 * row;
        const int32_t c0 = m[0], c1 = m[1];
        m[0] = wrap32((int64_t)fixed_product(c, c0) - fixed_product(s, c1));
        m[1] = wrap32((int64_t)fixed_product(c, c1) + fixed_product(s, c0));
        const double e0 = d[0], e1 = d[1];
        d[0] = ce * e0 - se * e1;
        d[1] = ce * e1 + se * e0;
    }
}

// rotate_x: (col1, col2) -> (c col1 - s col2, c col2 + s col1)
inline void model_rotate_x(model_matrix &r, int32_t a, double ae)
{
    const int32_t c = table_cosine(a), s = table_sine(a);
    const double ce = std::cos(exact_radians(ae)), se = std::sin(exact_radians(ae));
    for (int row = 0; row < 3; row++) {
        int32_t *m = r.m + 4 * row;
        double *d = r.d + 4 * row;
        const int32_t c1 = m[1], c2 = m[2];
        m[1] = wrap32((int64_t)fixed_product(c, c1) - fixed_product(s, c2));
        m[2] = wrap32((int64_t)fixed_product(c, c2) + fixed_product(s, c1));
        const double e1 = d[1], e2 = d[2];
        d[1] = ce * e1 - se * e2;
        d[2] = ce * e2 + se * e1;
    }
}

// rotate_y: (col0, col2) -> (c col0 + s col2, c col2 - s col0)
inline void model_rotate_y(model_matrix &r, int32_t a, double ae)
{
    const int32_t c = table_cosine(a), s = table_sine(a);
    const double ce = std::cos(exact_radians(ae)), se = std::sin(exact_radians(ae));
    for (int row = 0; row < 3; row++) {
        int32_t *m = r.m + 4 * row;
        double *d = r.d + 4 * row;
        const int32_t c0 = m[0], c2 = m[2];
        m[0] = wrap32((int64_t)fixed_product(c, c0) + fixed_product(s, c2));
        m[2] = wrap32((int64_t)fixed_product(c, c2) - fixed_product(s, c0));
        const double e0 = d[0], e2 = d[2];
        d[0] = ce * e0 + se * e2;
        d[2] = ce * e2 - se * e0;
    }
}

// translation += (rot . t) >> 16 (one 64-bit sum); exactly, the dot product
// first and then added.
inline void model_translate(model_matrix &r, const int32_t t[3], const double te[3])
{
    for (int row = 0; row < 3; row++) {
        int32_t *m = r.m + 4 * row;
        double *d = r.d + 4 * row;
        const int64_t sum = (int64_t)m[0] * t[0] + (int64_t)m[1] * t[1] + (int64_t)m[2] * t[2];
        m[3] = wrap32((int64_t)m[3] + wrap32(sum >> 16));
        d[3] = d[3] + (d[0] * te[0] + d[1] * te[1] + d[2] * te[2]);
    }
}

// World position words: x and z times 4096, y times 256; local: all times 256.
inline void model_world(model_matrix &r, int16_t x, int16_t y, int16_t z)
{
    const int32_t t[3] = {x * 4096, y * 256, z * 4096};
    const double te[3] = {x * 4096 / 65536.0, y * 256 / 65536.0, z * 4096 / 65536.0};
    model_translate(r, t, te);
}
inline void model_local(model_matrix &r, int16_t x, int16_t y, int16_t z)
{
    const int32_t t[3] = {x * 256, y * 256, z * 256};
    const double te[3] = {x * 256 / 65536.0, y * 256 / 65536.0, z * 256 / 65536.0};
    model_translate(r, t, te);
}

// Column 0 times s (16.16): fixed each entry x s >> 16; exactly x s / 65536.
inline void model_scale_column0(model_matrix &r, int32_t s)
{
    for (int row = 0; row < 3; row++) {
        r.m[4 * row] = fixed_product(r.m[4 * row], s);
        r.d[4 * row] *= s / 65536.0;
    }
}

inline void model_negate_column0(model_matrix &r)
{
    for (int row = 0; row < 3; row++) {
        r.m[4 * row] = wrap32(-(int64_t)r.m[4 * row]);
        r.d[4 * row] = -r.d[4 * row];
    }
}

struct model_corner {
    int32_t X, Y, Z;
    int16_t sx, sy;
    double fx, fy;
};

// A model vertex (words, shifted left by shift) through the matrix and the
// projection with focal F: G = (F << 32) / Z truncated, sx = (G X) >> 32.
inline model_corner model_project(const model_matrix &r, int shift, int32_t focal, int16_t x, int16_t y, int16_t z)
{
    const int64_t v[3] = {(int64_t)x * (1 << shift), (int64_t)y * (1 << shift), (int64_t)z * (1 << shift)};
    int32_t out[3];
    double exact[3];
    for (int row = 0; row < 3; row++) {
        const int32_t *m = r.m + 4 * row;
        const double *d = r.d + 4 * row;
        out[row] = wrap32((int64_t)m[3] + wrap32((m[0] * v[0] + m[1] * v[1] + m[2] * v[2]) >> 16));
        exact[row] = d[0] * (v[0] / 65536.0) + d[1] * (v[1] / 65536.0) + d[2] * (v[2] / 65536.0) + d[3];
    }
    model_corner c{out[0], out[1], out[2], 0, 0, 0.0, 0.0};
    const int64_t g = out[2] == 0 ? 0 : ((int64_t)focal << 32) / out[2];
    const int64_t gs = g > INT32_MAX ? INT32_MAX : g < INT32_MIN ? INT32_MIN : g;
    c.sx = (int16_t)((gs * out[0]) >> 32);
    c.sy = (int16_t)((gs * out[1]) >> 32);
    c.fx = exact[0] * focal / exact[2];
    c.fy = exact[1] * focal / exact[2];
    return c;
}

} // namespace formula
