// Files that show the rebuilt 3D for inspection: the list of scene polygons
// with their SH2 and exact corners, the list of GPU triangles as drawn, and
// (hle_picture.h) a picture of the composed frame with the GPU-drawn 3D at any
// scale. Check mode writes the pictures, the debug capture the two lists.
//
// Polygons file (text): a header line, a legend line, one line per polygon
// record in list order: index, colour (4 hex digits), drawn_with, corners,
// then per corner two spaces and x y fx fy depth. Example, a triangle:
//   # 1 polygons, HUD from 1, camera_t 1, command 2, scene 7
//   # n colour drawn_with corners, then for each corner: x y fx fy depth
//   0 4103 0 3  -10 0 -10.400 0.000 96.000  10 0 10.200 0.000 96.000  0 12 0.100 12.250 96.000
//
// Triangles file (text): a header line, a legend line, one line per vertex,
// three per triangle, in the order drawn: x y (console pixels from the top
// left of the 4:3 picture) depth, palette index, dithered. Example header of
// a 640 x 448 drawing of that picture:
//   # 1 triangles for a 640x448 image of 320 console columns (0 added on the
//   left), expand 0.375, camera_t 1, 3D lines 16-207, HUD from polygon 1 of 1
// (one line in the file).
#pragma once
#include "hle/scene.h"
#include "picture/gl_objects.h"

#include <cstdio>

// Writes the text of the polygons file for picture to f.
void print_polygons(FILE *f, const hle_picture_t *picture);
// Writes the text of the triangles file: the header for an image of width x
// height with the expansion used, then count vertices.
void print_triangles(FILE *f, const hle_picture_t *picture, int width, int height, float expand,
                     const hle_vertex_t *vertices, int count);

// The triangles file of picture drawn at width x height: the expansion the
// drawing uses at that width (three quarters of an image pixel, at most 0.375
// console pixels) and the triangles of the picture with it, as drawn now
// (rounded or exact corners, HUD polygons moved with the HUD). 1 when it was
// written and closed cleanly; 0 when it could not be created (nothing is
// written then) or writing it failed.
int write_triangles(const char *path, const hle_picture_t *picture, int width, int height);
// The polygons file of picture at path (created or truncated). 1 when it was
// written and closed cleanly; 0 when it could not be created (nothing is
// written then) or writing it failed.
int write_polygons(const char *path, const hle_picture_t *picture);
