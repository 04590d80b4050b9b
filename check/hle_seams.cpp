// Seam counting (see hle_seams.h).
#include "check/hle_seams.h"

#include "renderer/widescreen.h"

static constexpr int RGBA = 4;

static bool covered(const float *pixel)
{
    return pixel[3] >= SEAM_COVERED;
}

long seams_in_band(const float *rgba, int width, int rows)
{
    long seams = 0;
    for (int y = 1; y < rows - 1; y++) {
        // The offset is widened to long before multiplying, so y × width × 4 does not have to fit
        // an int on large images.
        const float *row = rgba + static_cast<long>(y) * width * RGBA;
        for (int x = 1; x < width - 1; x++) {
            const float *p = row + x * RGBA;
            if (covered(p))
                continue;
            // Starting both loops at 1 and stopping one short of the end keeps every neighbour
            // read, left, right, above and below, inside the band's margin.
            bool across = covered(p - RGBA) && covered(p + RGBA);
            bool down = covered(p - width * RGBA) && covered(p + width * RGBA);
            // The bool adds 1 for a seam, and a pixel that is a seam both ways still counts once.
            seams += across || down;
        }
    }
    return seams;
}

void seam_rows(int first_line, int last_line, int height, int *from, int *to)
{
    long f = static_cast<long>(first_line + 1) * height / CONSOLE_LINES;
    long t = static_cast<long>(last_line) * height / CONSOLE_LINES;
    *from = static_cast<int>(f < 1 ? 1 : f);
    *to = static_cast<int>(t > height - 1 ? height - 1 : t);
}

