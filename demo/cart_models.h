// Writing models into the demo cartridge in the game's model format (the
// format the scene builder reads, hle/geometry.h): a vertex count, the
// vertices as three signed words, then polygons until the end mark. One
// model is open at a time; it is laid at the writer's cursor when it ends.
//
// Facing: a polygon with the facing test is drawn by the game only when its
// corners run anticlockwise on the screen (x right, y up). cart_face takes
// the outward normal and orders the corners so that the face is drawn when
// seen from outside.
//
// Example:
//   cart_model_begin();
//   int a = cart_vertex(-10, 0, 0), b = cart_vertex(10, 0, 0), c = cart_vertex(0, 20, 0);
//   cart_triangle(0, 0x2100, a, b, c);
//   uint32_t model = cart_model_end();     // SH2 address of the model
#pragma once
#include <cstdint>

constexpr int CART_MODEL_VERTICES = 1024;
constexpr int CART_MODEL_WORDS = 16384;

// Polygon flags the demo uses.
constexpr uint16_t CART_FACING = 0x0010;
constexpr uint16_t CART_NORMAL = 0x0020;
constexpr uint16_t CART_DEPTH_ZMAX_FAR = 0x000A;   // depth mode 10: zmax + 0x240000 (ground)
constexpr uint16_t CART_DEPTH_ZMAX_SHADOW = 0x0006;// depth mode 6: zmax + 0x180000 (shadows)
constexpr uint16_t CART_DITHERED = 0x0002;         // colour word bit 1

// The image being written and the cursor where the next model goes.
void cart_models_start(uint8_t *rom, uint32_t cursor, uint32_t limit);
uint32_t cart_models_cursor(void);
// 1 while every model fitted (a model past the limit is not written).
int cart_models_ok(void);

void cart_model_begin(void);
int cart_vertex(int x, int y, int z);
void cart_quad(uint16_t flags, uint16_t colour, int a, int b, int c, int d);
void cart_triangle(uint16_t flags, uint16_t colour, int a, int b, int c);
// A face with the facing test and a shading normal (unit normal scaled to
// 16384), corners ordered to face outward. 3 or 4 corners.
void cart_face(uint16_t colour, const int *corners, int count, const double normal[3]);
// Faces made by cart_face and cart_box carry a shading normal (on by
// default; the colour must then be a ramp's middle) or, switched off, only
// the facing test.
void cart_shading(int on);
// An axis-aligned box with the faces that are not masked (bit 0 bottom,
// 1 top, 2 left -x, 3 right +x, 4 back -z, 5 front +z).
void cart_box(uint16_t colour, int x0, int x1, int y0, int y1, int z0, int z1, int faces);
constexpr int CART_BOX_ALL = 0x3F, CART_BOX_NO_BOTTOM = 0x3E;
// Ends the model: writes count, vertices, polygons and the end mark at the
// cursor and returns the model's SH2 address (0 when it did not fit).
uint32_t cart_model_end(void);

// Big-endian pokes into the image.
void cart_put16(uint32_t offset, uint16_t value);
void cart_put32(uint32_t offset, uint32_t value);
