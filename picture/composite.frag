// The composite: decides for every pixel of the window's picture which layer
// shows, in the 32X hardware's priority order, with the GPU's 3D in place of
// the SH2s' own 3D behind the HUD, and widens the console picture: the sides
// show the wide sky, the 3D drawn wider, HUD items moved out to the edges, or
// the repeated edges of a screen the 32X draws whole. Opened by colour.glsl.
//
// A picture pixel is (column, line), column -side to 319 + side; texture
// row = line. md_flags: bits 0-1 flag (2 no 32X layer on the line, 1 the Mega
// Drive pixel is the backdrop, 0 it is not), bit 2 the master SH2 wrote the
// pixel, bit 3 the line is kept whole, bits 4-5 the HUD group.
uniform sampler2D md_picture;
uniform usampler2D md_flags;
uniform usampler2D x32_indices;
uniform usampler2D x32_palette;
uniform sampler2D hle_colour;
uniform sampler2D hle_haze;
uniform sampler2D md_wide;
uniform sampler2D md_blended;

uniform bool use_sky;
uniform float sky_offset;
uniform bool use_md_blended;
uniform vec2 frame_size;
uniform int side;
uniform bool fill_borders;
uniform bool wrap_sides;
uniform bool move_hud;
uniform ivec2 sky_lines;
uniform int use_hle;
uniform bool use_haze;
uniform vec2 hle_size;
uniform ivec2 hle_lines;

in vec2 uv;
out vec4 color;

const int CONSOLE_COLUMNS = 320;
const int EDGE = 32;
const int SKY_LEFT = 384;              // wide sky pixel under console column 0
const int SKY_WIDTH = 1088;

uint flags_at(int column, int line)
{
    return texelFetch(md_flags, ivec2(column, line), 0).r;
}

uint group_at(int column, int line)
{
    return (flags_at(column, line) >> 4) & 3u;
}

vec3 x32_colour_at(int column, int line)
{
    uint index = texelFetch(x32_indices, ivec2(column, line), 0).r;
    return x32_colour(texelFetch(x32_palette, ivec2(int(index), line), 0).r);
}

// The outer 32 columns of the console picture repeated outwards.
int repeated_edge(int column)
{
    if (column < 0)
        return EDGE - 1 - ((-column - 1) % EDGE);
    if (column >= CONSOLE_COLUMNS)
        return CONSOLE_COLUMNS - EDGE + ((column - CONSOLE_COLUMNS) % EDGE);
    return column;
}

// Row of the wide sky for a line: over a top border the sky is stretched from
// plane B's first row down to the 3D band; past plane B's last row mirrored.
int sky_row(int line)
{
    if (!fill_borders)
        return line;
    int first = hle_lines.x;
    int row = line;
    if (line < first) {
        int f = min(sky_lines.x, first);
        row = f + line * (first - f) / first;
    } else if (line > sky_lines.y) {
        row = 2 * sky_lines.y + 1 - line;
    }
    return clamp(row, 0, int(frame_size.y) - 1);
}

// The GPU's 3D (premultiplied, linear) over an sRGB colour; haze fades the
// 3D towards transparency.
vec3 hle_over(vec3 c)
{
    ivec2 texel = ivec2(floor(uv * hle_size));
    texel = clamp(texel, ivec2(0), ivec2(hle_size) - 1);
    vec4 hle = texelFetch(hle_colour, texel, 0);
    if (use_haze && hle.a > 0.0)
        hle *= 1.0 - texelFetch(hle_haze, texel, 0).r / hle.a;
    if (hle.a > 0.0)
        return to_srgb(to_linear(c) * (1.0 - hle.a) + hle.rgb);
    return c;
}

// The layer colour of the pixel (sRGB) and, in alpha, 1 when the GPU's 3D
// goes over it. The 3D is blended once, in main, whatever the path.
vec4 picture_colour()
{
    vec2 position = vec2(uv.x * frame_size.x - float(side), uv.y * frame_size.y);
    ivec2 pixel = ivec2(floor(position));
    int line = pixel.y;
    // HUD items moved out: left items side columns further left, right items
    // side columns further right, over everything.
    if (move_hud) {
        int from_right = pixel.x + side;
        if (from_right >= 0 && from_right < CONSOLE_COLUMNS && group_at(from_right, line) == 1u)
            return vec4(x32_colour_at(from_right, line), 0.0);
        int from_left = pixel.x - side;
        if (from_left >= 0 && from_left < CONSOLE_COLUMNS && group_at(from_left, line) == 3u)
            return vec4(x32_colour_at(from_left, line), 0.0);
    }
    uint line_flags = flags_at(0, line);
    bool kept_line = (line_flags & 8u) != 0u;
    bool outside_band = line < hle_lines.x || line > hle_lines.y;
    if (wrap_sides || (use_hle != 0 && (kept_line || (outside_band && !fill_borders))))
        pixel.x = repeated_edge(pixel.x);
    bool inside = pixel.x >= 0 && pixel.x < CONSOLE_COLUMNS;
    vec3 md;
    if (use_sky) {
        ivec2 at = ivec2(clamp(int(floor(position.x + float(SKY_LEFT) + sky_offset)), 0, SKY_WIDTH - 1),
                         sky_row(line));
        md = use_md_blended ? to_srgb(texelFetch(md_blended, at, 0).rgb) : texelFetch(md_wide, at, 0).rgb;
    } else {
        md = inside ? texelFetch(md_picture, ivec2(pixel.x, line), 0).rgb : vec3(0.0);
    }
    bool border_line = fill_borders && outside_band;
    bool no_32x_line = (line_flags & 3u) == 2u;
    if (!inside && use_hle == 0)
        return vec4(0.0);
    if (!inside || border_line)
        return vec4(md, (use_hle != 0 && !no_32x_line) ? 1.0 : 0.0);
    uint flags = flags_at(pixel.x, line);
    uint flag = flags & 3u;
    bool keep = (flags & 4u) != 0u;
    uint group = (flags >> 4) & 3u;
    if (move_hud && (group == 1u || group == 3u))
        keep = false;
    if (flag == 2u)
        return vec4(md, 0.0);
    // Where the 3D is, the SH2s' own 3D gives way to palette entry 0.
    bool hle_here = use_hle != 0 && !outside_band && !keep;
    uint index = hle_here ? 0u : texelFetch(x32_indices, ivec2(pixel.x, line), 0).r;
    uint word = texelFetch(x32_palette, ivec2(int(index), line), 0).r;
    bool in_front = flag == 1u || (word & 0x8000u) != 0u;
    return vec4(in_front ? x32_colour(word) : md, hle_here ? 1.0 : 0.0);
}

void main()
{
    vec4 c = picture_colour();
    color = vec4(c.a > 0.5 ? hle_over(c.rgb) : c.rgb, 1.0);
}
