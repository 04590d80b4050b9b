// The colourize fragment stage: a palette-index image (the SH2s' own fill of a
// scene) back into the premultiplied colour image the composite reads. Index
// 0 is nothing; any other index is its palette entry on the pixel's line, in
// linear light and opaque. No haze.
uniform usampler2D hle_indices;
uniform usampler2D x32_palette;

layout(location = 0) out vec4 colour;
layout(location = 1) out vec4 haze_out;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    uint index = texelFetch(hle_indices, pixel, 0).r;
    haze_out = vec4(0.0);
    if (index == 0u) {
        colour = vec4(0.0);
        return;
    }
    uint word = texelFetch(x32_palette, ivec2(int(index), pixel.y), 0).r;
    colour = vec4(to_linear(x32_colour(word)), 1.0);
}
