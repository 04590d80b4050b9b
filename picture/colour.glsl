#version 330 core
// Colour functions shared by the fragment stages that mix the 32X layer, the
// Mega Drive picture and the GPU 3D. This text opens those stages: it carries
// the version line, and the stage's own text follows it in the same shader.
//
// 32X colours are BGR555 words with a priority bit 15. With picodrive_green
// the priority bit becomes the lowest bit of a six-bit green, which is how
// PicoDrive's own picture shows 32X colours (the core-frame comparison of the
// check mode depends on matching it).
uniform bool picodrive_green;

vec3 x32_colour(uint word)
{
    float red = float(word & 31u);
    float green = float((word >> 5) & 31u);
    float blue = float((word >> 10) & 31u);
    if (picodrive_green)
        return vec3(red / 31.0, (2.0 * green + float((word >> 15) & 1u)) / 63.0, blue / 31.0);
    return vec3(red, green, blue) / 31.0;
}

// sRGB decoding and encoding of IEC 61966-2-1: layers are blended in linear
// light and the window receives encoded values.
float to_linear(float x)
{
    return x < 0.04045 ? x / 12.92 : pow((x + 0.055) / 1.055, 2.4);
}

vec3 to_linear(vec3 c)
{
    return vec3(to_linear(c.r), to_linear(c.g), to_linear(c.b));
}

float to_srgb(float x)
{
    return x < 0.0031308 ? 12.92 * x : 1.055 * pow(x, 1.0 / 2.4) - 0.055;
}

vec3 to_srgb(vec3 c)
{
    return vec3(to_srgb(c.r), to_srgb(c.g), to_srgb(c.b));
}
