// Object transforms, kept twice: as the SH2s compute them (16.16 fixed point,
// 64-bit products, truncating shifts, sines from the game's own table in the
// ROM) and exactly (double precision, true sines). Every rotation
// post-multiplies, i.e. turns about the object's own axes.
//
// Matrix record: row r is m[4r..4r+3] = three rotation entries (0x10000 = 1.0)
// and a translation in fixed-point units; d[] holds the same in floating
// point, the translation divided by 65536.
//
// Example: identity rotated by rotate_y(2048) (a quarter turn): the table
// gives c = 0, s = 0x10000, so row 0 becomes (0, 0, 0x10000) and row 2
// (-0x10000, 0, 0); a point (x, 0, 0) then lands at z = -x.
#pragma once
#include <cstdint>

constexpr int32_t HLE_ONE = 0x10000;            // 1.0 in 16.16
constexpr int HLE_ANGLE_UNITS = 8192;           // game angle units to a turn
constexpr uint32_t HLE_SINE_TABLE = 0x25B84;    // ROM offset of the game's sine table
constexpr uint32_t HLE_SINE_INDEX_MASK = 0x1FFE;
constexpr int32_t HLE_QUARTER_TURN = 2048;
constexpr int HLE_WORLD_SHIFT = 12;             // x and z position words to fixed point
constexpr int HLE_HEIGHT_SHIFT = 8;             // y words (and local offsets) to fixed point

struct hle_matrix_t {
    int32_t m[12];
    double d[12];
};

struct hle_angle_t {
    int32_t a;                  // game units
    double exact;               // the same, possibly fractional
};

// Wrapping 32-bit arithmetic, as the SH2's registers behave.
inline int32_t hle_wrap(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }
// A model coordinate word shifted left into fixed point as the SH2 does it: in
// a 32-bit register, the bits shifted out of the top lost (a word shifted 17
// or more may change sign), and a shift of 32 or more (or a negative one,
// which the game never uses) leaves nothing.
inline int32_t hle_shifted_word(int16_t word, int shift)
{
    if (shift < 0 || shift >= 32) return 0;
    return (int32_t)((uint32_t)(int32_t)word << shift);
}

void hle_matrix_identity(hle_matrix_t *m);
// Identity with its first column negated when the picture is mirrored.
void hle_matrix_view_start(hle_matrix_t *m, int mirrored);
void hle_matrix_negate_column0(hle_matrix_t *m);
// Scales column 0 by s (16.16) fixed, by exact / 65536 exactly.
void hle_matrix_scale_column0(hle_matrix_t *m, int32_t s, double exact);

int32_t hle_sine(int32_t angle);
int32_t hle_cosine(int32_t angle);
void hle_rotate_x(hle_matrix_t *m, hle_angle_t angle);
void hle_rotate_y(hle_matrix_t *m, hle_angle_t angle);
void hle_rotate_z(hle_matrix_t *m, hle_angle_t angle);

// translation += rotation x t (t fixed point, te the same / 65536).
void hle_translate(hle_matrix_t *m, const int32_t t[3], const double te[3]);
// Moves the origin by the position of the object record at that scene offset:
// world (x, z << 12, y << 8) or local (all << 8).
void hle_translate_to_world_position(hle_matrix_t *m, int record_offset);
void hle_translate_to_local_position(hle_matrix_t *m, int record_offset);

// Angle record from a scene word and its exact twin.
hle_angle_t hle_scene_angle(int offset);
