// The HLE picture: the composed frame with the GPU-drawn 3D, at any whole
// scale of the console's resolution, written as a binary PPM ("P6\n%d %d\n255\n",
// then red, green, blue bytes, rows top to bottom), with a count of the seams
// the GPU drawing leaves between polygons.
//
// Seams (hle_seams.h): a seam is a pixel the 3D left uncovered (alpha below 0.5) while both its
// left and right neighbours, or both the pixels above and below it, are
// covered: a hairline gap between two polygons that share an edge. Example
// (alpha of three rows, the centre pixel a seam):
//   1 1 1
//   1 0 1
//   1 1 1
// Seams are counted only at scale 2 or more (at scale 1 a gap is a pixel the
// game itself leaves open), over the rows strictly inside the 3D lines.
//
// Size: `console_columns` x scale by `core_visible_lines` x scale; 436 x 224
// for 16:9 at scale 1, 1308 x 672 at scale 3.
#pragma once

// Largest picture width in console columns (the window's shape capped at
// 32:9 adds 276 columns on each side) and the largest scale: the picture is
// read back in bands of rows of at most that width, so nothing is allocated.
constexpr int HLE_PICTURE_MAX_COLUMNS = 320 + 2 * 276;
constexpr int HLE_PICTURE_SCALE_LIMIT = 8;
constexpr int HLE_PICTURE_BAND_ROWS = 32;

// Writes the picture at path. Prints "HLE seams at %dx (%s vertices): %ld
// pixels\n" when seams were counted and "wrote %s (%dx%d)\n" when the file was
// written; a file that cannot be created is skipped without a message. A scale
// outside 1 to HLE_PICTURE_SCALE_LIMIT writes nothing and says so on standard
// error. Leaves the framebuffer that was bound bound. 1 when written, else 0.
int write_hle_picture(const char *path, int scale);
