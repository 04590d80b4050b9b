// Sky blend: takes the dithering out of the wide sky (md_wide) into
// md_blended. The game dithers its sky by alternating two close colours from
// pixel to pixel; each pixel is averaged, in linear light, with those of its
// neighbours that belong to the same dither pattern. Opened by colour.glsl.
uniform sampler2D md_wide;
uniform vec2 size;
in vec2 uv;
out vec4 color;

const vec3 STEPS = vec3(31.0, 63.0, 31.0);   // 5-6-5 integer steps

// The colour at p (clamped into the image) in 5-6-5 integer steps.
ivec3 steps_at(ivec2 p)
{
    ivec2 c = clamp(p, ivec2(0), ivec2(size) - 1);
    return ivec3(round(texelFetch(md_wide, c, 0).rgb * STEPS));
}

// Close enough to be the two colours of one dither pattern.
bool one_step(ivec3 a, ivec3 b)
{
    ivec3 d = abs(a - b);
    return d.r <= 6 && d.g <= 12 && d.b <= 6;
}

// Left and right neighbours (or upper and lower) equal to each other, and a
// different colour one step from this one.
bool is_dither(ivec2 p)
{
    ivec3 c = steps_at(p);
    ivec3 l = steps_at(p + ivec2(-1, 0));
    ivec3 r = steps_at(p + ivec2(1, 0));
    if (l == r && l != c && one_step(l, c))
        return true;
    ivec3 u = steps_at(p + ivec2(0, -1));
    ivec3 d = steps_at(p + ivec2(0, 1));
    return u == d && u != c && one_step(u, c);
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec3 centre = steps_at(p);
    bool centre_dither = is_dither(p);
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            ivec2 q = p + ivec2(dx, dy);
            ivec3 n = steps_at(q);
            bool counted = (dx == 0 && dy == 0) || (one_step(n, centre) && (centre_dither || is_dither(q)));
            if (!counted)
                continue;
            float weight = float((2 - abs(dx)) * (2 - abs(dy)));
            sum += weight * to_linear(vec3(n) / STEPS);
            total += weight;
        }
    }
    color = vec4(sum / total, 1.0);
}
