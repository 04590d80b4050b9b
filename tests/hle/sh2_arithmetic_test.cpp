// The SH2's arithmetic in the matrix helpers and the vertex transform,
// against the formula model: rotations form each product on its own, the
// exact translation adds the dot product whole, model words shifted past 16
// wrap in 32 bits, and an oversized model is reported even with no budget.
#include <gtest/gtest.h>
#include <cstring>
#include "formula_model.h"
#include "support/scene_kit.h"
#include "hle/emit.h"
#include "hle/geometry.h"
#include "hle/matrix.h"
#include "hle/scene_block.h"

namespace {

using namespace formula;

void load(hle_matrix_t *h, const model_matrix &m)
{
    memcpy(h->m, m.m, sizeof h->m);
    memcpy(h->d, m.d, sizeof h->d);
}

// A matrix full of odd entries, so that shifting a sum and summing shifted
// products differ, and negative products round down.
model_matrix odd_matrix(void)
{
    model_matrix m{};
    const int32_t e[12] = {70001, -54321, 12345, 0x123456, -3, 65537, -99999, -0x654321,
                           40961, 77777, -65535, 0x2345};
    for (int i = 0; i < 12; i++) {
        m.m[i] = e[i];
        m.d[i] = e[i] / 65536.0;
    }
    return m;
}

TEST(Sh2Arithmetic, RotationsShiftEachProductThenAdd)
{
    kit_reset();
    struct { void (*code)(hle_matrix_t *, hle_angle_t); void (*model)(model_matrix &, int32_t, double); } axes[] = {
        {hle_rotate_x, model_rotate_x}, {hle_rotate_y, model_rotate_y}, {hle_rotate_z, model_rotate_z}};
    int differing_from_one_shift = 0;
    for (const auto &axis : axes)
        for (int32_t angle : {1, 300, 1234, 2047, 3000, 5000, -777, 8191}) {
            model_matrix expected = odd_matrix();
            axis.model(expected, angle, angle);
            hle_matrix_t h;
            load(&h, odd_matrix());
            axis.code(&h, hle_angle_t{angle, (double)angle});
            for (int i = 0; i < 12; i++) {
                EXPECT_EQ(h.m[i], expected.m[i]) << "angle " << angle << " entry " << i;
                EXPECT_NEAR(h.d[i], expected.d[i], 1e-12) << "angle " << angle << " entry " << i;
            }
            // The cases really tell the two readings apart.
            model_matrix one_shift = odd_matrix();
            const int32_t c = table_cosine(angle), s = table_sine(angle);
            differing_from_one_shift += wrap32(((int64_t)c * one_shift.m[0] - (int64_t)s * one_shift.m[1]) >> 16) !=
                                        wrap32((int64_t)fixed_product(c, one_shift.m[0]) - fixed_product(s, one_shift.m[1]));
        }
    EXPECT_GT(differing_from_one_shift, 4);
}

TEST(Sh2Arithmetic, ExactTranslationAddsTheWholeDotProduct)
{
    // Row 0 (1, 1, 1) with translation 1: t = (1e16, -1e16, 1) gives the dot
    // product 1 and the translation 2; added term by term it would be 1.
    hle_matrix_t h;
    hle_matrix_identity(&h);
    h.d[0] = h.d[1] = h.d[2] = 1.0;
    h.d[3] = 1.0;
    const int32_t t[3] = {0, 0, 0};
    const double te[3] = {1e16, -1e16, 1.0};
    hle_translate(&h, t, te);
    EXPECT_EQ(h.d[3], 2.0);
    model_matrix m = odd_matrix();
    hle_matrix_t code;
    load(&code, m);
    const int32_t t2[3] = {0x12345, -0x6789A, 0x7FFF00};
    const double te2[3] = {0x12345 / 65536.0 + 1e-7, -0x6789A / 65536.0, 0x7FFF00 / 65536.0};
    hle_translate(&code, t2, te2);
    model_translate(m, t2, te2);
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(code.m[i], m.m[i]) << i;
        EXPECT_EQ(code.d[i], m.d[i]) << i;
    }
}

struct Transform : ::testing::Test {
    hle_geometry_t g;
    void SetUp() override
    {
        kit_reset();
        memset(hle_scene, 0, sizeof hle_scene);
        hle_emit_clear();
        memset(&g, 0, sizeof g);
        hle_geometry_begin(&g, 0, 0x100, 0x06010000, 0x06012FEC);
        hle_geometry_set_near(&g, 0x10000);
        hle_matrix_identity(&g.matrix);
    }
};

// Shifts above 16 push bits out of a 32-bit register (the sign may change);
// 32 and more leave nothing. No undefined behaviour on the way.
TEST_F(Transform, WordsShiftedPast16WrapInThirtyTwoBits)
{
    const uint32_t at = kit_model_begin(KIT_MODEL_AREA);
    kit_vertex(0x7FFF, -0x8000, 1);
    kit_vertex(-1, 0x4001, 0x1234);
    kit_model_end();
    for (int shift : {6, 16, 17, 20, 24, 31, 32, 40}) {
        SCOPED_TRACE(shift);
        g.shift = shift;
        hle_draw_model(&g, at);
        const int16_t words[2][3] = {{0x7FFF, -0x8000, 1}, {-1, 0x4001, 0x1234}};
        for (int v = 0; v < 2; v++) {
            int32_t expected[3];
            for (int i = 0; i < 3; i++)
                expected[i] = shift >= 32 ? 0 : (int32_t)((uint32_t)(int32_t)words[v][i] << shift);
            EXPECT_EQ(g.vertices[v].x, expected[0]) << v;
            EXPECT_EQ(g.vertices[v].y, expected[1]) << v;
            EXPECT_EQ(g.vertices[v].z, expected[2]) << v;
            EXPECT_EQ(hle_shifted_word(words[v][0], shift), expected[0]);
        }
    }
}

// The count is read before the polygon loop tests the budget: a model of more
// than 1024 vertices is reported even when the pass has no room left.
TEST_F(Transform, OversizedModelIsReportedEvenWithTheBudgetUsedUp)
{
    const uint32_t at = kit_model_begin(KIT_MODEL_AREA);
    kit_model_end();
    kit_rom16(KIT_MODEL_AREA, 1500);
    kit_rom16(KIT_MODEL_AREA + 4 + 6 * 1500, 0x0C00);
    g.budget_used = g.budget_end;
    testing::internal::CaptureStderr();
    hle_draw_model(&g, at);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "hle: model with 1500 vertices\n");
    EXPECT_EQ(hle_pool_count, 0);
}

} // namespace
