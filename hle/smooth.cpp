// Smooth motion between ticks; see smooth.h for the blend rules.
#include "hle/smooth.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "hle/scene_block.h"
#include <cmath>

hle_picture_t hle_smooth_frame;
hle_smooth_key_t hle_smooth_built;

constexpr int TYPE_IN_CAR = 2;                  // camera / car: in-car view
constexpr int ANGLE_MASK = 0x1FFF;              // 8192 units to a turn
constexpr int HALF_TURN = 4096;
constexpr double STEP_EPSILON = 1e-9;           // keeps pos / step from flooring just below a whole step
constexpr int CAMERA = hle_record_offset(HLE_REC_CAMERA);
constexpr int CAR = hle_record_offset(HLE_REC_CAR);
constexpr int POSITION_FIELDS[3] = {HLE_FIELD_X, HLE_FIELD_Y, HLE_FIELD_Z};
constexpr int ANGLE_FIELDS[3] = {HLE_FIELD_ANGLE_X, HLE_FIELD_ANGLE_Y, HLE_FIELD_ANGLE_Z};

void hle_smooth_forget(void) { hle_smooth_built.valid = 0; }

static const hle_snapshot_t &newer(void) { return hle_capture.snapshots[HLE_SNAPSHOTS - 1]; }
static const hle_snapshot_t &older(void) { return hle_capture.snapshots[HLE_SNAPSHOTS - 2]; }

static int16_t block_word(const hle_snapshot_t &s, int offset)
{
    const uint32_t at = (uint32_t)offset % HLE_SCENE_BLOCK_BYTES & ~1u;
    return (int16_t)((s.block[at] << 8) | s.block[at + 1]);
}

static int32_t position_change(int offset)
{
    return (int16_t)(uint16_t)(block_word(newer(), offset) - block_word(older(), offset));
}

static int32_t angle_change(int offset)
{
    const int32_t d = (block_word(newer(), offset) - block_word(older(), offset)) & ANGLE_MASK;
    return d >= HALF_TURN ? d - 2 * HALF_TURN : d;
}

static int32_t magnitude(int32_t v) { return v < 0 ? -v : v; }

int hle_moves_smoothly(int offset)
{
    const int type_new = (uint16_t)block_word(newer(), offset);
    const int type_old = (uint16_t)block_word(older(), offset);
    if (offset == CAMERA || offset == CAR) {
        // A change of view between the car and the in-car seat is a cut.
        if ((type_new == TYPE_IN_CAR) != (type_old == TYPE_IN_CAR)) return 0;
    } else if (type_new == 0 || type_new != type_old) {
        return 0;
    }
    int32_t moved = 0;
    for (int f : POSITION_FIELDS) {
        const int32_t d = magnitude(position_change(offset + f));
        if (d > moved) moved = d;
    }
    if (offset != CAMERA) return moved <= HLE_SMOOTH_OBJECT_JUMP;
    int32_t turned = 0;
    for (int f : ANGLE_FIELDS) {
        const int32_t a = magnitude(angle_change(offset + f));
        if (a > turned) turned = a;
    }
    return moved <= HLE_SMOOTH_CAMERA_JUMP && turned <= HLE_SMOOTH_CAMERA_TURN;
}

// v = N - d (1 - t) into the exact word; its rounding into the scene word. A
// blend past the 16-bit range wraps like the game's words do, and the exact
// value moves with it so the two never stand a whole world apart.
static void blend_word(int offset, int32_t d, double t)
{
    const double v = block_word(newer(), offset) - d * (1.0 - t);
    const double rounded = std::round(v);
    const int16_t word = (int16_t)(uint16_t)(int32_t)rounded;
    hle_scene_set_word(offset, word);
    hle_exact_word[((uint32_t)offset % HLE_SCENE_BLOCK_BYTES) / 2] = v + (word - rounded);
}

static void blend_scene(double t)
{
    for (int k = 0; k < HLE_SMOOTH_RECORDS; k++) {
        const int offset = hle_record_offset(k);
        if (!hle_moves_smoothly(offset)) continue;
        for (int f : POSITION_FIELDS) blend_word(offset + f, position_change(offset + f), t);
        for (int f : ANGLE_FIELDS) blend_word(offset + f, angle_change(offset + f), t);
    }
}

// -1 when the earlier in-between picture is to be kept as it is, else t.
static double blend_weight(double fraction, double step)
{
    const hle_capture_t &c = hle_capture;
    if (c.snapshot_count < HLE_SNAPSHOTS || older().command != newer().command) return 1.0;
    const int32_t gap = newer().frame - older().frame;
    if (gap < 1 || gap > HLE_SMOOTH_MAX_GAP) return 1.0;
    double pos = fraction + c.frame_count - 1;
    if (step > 0) {
        pos = std::floor(pos / step + STEP_EPSILON) * step;
        if (pos < newer().frame && hle_smooth_built.valid && hle_smooth_built.built) return -1.0;
    }
    const double t = (pos - newer().frame) / gap;
    if (std::isnan(t)) return 1.0;              // a display moment that is no number: the newest scene
    return t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
}

static int cache_holds(double t)
{
    const hle_smooth_key_t &k = hle_smooth_built;
    return k.valid && k.scenes_taken == hle_capture.scenes_taken && k.t == t &&
           k.settings_version == hle_options.settings_version;
}

static void rebuild(double t)
{
    hle_scene_load(newer().block);
    const int two = hle_capture.snapshot_count == HLE_SNAPSHOTS;
    if (two) blend_scene(t);
    const int built = hle_build(newer().command, &hle_smooth_frame);
    hle_smooth_frame.camera_t = two && hle_moves_smoothly(CAMERA) ? t : 1.0;
    hle_smooth_built = hle_smooth_key_t{1, hle_capture.scenes_taken, hle_options.settings_version, built, t};
}

const hle_picture_t *hle_interpolated(double fraction, const hle_picture_t *visible, double step)
{
    if (hle_capture.snapshot_count <= 0) return nullptr;
    const double t = blend_weight(fraction, step);
    if (t < 0.0) return &hle_smooth_frame;
    if (!cache_holds(t)) rebuild(t);
    if (!hle_smooth_built.built) return nullptr;
    if (visible) {
        hle_smooth_frame.first_line = visible->first_line;
        hle_smooth_frame.last_line = visible->last_line;
    }
    return &hle_smooth_frame;
}
