// The demo cartridge's scenery: the tile grid with its road and grass tiles,
// the trees, the animated flags of the track's prop list, and the fixed props
// (start gantry and banner, bridge and sign) where the game keeps them.
//
// Tiles are models drawn with shift 11, so a vertex word is half a position
// unit: the tile of column c spans x words (c - 16) x 2048 to (c - 15) x 2048.
// Each tile is cut into 6 pieces along the course and into bands across it
// (grass, kerb, road, centre line, road, kerb, grass), and every piece sorts
// by its far corner plus a margin (depth mode 10), so that cars standing on a
// piece are painted after it.
#include "demo/cart_parts.h"
#include "demo/cart_layout.h"
#include "demo/cart_models.h"
#include "demo/track.h"

#include <cmath>

static constexpr int TILE_WORDS_PER_UNIT = 2;
static constexpr int PIECES = 6;
static constexpr double TILE = 1024.0;
static constexpr int BANDS = 7;
static const double BAND_EDGE[BANDS + 1] = { -512, -DEMO_KERB_OUT, -DEMO_ROAD_HALF, -8, 8,
                                             DEMO_ROAD_HALF, DEMO_KERB_OUT, 512 };
static constexpr uint16_t GROUND = CART_DEPTH_ZMAX_FAR;

static uint16_t colour(uint8_t index) { return (uint16_t)(index << 8); }

static int ground_vertex(double x, double z)
{
    return cart_vertex((int)std::lround(x * TILE_WORDS_PER_UNIT), 0, (int)std::lround(z * TILE_WORDS_PER_UNIT));
}

static uint8_t band_colour(int band, int piece, int start_piece)
{
    int odd = piece & 1;
    switch (band) {
    case 0: case 6: return odd ? DEMO_C_GRASS : DEMO_C_GRASS_DARK;
    case 1: case 5: return odd ? DEMO_C_KERB_RED : DEMO_C_KERB_WHITE;
    case 3: return start_piece ? DEMO_C_START : odd ? DEMO_C_ROAD : DEMO_C_LINE;
    default: return start_piece ? DEMO_C_START : DEMO_C_ROAD;
    }
}

// A ring cell's piece of course: from s0, length len; corner pieces reach the
// tile's outer corner with their outermost band.
static uint32_t road_tile(double s0, double len, int corner)
{
    cart_model_begin();
    for (int j = 0; j < PIECES; j++) {
        double sa = s0 + len * j / PIECES, sb = s0 + len * (j + 1) / PIECES;
        for (int b = 0; b < BANDS; b++) {
            double d0 = BAND_EDGE[b], d1 = BAND_EDGE[b + 1];
            double da1 = d1, db1 = d1;
            if (corner && b == BANDS - 1) {
                // Out to the tile's square edge along the corner's radii.
                double aa = M_PI / 2 * j / PIECES, ab = M_PI / 2 * (j + 1) / PIECES;
                // (6 pieces: the middle radius, 45 degrees, is a piece edge,
                // so each outer piece ends on one side of the square.)
                da1 = TILE / std::fmax(std::cos(aa), std::sin(aa)) - DEMO_TRACK_RADIUS;
                db1 = TILE / std::fmax(std::cos(ab), std::sin(ab)) - DEMO_TRACK_RADIUS;
            }
            demo_pose_t p0 = demo_track_pose(sa, d0), p1 = demo_track_pose(sb, d0);
            demo_pose_t p2 = demo_track_pose(sb, db1), p3 = demo_track_pose(sa, da1);
            int v0 = ground_vertex(p0.x, p0.z), v1 = ground_vertex(p1.x, p1.z);
            int v2 = ground_vertex(p2.x, p2.z), v3 = ground_vertex(p3.x, p3.z);
            uint16_t c = colour(band_colour(b, j, s0 == 0.0 && j == 0));
            if (v0 == v1)
                cart_triangle(GROUND, c, v0, v2, v3);
            else
                cart_quad(GROUND, c, v0, v1, v2, v3);
        }
    }
    return cart_model_end();
}

static uint32_t grass_tile(int column, int row)
{
    double x0 = (column - 16) * TILE, z0 = (15 - row) * TILE;
    cart_model_begin();
    for (int i = 0; i < PIECES; i++)
        for (int k = 0; k < PIECES; k++) {
            double xa = x0 + TILE * k / PIECES, xb = x0 + TILE * (k + 1) / PIECES;
            double za = z0 + TILE * i / PIECES, zb = z0 + TILE * (i + 1) / PIECES;
            uint8_t c = ((i + (column + row) * PIECES) & 1) ? DEMO_C_GRASS : DEMO_C_GRASS_DARK;
            cart_quad(GROUND, colour(c), ground_vertex(xa, za), ground_vertex(xb, za),
                      ground_vertex(xb, zb), ground_vertex(xa, zb));
        }
    return cart_model_end();
}

void cart_write_grid(void)
{
    for (int cell = 0; cell < DEMO_GRID_SIDE * DEMO_GRID_SIDE; cell++)
        cart_put32(DEMO_GRID + 4 * (uint32_t)cell, DEMO_EMPTY_CELL);
    for (int row = DEMO_BLOCK_FIRST; row <= DEMO_BLOCK_LAST; row++)
        for (int column = DEMO_BLOCK_FIRST; column <= DEMO_BLOCK_LAST; column++) {
            uint32_t model;
            if (demo_ring_cell(column, row)) {
                double cx = (column - 16 + 0.5) * TILE, cz = (15 - row + 0.5) * TILE, s, d;
                demo_track_locate(cx, cz, &s, &d);
                int side = (int)(s / DEMO_TRACK_SIDE);
                double t = s - side * DEMO_TRACK_SIDE;
                if (t < DEMO_TRACK_STRAIGHT)
                    model = road_tile(side * DEMO_TRACK_SIDE + std::floor(t / TILE) * TILE, TILE, 0);
                else
                    model = road_tile(side * DEMO_TRACK_SIDE + DEMO_TRACK_STRAIGHT, DEMO_TRACK_ARC, 1);
            } else {
                model = grass_tile(column, row);
            }
            cart_put32(DEMO_GRID + 4 * (uint32_t)(row * DEMO_GRID_SIDE + column), model);
        }
}

// --- props ---------------------------------------------------------------------------

static constexpr int OBJECT_WORDS_PER_UNIT = 64;     // shift 6
static constexpr int LOCAL_WORDS_PER_UNIT = 16;      // local offsets: shift 8
static constexpr int PROP_SCALE_ONE = 256;           // a type 1 prop's width word for 1.0

static int u(double units) { return (int)std::lround(units * OBJECT_WORDS_PER_UNIT); }

static uint32_t tree_model(void)
{
    cart_model_begin();
    cart_shading(0);
    cart_box(colour(DEMO_C_TRUNK), u(-5), u(5), 0, u(40), u(-5), u(5), CART_BOX_NO_BOTTOM);
    cart_shading(1);
    cart_box(demo_ramp(DEMO_RAMP_LEAVES) << 8, u(-28), u(28), u(40), u(75), u(-28), u(28), CART_BOX_ALL);
    cart_box(demo_ramp(DEMO_RAMP_LEAVES) << 8, u(-16), u(16), u(75), u(105), u(-16), u(16), CART_BOX_NO_BOTTOM);
    return cart_model_end();
}

// A flat board seen from both sides (no facing test).
static void board(uint16_t c, double x0, double x1, double y0, double y1, double z)
{
    int a = cart_vertex(u(x0), u(y0), u(z)), b = cart_vertex(u(x1), u(y0), u(z));
    int cc = cart_vertex(u(x1), u(y1), u(z)), d = cart_vertex(u(x0), u(y1), u(z));
    cart_quad(0, c, a, b, cc, d);
}

static uint32_t gantry_model(void)
{
    cart_model_begin();
    uint16_t c = demo_ramp(DEMO_RAMP_CONCRETE) << 8;
    cart_box(c, u(-250), u(-236), 0, u(140), u(-7), u(7), CART_BOX_NO_BOTTOM);
    cart_box(c, u(236), u(250), 0, u(140), u(-7), u(7), CART_BOX_NO_BOTTOM);
    cart_box(c, u(-250), u(250), u(130), u(142), u(-7), u(7), CART_BOX_ALL);
    return cart_model_end();
}

static uint32_t banner_model(uint8_t index, double half)
{
    cart_model_begin();
    board((uint16_t)(index << 8), -half, half, -14, 14, 0);
    board((uint16_t)(DEMO_C_WHITE << 8), -half * 0.6, half * 0.6, -4, 4, -1);
    return cart_model_end();
}

static uint32_t bridge_model(void)
{
    cart_model_begin();
    uint16_t c = demo_ramp(DEMO_RAMP_CONCRETE) << 8;
    cart_box(c, u(-280), u(-250), 0, u(120), u(-30), u(30), CART_BOX_NO_BOTTOM);
    cart_box(c, u(250), u(280), 0, u(120), u(-30), u(30), CART_BOX_NO_BOTTOM);
    cart_box(c, u(-320), u(320), u(120), u(138), u(-45), u(45), CART_BOX_ALL);
    return cart_model_end();
}

static uint32_t flag_model(int frame)
{
    cart_model_begin();
    cart_shading(0);
    cart_box(colour(DEMO_C_POLE), u(-2), u(2), 0, u(90), u(-2), u(2), CART_BOX_NO_BOTTOM);
    cart_shading(1);
    // The cloth: two panels whose free edge swings with the frame.
    double wave = std::sin(frame * 2.0 * M_PI / DEMO_FLAG_FRAME_COUNT);
    int a = cart_vertex(0, u(88), 0), b = cart_vertex(0, u(62), 0);
    int m0 = cart_vertex(u(22), u(88), u(8 * wave)), m1 = cart_vertex(u(22), u(62), u(8 * wave));
    int e0 = cart_vertex(u(44), u(86), u(-8 * wave)), e1 = cart_vertex(u(44), u(60), u(-8 * wave));
    uint16_t c = demo_ramp(DEMO_RAMP_FLAG) << 8;
    cart_quad(0, c, a, m0, m1, b);
    cart_quad(0, (uint16_t)(DEMO_C_RED << 8), m0, e0, e1, m1);
    return cart_model_end();
}

static void prop_entry(uint32_t at, double s, double d, int height, uint32_t frames)
{
    demo_pose_t p = demo_track_pose(s, d);
    cart_put16(at, (uint16_t)(int16_t)std::lround(p.x));
    cart_put16(at + 2, (uint16_t)height);
    cart_put16(at + 4, (uint16_t)(int16_t)std::lround(p.z));
    cart_put16(at + 6, (uint16_t)((int)std::lround(p.heading) & (DEMO_ANGLE_UNITS - 1)));
    cart_put16(at + 8, PROP_SCALE_ONE);
    cart_put32(at + 10, frames);
}

static void local_entry(uint32_t at, int up_units, uint32_t model)
{
    cart_put16(at, 0);
    cart_put16(at + 2, (uint16_t)(up_units * LOCAL_WORDS_PER_UNIT));
    cart_put16(at + 4, 0);
    cart_put16(at + 6, 0);
    cart_put16(at + 8, PROP_SCALE_ONE);
    cart_put32(at + 10, model);
}

void cart_write_props(uint32_t *directory)
{
    directory[DEMO_M_TREE] = tree_model();
    directory[DEMO_M_GANTRY] = gantry_model();
    directory[DEMO_M_BANNER] = banner_model(demo_ramp(DEMO_RAMP_BANNER), 200);
    directory[DEMO_M_BRIDGE] = bridge_model();
    directory[DEMO_M_SIGN] = banner_model(DEMO_C_BOARD, 120);
    for (int f = 0; f < DEMO_FLAG_FRAME_COUNT; f++) {
        directory[DEMO_M_FLAG + f] = flag_model(f);
        cart_put32(DEMO_FLAG_FRAMES + 4 * (uint32_t)f, directory[DEMO_M_FLAG + f]);
    }
    // Trees stand on both sides of the course, away from the road.
    for (int i = 0; i < DEMO_TREES; i++) {
        double s = (i + 0.5) * DEMO_TRACK_LENGTH / DEMO_TREES;
        prop_entry(DEMO_TREE_LIST + DEMO_PROP_ENTRY_BYTES * (uint32_t)i, s, (i & 1) ? 330 : -330, 0,
                   directory[DEMO_M_TREE]);
    }
    // The track's prop list: animated flags just outside the kerbs.
    cart_put32(DEMO_PROP_LIST_POINTER, demo_m68k_address(DEMO_PROP_LIST));
    static const double FLAG_AT[DEMO_FLAGS] = { 900, 4100, 7300 };
    for (int i = 0; i < DEMO_FLAGS; i++)
        prop_entry(DEMO_PROP_LIST + DEMO_PROP_ENTRY_BYTES * (uint32_t)i, FLAG_AT[i], 250, 0,
                   demo_m68k_address(DEMO_FLAG_FRAMES));
    // Fixed props: the start gantry with its banner, the bridge with its sign.
    uint32_t at = DEMO_FIXED_PROPS;
    prop_entry(at, 0, 0, 0, directory[DEMO_M_GANTRY]);
    local_entry(at + DEMO_PROP_ENTRY_BYTES, 112, directory[DEMO_M_BANNER]);
    prop_entry(at + 2 * DEMO_PROP_ENTRY_BYTES, 2 * DEMO_TRACK_SIDE + 1024, 0, 0, directory[DEMO_M_BRIDGE]);
    local_entry(at + 3 * DEMO_PROP_ENTRY_BYTES, 100, directory[DEMO_M_SIGN]);
}
