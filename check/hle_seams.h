// Seams of the GPU-drawn 3D: pixels the drawing left uncovered (alpha below
// 0.5) while both their left and right neighbours, or both the pixels above
// and below, are covered: hairline gaps between polygons that share an edge.
// Example (alpha of three rows, the centre pixel a seam; a lone uncovered
// pixel at a polygon's outer corner, with cover on one side only, is not):
//   1 1 1        0 0 0
//   1 0 1        0 0 1
//   1 1 1        0 1 1
// The 3D image is read back in bands of rows, so the count works on a band
// with one row of margin above and below.
#pragma once

constexpr float SEAM_COVERED = 0.5f;   // alpha from which a pixel counts as covered

// Seams in rows 1 to rows - 2 of a band of RGBA float rows (width pixels a
// row, the rows above and below the counted ones included), columns 1 to
// width - 2.
long seams_in_band(const float *rgba, int width, int rows);
// The rows of a 3D image height rows high whose seams are counted: from
// (first_line + 1) x height / 224 up to, not including, last_line x height /
// 224, kept inside 1 to height - 1.
void seam_rows(int first_line, int last_line, int height, int *from, int *to);
