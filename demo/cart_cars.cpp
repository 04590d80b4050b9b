// The demo cartridge's cars: the player's car (body, front and rear axles,
// rear wing as separate records), five colours of opponent bodies with simple
// wheels, five detailed bodies that the detailed-opponents tables name in
// their place, and the axle the detailed ones turn on.
//
// Model words are shifted left 6, so 64 words are one position unit. A car
// is 120 units long and 60 wide, its origin on the ground under its middle,
// +z forward. Every car casts a dithered shadow sorted behind it (depth mode
// 6), which the front end blends instead of dithering.
#include "demo/cart_parts.h"
#include "demo/cart_layout.h"
#include "demo/cart_models.h"

#include <cmath>

static constexpr int WORDS_PER_UNIT = 64;
static constexpr int WHEEL_SIDES = 6;
static constexpr double WHEEL_RADIUS = 10.0;

static int u(double units) { return (int)std::lround(units * WORDS_PER_UNIT); }
static uint16_t ramp(int r) { return (uint16_t)(demo_ramp(r) << 8); }

static void shadow(void)
{
    int a = cart_vertex(u(-34), u(1), u(-64)), b = cart_vertex(u(34), u(1), u(-64));
    int c = cart_vertex(u(34), u(1), u(64)), d = cart_vertex(u(-34), u(1), u(64));
    cart_quad(CART_DEPTH_ZMAX_SHADOW, (uint16_t)(DEMO_C_CAR_SHADOW << 8 | CART_DITHERED), a, b, c, d);
}

static void body(int colour_ramp, int detailed)
{
    cart_box(ramp(colour_ramp), u(-28), u(28), u(5), u(17), u(-58), u(58), CART_BOX_NO_BOTTOM);
    cart_box(ramp(DEMO_RAMP_GLASS), u(-18), u(18), u(17), u(30), u(-30), u(12), CART_BOX_NO_BOTTOM);
    if (detailed) {
        cart_box(ramp(colour_ramp), u(-34), u(-28), u(6), u(14), u(-30), u(24), CART_BOX_NO_BOTTOM);
        cart_box(ramp(colour_ramp), u(28), u(34), u(6), u(14), u(-30), u(24), CART_BOX_NO_BOTTOM);
        cart_box(ramp(DEMO_RAMP_WING), u(-32), u(32), u(26), u(30), u(-60), u(-48), CART_BOX_ALL);
        cart_box(ramp(DEMO_RAMP_WING), u(-3), u(3), u(17), u(26), u(-56), u(-52), CART_BOX_NO_BOTTOM);
        cart_box(ramp(colour_ramp), u(-12), u(12), u(5), u(11), u(58), u(70), CART_BOX_NO_BOTTOM);
    }
}

// Four box wheels of the cars the game draws whole.
static void box_wheels(void)
{
    cart_shading(0);
    uint16_t c = (uint16_t)(DEMO_C_TYRE << 8);
    for (int i = 0; i < 4; i++) {
        int right = i & 1, front = i >> 1;
        int x0 = right ? u(28) : u(-36), x1 = right ? u(36) : u(-28);
        int z0 = front ? u(30) : u(-46), z1 = front ? u(46) : u(-30);
        cart_box(c, x0, x1, 0, u(16), z0, z1, right ? 0x3A : 0x36);
    }
    cart_shading(1);
}

// An axle: two six-sided wheels turning about x, centred on the axle's origin.
static uint32_t axle_model(double half_track)
{
    cart_model_begin();
    cart_shading(0);
    uint16_t c = (uint16_t)(DEMO_C_TYRE << 8);
    for (int side = -1; side <= 1; side += 2) {
        double inner = side * (half_track - 4), outer = side * (half_track + 4);
        int in[WHEEL_SIDES], out[WHEEL_SIDES];
        for (int k = 0; k < WHEEL_SIDES; k++) {
            double a = 2 * M_PI * k / WHEEL_SIDES;
            int y = u(WHEEL_RADIUS * std::sin(a)), z = u(WHEEL_RADIUS * std::cos(a));
            in[k] = cart_vertex(u(inner), y, z);
            out[k] = cart_vertex(u(outer), y, z);
        }
        for (int k = 0; k < WHEEL_SIDES; k++) {
            int n = (k + 1) % WHEEL_SIDES;
            double a = 2 * M_PI * (k + 0.5) / WHEEL_SIDES;
            double normal[3] = { 0, std::sin(a), std::cos(a) };
            int q[4] = { in[k], in[n], out[n], out[k] };
            cart_face(c, q, 4, normal);
        }
        double cap[3] = { (double)side, 0, 0 };
        int q0[4] = { out[0], out[1], out[2], out[3] }, q1[4] = { out[3], out[4], out[5], out[0] };
        cart_face((uint16_t)(DEMO_C_POLE << 8), q0, 4, cap);
        cart_face((uint16_t)(DEMO_C_POLE << 8), q1, 4, cap);
    }
    return cart_model_end();
}

static uint32_t car_model(int colour_ramp, int wheels, int detailed)
{
    cart_model_begin();
    shadow();
    body(colour_ramp, detailed);
    if (wheels)
        box_wheels();
    return cart_model_end();
}

static uint32_t wing_model(void)
{
    cart_model_begin();
    cart_box(ramp(DEMO_RAMP_WING), u(-32), u(32), u(26), u(31), u(-62), u(-50), CART_BOX_ALL);
    cart_box(ramp(DEMO_RAMP_WING), u(-14), u(-10), u(17), u(26), u(-58), u(-54), CART_BOX_NO_BOTTOM);
    cart_box(ramp(DEMO_RAMP_WING), u(10), u(14), u(17), u(26), u(-58), u(-54), CART_BOX_NO_BOTTOM);
    return cart_model_end();
}

void cart_write_cars(uint32_t *directory)
{
    directory[DEMO_M_CAR_BODY] = car_model(DEMO_RAMP_PLAYER, 0, 0);
    directory[DEMO_M_CAR_FRONT] = axle_model(32);
    directory[DEMO_M_CAR_REAR] = axle_model(32);
    directory[DEMO_M_CAR_WING] = wing_model();
    directory[DEMO_M_AXLE] = axle_model(32);
    for (int i = 0; i < DEMO_OPPONENT_COLOURS; i++) {
        directory[DEMO_M_OPPONENT + i] = car_model(DEMO_RAMP_OPPONENT + i, 1, 0);
        directory[DEMO_M_DETAILED + i] = car_model(DEMO_RAMP_OPPONENT + i, 0, 1);
    }
    // The detailed-model tables: entry +4 the detailed body, +8 and +12 the
    // body it stands for; three tables of four entries, unused ones zero.
    for (int t = 0; t < 3; t++)
        cart_put32(DEMO_DETAIL_POINTERS + 4 * (uint32_t)t,
                   demo_m68k_address(DEMO_DETAIL_TABLES + (uint32_t)t * DEMO_DETAIL_TABLE_ENTRIES * DEMO_DETAIL_ENTRY_BYTES));
    for (int i = 0; i < DEMO_OPPONENT_COLOURS; i++) {
        uint32_t e = DEMO_DETAIL_TABLES + (uint32_t)i * DEMO_DETAIL_ENTRY_BYTES;
        cart_put32(e, 0);
        cart_put32(e + 4, directory[DEMO_M_DETAILED + i]);
        cart_put32(e + 8, directory[DEMO_M_OPPONENT + i]);
        cart_put32(e + 12, directory[DEMO_M_OPPONENT + i]);
    }
}
