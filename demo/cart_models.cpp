// The model writer; see cart_models.h.
#include "demo/cart_models.h"
#include "demo/cart_layout.h"

#include <cmath>

// image, cursor and limit come from cart_models_start, which must run before any cart_model_end.
// all_fitted stays 0, once any vertex, word or model has overflowed, until the next start.
static uint8_t *image;
static uint32_t cursor, limit;
static int all_fitted;

// The open model's vertices and polygon words are held here until cart_model_end lays them out.
// cart_model_begin resets both counts.
static int16_t vertices[CART_MODEL_VERTICES][3];
static int vertex_count;
static int shading = 1;
static uint16_t words[CART_MODEL_WORDS];
static int word_count;

static constexpr uint16_t END_MARK = 0x0C00;
static constexpr int INDEX_SHIFT = 4;

// Big-endian: 0x1234 puts 0x12 at offset and 0x34 after it, with no check against limit.
void cart_put16(uint32_t offset, uint16_t value)
{
    image[offset] = (uint8_t)(value >> 8);
    image[offset + 1] = (uint8_t)value;
}

void cart_put32(uint32_t offset, uint32_t value)
{
    cart_put16(offset, (uint16_t)(value >> 16));
    cart_put16(offset + 2, (uint16_t)value);
}

void cart_models_start(uint8_t *rom, uint32_t at, uint32_t end)
{
    image = rom;
    cursor = at;
    limit = end;
    all_fitted = 1;
}

uint32_t cart_models_cursor(void) { return cursor; }
int cart_models_ok(void) { return all_fitted; }

void cart_shading(int on) { shading = on; }

// Also turns shading back on, so cart_shading(0) never carries over into the next model.
void cart_model_begin(void)
{
    shading = 1;
    vertex_count = 0;
    word_count = 0;
}

static int16_t clamp16(int v)
{
    return (int16_t)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

// Returns the index of an equal stored vertex, compared after clamping, so shared corners are
// stored once; 40000 is stored as 32767. When all 1024 slots are full it flags the failure and
// returns index 0.
int cart_vertex(int x, int y, int z)
{
    for (int i = 0; i < vertex_count; i++)
        if (vertices[i][0] == clamp16(x) && vertices[i][1] == clamp16(y) && vertices[i][2] == clamp16(z))
            return i;
    if (vertex_count == CART_MODEL_VERTICES) {
        all_fitted = 0;
        return 0;
    }
    vertices[vertex_count][0] = clamp16(x);
    vertices[vertex_count][1] = clamp16(y);
    vertices[vertex_count][2] = clamp16(z);
    return vertex_count++;
}

// Words past CART_MODEL_WORDS are dropped and flagged, never written past the buffer.
static void word(uint16_t w)
{
    if (word_count < CART_MODEL_WORDS)
        words[word_count++] = w;
    else
        all_fitted = 0;
}

// Vertex index 3 becomes the word 0x0030.
static uint16_t index_word(int v) { return (uint16_t)(v << INDEX_SHIFT); }

void cart_quad(uint16_t flags, uint16_t colour, int a, int b, int c, int d)
{
    // Bit 0 of the flags and colour words is clear for a quad and set for a triangle, so whatever
    // the caller had in bit 0 is replaced.
    word((uint16_t)(flags & ~1u));
    word((uint16_t)(colour & ~1u));
    word(index_word(a));
    word(index_word(b));
    word(index_word(c));
    word(index_word(d));
}

void cart_triangle(uint16_t flags, uint16_t colour, int a, int b, int c)
{
    word((uint16_t)(flags | 1u));
    word((uint16_t)(colour | 1u));
    word(index_word(a));
    word(index_word(b));
    word(index_word(c));
}

// The game draws a face whose corners, projected with x right and y up, turn
// anticlockwise; with z away from the viewer that is a face whose corner
// cross product (v1 - v0) x (v2 - v1) points away from the viewer, against
// the outward normal.
void cart_face(uint16_t colour, const int *corners, int count, const double normal[3])
{
    // Only the first three corners set the winding. For (0,0,0),(1,0,0),(1,1,0) the cross product
    // is (0,0,1); against normal (0,0,1) the dot is positive, so the corners are reversed.
    const int16_t *p0 = vertices[corners[0]], *p1 = vertices[corners[1]], *p2 = vertices[corners[2]];
    double ax = p1[0] - p0[0], ay = p1[1] - p0[1], az = p1[2] - p0[2];
    double bx = p2[0] - p1[0], by = p2[1] - p1[1], bz = p2[2] - p1[2];
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    int order[4];
    int reverse = cx * normal[0] + cy * normal[1] + cz * normal[2] > 0;
    for (int i = 0; i < count; i++)
        order[i] = corners[reverse ? count - 1 - i : i];
    uint16_t flags = shading ? CART_FACING | CART_NORMAL : CART_FACING;
    if (count == 3)
        cart_triangle(flags, colour, order[0], order[1], order[2]);
    else
        cart_quad(flags, colour, order[0], order[1], order[2], order[3]);
    // Three normal words follow the corner words only while shading is on; unit components become
    // -16384..16384.
    for (int i = 0; shading && i < 3; i++)
        word((uint16_t)(int16_t)std::lround(normal[i] * 16384.0));
}

void cart_box(uint16_t colour, int x0, int x1, int y0, int y1, int z0, int z1, int faces)
{
    // Bits 0, 1 and 2 of i pick x1, y1 and z1, so v[5] is (x1, y0, z1).
    int v[8];
    for (int i = 0; i < 8; i++)
        v[i] = cart_vertex(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0);
    static const int FACE[6][4] = {
        { 0, 1, 5, 4 }, { 2, 3, 7, 6 }, { 0, 2, 6, 4 }, { 1, 3, 7, 5 }, { 0, 1, 3, 2 }, { 4, 5, 7, 6 },
    };
    static const double NORMAL[6][3] = {
        { 0, -1, 0 }, { 0, 1, 0 }, { -1, 0, 0 }, { 1, 0, 0 }, { 0, 0, -1 }, { 0, 0, 1 },
    };
    // Bit f of faces enables FACE[f] with NORMAL[f]; CART_BOX_NO_BOTTOM skips face 0, the -y face.
    for (int f = 0; f < 6; f++) {
        if (!(faces >> f & 1))
            continue;
        int c[4] = { v[FACE[f][0]], v[FACE[f][1]], v[FACE[f][2]], v[FACE[f][3]] };
        cart_face(colour, c, 4, NORMAL[f]);
    }
}

uint32_t cart_model_end(void)
{
    // Two count words, 6 bytes per vertex, 2 per polygon word, then the end mark: 8 vertices and
    // 36 words give 4 + 48 + 72 + 2 = 126 bytes.
    uint32_t bytes = 4 + 6 * (uint32_t)vertex_count + 2 * (uint32_t)word_count + 2;
    // A model that does not fit leaves the image and cursor unchanged.
    if (cursor + bytes > limit) {
        all_fitted = 0;
        return 0;
    }
    uint32_t at = cursor;
    cart_put16(at, (uint16_t)vertex_count);
    cart_put16(at + 2, (uint16_t)vertex_count);
    at += 4;
    for (int i = 0; i < vertex_count; i++)
        for (int k = 0; k < 3; k++, at += 2)
            cart_put16(at, (uint16_t)vertices[i][k]);
    for (int i = 0; i < word_count; i++, at += 2)
        cart_put16(at, words[i]);
    cart_put16(at, END_MARK);
    uint32_t model = demo_sh2_address(cursor);
    // Rounds up to a 4-byte boundary: 126 bytes from 0x1000 end at 0x107E, so the next model
    // starts at 0x1080.
    cursor = (at + 2 + 3) & ~3u;
    return model;
}
