// Binary PPM writing (see ppm_file.h).
#include "check/ppm_file.h"

void ppm_write_header(FILE *f, int width, int height)
{
    fprintf(f, "P6\n%d %d\n255\n", width, height);
}

void write_rgb565_ppm(const char *path, int rows, const uint16_t *pixels)
{
    FILE *f = fopen(path, "wb");
    if (!f) {
        perror(path);
        return;
    }
    ppm_write_header(f, PPM_RGB565_WIDTH, rows);
    // One row of 320 × 3 bytes is built here and written with a single fwrite, so a file write
    // happens once per row and not once per pixel.
    uint8_t line[PPM_RGB565_WIDTH * 3];
    for (int y = 0; y < rows; y++) {
        const uint16_t *row = pixels + static_cast<long>(y) * PPM_RGB565_WIDTH;
        for (int x = 0; x < PPM_RGB565_WIDTH; x++) {
            uint16_t v = row[x];
            // The masks take bits 15–11 for red, 10–5 for green and 4–0 for blue into the top of
            // each byte: 0x07E0 becomes 00 FC 00.
            line[3 * x] = static_cast<uint8_t>((v >> 8) & 0xF8);
            line[3 * x + 1] = static_cast<uint8_t>((v >> 3) & 0xFC);
            line[3 * x + 2] = static_cast<uint8_t>((v << 3) & 0xFF);
        }
        fwrite(line, 1, sizeof line, f);
    }
    fclose(f);
    printf("wrote %s (%dx%d)\n", path, PPM_RGB565_WIDTH, rows);
}
