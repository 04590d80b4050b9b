// Binary PPM pictures ("P6"): the header "P6\n%d %d\n255\n" with width and
// height, then 3 bytes red, green, blue a pixel, rows from the top.
//
// RGB565 words are written with their 5 or 6 bits placed high and the low
// bits zero (no scaling to 255): 0xF81F becomes F8 00 F8, 0xFFFF F8 FC F8.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int PPM_RGB565_WIDTH = 320;     // console columns, 640 bytes a row

// Writes rows of 320 RGB565 pixels (640 bytes apart) as a binary PPM and
// prints "wrote %s (%dx%d)\n" on standard output; on a file that cannot be
// created, perror(path) and nothing is written.
void write_rgb565_ppm(const char *path, int rows, const uint16_t *pixels);
// The PPM header, for writers that produce their pixels row by row.
void ppm_write_header(FILE *f, int width, int height);
