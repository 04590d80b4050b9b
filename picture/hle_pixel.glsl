// The console pixel under a fragment of the HLE image and the 32X's dither.
// This text follows the version line (and the colour functions) in the index
// and colour fragment stages.
//
// The 32X draws a dithered polygon as a checkerboard on console pixels: only
// pixels whose column plus line is even are written, at any resolution.
uniform vec2 scale;
uniform int side;

flat in uint palette_index;
flat in uint dither;
in float inverse_depth;

// Column from the left edge of the 4:3 picture (negative in the left side of
// a wide picture) and console line.
ivec2 console_pixel()
{
    return ivec2(floor(gl_FragCoord.xy / scale - vec2(float(side), 0.0)));
}

bool in_dither_gap()
{
    ivec2 pixel = console_pixel();
    return dither != 0u && ((pixel.x + pixel.y) & 1) != 0;
}
