// In-between pictures: the blend weight from the frame numbers, the cache,
// the word-by-word blend and an end-to-end run through the capture hooks.
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include "support/scene_kit.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "hle/scene_block.h"
#include "hle/smooth.h"

namespace {

constexpr int BODY = 14;                        // opponent 0's body record
constexpr int BODY_AT = 0x100 + 20 * BODY;

uint32_t square_model(void) { return kit_square_model(0x40000, 0x2200); }

struct Smooth : ::testing::Test {
    uint32_t square = 0;
    void SetUp() override
    {
        kit_reset();
        hle_smooth_forget();
        square = square_model();
        kit_camera_at(0, 0, 0);
        kit_focal(0x400);
    }
    // Captures the scene as it stands now, as if at emulated frame `frame`.
    void capture_at(int frame, int command = 2)
    {
        hle_capture.frame_count = frame;
        kit_capture(command);
    }
    void opponent_at(int16_t x, int16_t z, int16_t angle_y = 0)
    {
        kit_record(BODY, {1, x, 0, z, 0, angle_y, 0, 0, square});
    }
};

TEST_F(Smooth, NoSnapshotNoPicture)
{
    EXPECT_EQ(hle_interpolated(0.5, nullptr, 0), nullptr);
}

TEST_F(Smooth, ThreeFrameGapAtHalfAFrame)
{
    // Snapshots at frames 6 and 9, frame_count 10: pos = 0.5 + 10 - 1 = 9.5,
    // t = (9.5 - 9) / 3 = 1/6. The camera stands still, so it blends too.
    capture_at(6);
    capture_at(9);
    hle_capture.frame_count = 10;
    const hle_picture_t *p = hle_interpolated(0.5, nullptr, 0);
    ASSERT_EQ(p, &hle_smooth_frame);
    EXPECT_DOUBLE_EQ(p->camera_t, 0.5 / 3);
    EXPECT_DOUBLE_EQ(hle_smooth_built.t, 0.5 / 3);
}

TEST_F(Smooth, StepKeepsTheEarlierPictureUntilTheNextMultiple)
{
    capture_at(6);
    capture_at(9);
    hle_capture.frame_count = 10;
    const hle_picture_t *first = hle_interpolated(0.5, nullptr, 0);
    ASSERT_NE(first, nullptr);
    // Step 2: pos = floor(9.5 / 2 + 1e-9) * 2 = 8, before frame 9: the
    // picture of t = 1/6 comes back untouched.
    hle_smooth_frame.polygon_count = -5;        // any rebuild would overwrite this
    const hle_picture_t *p = hle_interpolated(0.5, nullptr, 2);
    EXPECT_EQ(p, &hle_smooth_frame);
    EXPECT_EQ(p->polygon_count, -5);
    EXPECT_DOUBLE_EQ(hle_smooth_built.t, 0.5 / 3);
    // With no earlier picture the same call builds t = (8 - 9) / 3 clamped to 0.
    hle_smooth_forget();
    p = hle_interpolated(0.5, nullptr, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(hle_smooth_built.t, 0.0);
    EXPECT_GE(p->polygon_count, 0);
}

TEST_F(Smooth, WeightFallsBackToTheNewestScene)
{
    struct Case {
        const char *name;
        int older_frame, newer_frame, older_command;
        double expected_t;
    };
    // frame_count is newer + 1 and fraction 0.5 throughout.
    const Case cases[] = {
        {"gap of 1", 8, 9, 2, 0.5},
        {"gap of 8", 1, 9, 2, 0.5 / 8},
        {"gap of 9", 0, 9, 2, 1.0},
        {"gap of 0", 9, 9, 2, 1.0},
        {"different commands", 8, 9, 5, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kit_reset();
        hle_smooth_forget();
        kit_camera_at(0, 0, 0);
        capture_at(c.older_frame, c.older_command);
        capture_at(c.newer_frame, 2);
        hle_capture.frame_count = c.newer_frame + 1;
        ASSERT_NE(hle_interpolated(0.5, nullptr, 0), nullptr);
        EXPECT_DOUBLE_EQ(hle_smooth_built.t, c.expected_t);
    }
}

TEST_F(Smooth, MomentsThatAreNoNumberShowTheNewestScene)
{
    capture_at(7);
    capture_at(9);
    hle_capture.frame_count = 10;
    const struct { double fraction, step, t; } cases[] = {
        {NAN, 0, 1.0},
        {0.5, INFINITY, 1.0},       // pos = floor(9.5 / inf) * inf is no number
        {INFINITY, 0, 1.0},         // far past the newer scene: clamped
        {-INFINITY, 0, 0.0},
    };
    for (const auto &c : cases) {
        ASSERT_NE(hle_interpolated(c.fraction, nullptr, c.step), nullptr);
        EXPECT_EQ(hle_smooth_built.t, c.t) << c.fraction << " " << c.step;
    }
}

TEST_F(Smooth, OneSnapshotIsTheNewestSceneRebuilt)
{
    opponent_at(0, 0x40);
    capture_at(3);
    hle_capture.frame_count = 4;
    const hle_picture_t *p = hle_interpolated(0.5, nullptr, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->camera_t, 1.0);
    EXPECT_EQ(p->polygon_count, 1);
}

TEST_F(Smooth, AngleBlendsTheShortWayRound)
{
    // Camera angle about y from 8100 to 50: (50 - 8100) in 13 bits is 142.
    // Gap 2 (frames 7, 9), frame_count 10, fraction 1: pos 10, t = 1/2,
    // v = 50 - 142 / 2 = -21, i.e. 8171 round the circle, not 4075.
    kit_record(0, {2, 0, 0, 0, 0, 8100, 0, 0, 0});
    capture_at(7);
    kit_record(0, {2, 0, 0, 0, 0, 50, 0, 0, 0});
    capture_at(9);
    hle_capture.frame_count = 10;
    ASSERT_NE(hle_interpolated(1.0, nullptr, 0), nullptr);
    EXPECT_EQ(hle_scene_word(0x10A), -21);
    EXPECT_DOUBLE_EQ(hle_exact_word[0x10A / 2], -21.0);
    // The view is turned by -21 units: d0 = cos(-21 * 2 pi / 8192).
    EXPECT_NEAR(hle_object_matrix[0].d[0], std::cos(-21 * 2 * M_PI / 8192), 1e-12);
    EXPECT_DOUBLE_EQ(hle_smooth_frame.camera_t, 0.5);
}

TEST_F(Smooth, PositionsBlendUnlessTheyJump)
{
    // Opponent 0 goes from z 0x40 to 0x50 (blends to 0x48 at t = 1/2);
    // opponent 1 from x -32000 to 32000: the 16-bit difference is -1536,
    // beyond 1024, so it stays where the newer scene has it.
    const int other = 0x100 + 20 * (BODY + 3);
    opponent_at(0, 0x40);
    kit_record(BODY + 3, {1, -32000, 0, 0x40, 0, 0, 0, 0, square});
    capture_at(7);
    opponent_at(0, 0x50);
    kit_record(BODY + 3, {1, 32000, 0, 0x40, 0, 0, 0, 0, square});
    capture_at(9);
    hle_capture.frame_count = 10;
    ASSERT_NE(hle_interpolated(1.0, nullptr, 0), nullptr);
    EXPECT_EQ(hle_scene_word(BODY_AT + 6), 0x48);
    EXPECT_EQ(hle_exact_word[(other + 2) / 2], 32000.0);
}

TEST_F(Smooth, HalvesRoundAwayFromZeroAndExactKeepsTheFraction)
{
    // z from 0x40 to 0x43 and x from 0 to -3 over gap 2 at t = 1/2:
    // z = 0x43 - 1.5 = 65.5 -> 66, x = -3 + 1.5 = -1.5 -> -2.
    opponent_at(0, 0x40);
    capture_at(7);
    opponent_at(-3, 0x43);
    capture_at(9);
    hle_capture.frame_count = 10;
    ASSERT_NE(hle_interpolated(1.0, nullptr, 0), nullptr);
    EXPECT_EQ(hle_scene_word(BODY_AT + 6), 66);
    EXPECT_EQ(hle_scene_word(BODY_AT + 2), -2);
    EXPECT_DOUBLE_EQ(hle_exact_word[(BODY_AT + 6) / 2], 65.5);
    EXPECT_DOUBLE_EQ(hle_exact_word[(BODY_AT + 2) / 2], -1.5);
}

TEST_F(Smooth, WhichRecordsMoveSmoothly)
{
    struct Case {
        const char *name;
        int k;
        kit_object before, after;
        int expected;
    };
    const kit_object cam{2, 0, 0, 0, 0, 0, 0, 0, 0};
    const Case cases[] = {
        {"camera still", 0, cam, cam, 1},
        {"camera 1600 units", 0, cam, {2, 1600, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"camera 1601 units", 0, cam, {2, 0, 0, -1601, 0, 0, 0, 0, 0}, 0},
        {"camera turns 700", 0, cam, {2, 0, 0, 0, 700, 0, 0, 0, 0}, 1},
        {"camera turns 701", 0, cam, {2, 0, 0, 0, 0, 0, -701, 0, 0}, 0},
        {"camera turns 8000 (192 the short way)", 0, cam, {2, 0, 0, 0, 0, 8000, 0, 0, 0}, 1},
        {"camera into the car view", 0, {1, 0, 0, 0, 0, 0, 0, 0, 0}, cam, 0},
        {"camera types 1 and 3", 0, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"car leaves the seat", 1, {2, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"car appears", 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"object 1024 units", BODY, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 1024, 0, 0, 0, 0, 0, 0}, 1},
        {"object 1025 units", BODY, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 1025, 0, 0, 0, 0, 0}, 0},
        {"object appears", BODY, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"object disappears", BODY, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"object changes type", BODY, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"object turns any amount", BODY, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 4000, 0, 0, 0, 0}, 1},
        {"x wraps -32000 to 32000", BODY, {1, -32000, 0, 0, 0, 0, 0, 0, 0}, {1, 32000, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kit_reset();
        kit_record(c.k, c.before);
        capture_at(1);
        kit_record(c.k, c.after);
        capture_at(2);
        EXPECT_EQ(hle_moves_smoothly(0x100 + 20 * c.k), c.expected);
    }
}

TEST_F(Smooth, CachedUntilTheKeyChanges)
{
    opponent_at(0, 0x40);
    capture_at(7);
    opponent_at(0, 0x50);
    capture_at(9);
    hle_capture.frame_count = 10;
    ASSERT_NE(hle_interpolated(0.25, nullptr, 0), nullptr);
    hle_smooth_frame.polygon_count = -5;        // a rebuild overwrites it
    hle_interpolated(0.25, nullptr, 0);
    EXPECT_EQ(hle_smooth_frame.polygon_count, -5) << "same t: no rebuild";
    hle_set_far_view_tiles(12);                  // as the settings menu does
    hle_interpolated(0.25, nullptr, 0);
    EXPECT_EQ(hle_smooth_frame.polygon_count, 1) << "a setter call rebuilds at the same t";
    hle_smooth_frame.polygon_count = -5;
    hle_interpolated(0.5, nullptr, 0);
    EXPECT_EQ(hle_smooth_frame.polygon_count, 1) << "a new t rebuilds";
}

TEST_F(Smooth, VisiblePictureLendsItsLines)
{
    capture_at(7);
    capture_at(9);
    hle_capture.frame_count = 10;
    hle_picture_t *visible = &hle_capture.frames[0];
    visible->first_line = 30;
    visible->last_line = 180;
    const hle_picture_t *p = hle_interpolated(0.5, visible, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->first_line, 30);
    EXPECT_EQ(p->last_line, 180);
}

TEST_F(Smooth, FailedBuildIsRememberedAsNone)
{
    // Command 5 with an empty line range builds nothing.
    kit_scene16(0x0C8, 0xFFFF);
    capture_at(7, 5);
    capture_at(9, 5);
    hle_capture.frame_count = 10;
    EXPECT_EQ(hle_interpolated(0.5, nullptr, 0), nullptr);
    EXPECT_TRUE(hle_smooth_built.valid);
    EXPECT_EQ(hle_smooth_built.built, 0);
    EXPECT_EQ(hle_interpolated(0.5, nullptr, 0), nullptr);
}

TEST_F(Smooth, ResetForgetsTheInBetweenPicture)
{
    capture_at(7);
    capture_at(9);
    hle_capture.frame_count = 10;
    ASSERT_NE(hle_interpolated(0.5, nullptr, 0), nullptr);
    hle_reset();
    EXPECT_EQ(hle_interpolated(0.5, nullptr, 0), nullptr) << "no snapshot after a reset";
    EXPECT_FALSE(hle_smooth_built.valid);
}

TEST_F(Smooth, EndToEndExactCornersMoveContinuously)
{
    // Opponent 0 straight ahead at z word 0x40 (zd = 0x40000 / 65536 = 4),
    // moving from x word 0 to 16 between two ticks 3 frames apart. Focal
    // 0x400: corner 0's exact x is 1024 * (x / 16 - 0.0966796875) / 4 =
    // 16 x - 24.75, and x = 16 t, so fx = 256 t - 24.75.
    opponent_at(0, 0x40);
    hle_capture.frame_count = 20;
    const hle_picture_t *old_picture = kit_capture(2);
    ASSERT_NE(old_picture, nullptr);
    const float old_fx = old_picture->polygons[0].fx[0];
    const int16_t old_x = old_picture->polygons[0].x[0];
    for (int i = 0; i < 3; i++) hle_on_frame_end();
    opponent_at(16, 0x40);
    const hle_picture_t *new_picture = kit_capture(2);
    ASSERT_NE(new_picture, nullptr);
    const float new_fx = new_picture->polygons[0].fx[0];
    const int16_t new_x = new_picture->polygons[0].x[0];
    EXPECT_FLOAT_EQ(old_fx, -24.75f);
    EXPECT_FLOAT_EQ(new_fx, 231.25f);
    hle_on_frame_end();                          // frame_count 24, newer capture at 23
    float last_fx = -1e9f;
    int16_t last_x = -32768;
    for (int i = 0; i <= 12; i++) {
        // pos = fraction + 23 runs over the 3 frames after the newer capture.
        const double fraction = i * 0.25;
        const double t = fraction / 3;
        const hle_picture_t *p = hle_interpolated(fraction, nullptr, 0);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->polygon_count, 1);
        EXPECT_DOUBLE_EQ(p->camera_t, t);
        const float fx = p->polygons[0].fx[0];
        EXPECT_NEAR(fx, 256 * t - 24.75, 1e-3) << "t " << t;
        EXPECT_GT(fx, last_fx);
        EXPECT_GE(p->polygons[0].x[0], last_x) << "the SH2 corner never moves back";
        last_fx = fx;
        last_x = p->polygons[0].x[0];
        if (i == 0) {
            EXPECT_FLOAT_EQ(fx, old_fx);
            EXPECT_EQ(p->polygons[0].x[0], old_x);
        }
    }
    EXPECT_FLOAT_EQ(last_fx, new_fx);
    EXPECT_EQ(last_x, new_x);
}

} // namespace

namespace {

// Snapshots are the game's data: any two random blocks blend and build at
// any t without leaving a buffer (the sanitizer build checks that), and every
// exact word stays a finite number.
TEST(SmoothRobustness, RandomSnapshotsBlendAndBuild)
{
    kit_reset();
    hle_smooth_forget();
    std::mt19937 rng(77);
    for (int round = 0; round < 20; round++) {
        for (int shot = 0; shot < 2; shot++) {
            for (int i = 0; i < 2560; i += 2) kit_scene16(i, (uint16_t)rng());
            for (int k = 0; k < 115; k++) kit_scene16(0x100 + 20 * k, (uint16_t)(rng() % 3));
            kit_scene16(0x10E, (uint16_t)(rng() % 8));
            hle_capture.frame_count = 10 + 2 * shot;
            kit_capture(rng() % 4 ? 2 : 5);
        }
        hle_capture.frame_count = 13;
        // Display moments of every kind, numbers that are none among them.
        const double odd_moments[] = {NAN, INFINITY, -INFINITY, 1e300, -1e300, -0.0};
        for (int i = 0; i < 5 + 6; i++) {
            const double fraction = i < 5 ? (double)(rng() % 1000) / 999.0 : odd_moments[i - 5];
            hle_interpolated(fraction, nullptr, (double)(rng() % 3) * 0.75);
            // Whatever was blended, every exact word stays finite and within
            // half a unit of its rounded word (a wrapped word takes its exact
            // value along), and the picture's camera_t is a weight.
            for (int w = 0x102 / 2; w < 0x768 / 2; w++) {
                ASSERT_TRUE(std::isfinite(hle_exact_word[w])) << w;
                ASSERT_LE(std::fabs(hle_exact_word[w] - hle_scene_word(2 * w)), 0.5) << w << " at " << fraction;
            }
            if (hle_smooth_built.built) {
                ASSERT_GE(hle_smooth_frame.camera_t, 0.0);
                ASSERT_LE(hle_smooth_frame.camera_t, 1.0);
            }
        }
    }
    kit_reset();
}

} // namespace

namespace {

// The in-between picture's camera_t is the blend weight only while the
// camera moves smoothly; a camera that jumps or turns too far shows the
// newest camera (1), whatever t is.
TEST_F(Smooth, CameraTIsOneWhenTheCameraJumps)
{
    struct Case {
        const char *what;
        kit_object before, after;
        double camera_t;
    } cases[] = {
        {"smooth", {2, 0, 0, 0, 0, 100, 0, 0, 0}, {2, 10, 0, 20, 0, 160, 0, 0, 0}, 0.5},
        {"jump", {2, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 1601, 0, 0, 0, 0, 0, 0, 0}, 1.0},
        {"turn", {2, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 701, 0, 0, 0}, 1.0},
        {"cut to the seat", {1, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0, 0}, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        kit_record(0, c.before);
        capture_at(7);
        kit_record(0, c.after);
        capture_at(9);
        hle_capture.frame_count = 10;
        const hle_picture_t *p = hle_interpolated(1.0, nullptr, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_DOUBLE_EQ(p->camera_t, c.camera_t);
    }
}

// A position blended past the 16-bit range wraps like the game's word, and
// its exact value moves by the same whole turn of 65536: the two stay side
// by side instead of a world apart.
TEST_F(Smooth, ExactWordFollowsAWrappedWord)
{
    // x from 32760 to -32760: the 16-bit difference is 16; at t = 1/4
    // v = -32760 - 16 x 3/4 = -32772, which wraps to the word 32764.
    kit_record(BODY, {1, 32760, 0, 0x40, 0, 0, 0, 0, square});
    capture_at(6);
    kit_record(BODY, {1, -32760, 0, 0x40, 0, 0, 0, 0, square});
    capture_at(10);
    hle_capture.frame_count = 11;
    ASSERT_NE(hle_interpolated(1.0, nullptr, 0), nullptr);   // pos 11, t = 1/4
    EXPECT_EQ(hle_scene_word(BODY_AT + 2), 32764);
    EXPECT_DOUBLE_EQ(hle_exact_word[(BODY_AT + 2) / 2], 32764.0);
}

} // namespace
