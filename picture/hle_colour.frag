// The colour and haze fragment stage. Colour: the palette entry of the
// fragment's console line, in linear light, premultiplied by coverage (a
// blended dithered polygon covers half). Haze: how far the fragment lies
// between haze_start and haze_end, premultiplied the same way; the composite
// divides it by the colour's alpha again.
uniform usampler2D x32_palette;
uniform bool blend_dither;
uniform bool haze;
uniform float haze_start;
uniform float haze_end;

layout(location = 0) out vec4 colour;
layout(location = 1) out vec4 haze_out;

const float BLENDED_DITHER_COVERAGE = 0.5;

void main()
{
    if (!blend_dither && in_dither_gap())
        discard;
    int line = console_pixel().y;
    uint word = texelFetch(x32_palette, ivec2(int(palette_index), line), 0).r;
    vec3 linear = to_linear(x32_colour(word));
    float coverage = (dither != 0u && blend_dither) ? BLENDED_DITHER_COVERAGE : 1.0;
    colour = vec4(linear * coverage, coverage);
    float amount = 0.0;
    if (haze && inverse_depth > 0.0)
        amount = clamp((1.0 / inverse_depth - haze_start) / (haze_end - haze_start), 0.0, 1.0);
    haze_out = vec4(amount * coverage, 0.0, 0.0, coverage);
}
