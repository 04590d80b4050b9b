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

// The GPU's 3D (premultiplied, linear) over a colour in linear light; haze
// fades the 3D towards transparency, never towards a fog colour.
vec3 hle_over(vec3 linear)
{
    ivec2 texel = ivec2(floor(uv * hle_size));
    texel = clamp(texel, ivec2(0), ivec2(hle_size) - 1);
    vec4 hle = texelFetch(hle_colour, texel, 0);
    if (use_haze && hle.a > 0.0)
        hle *= 1.0 - texelFetch(hle_haze, texel, 0).r / hle.a;
    return hle.a > 0.0 ? linear * (1.0 - hle.a) + hle.rgb : linear;
}

// Every pixel takes one path through the rules below and ends in one colour
// (in sRGB, or the blended sky in linear light) with, in `hle`, whether the
// GPU's 3D goes over it. The texture reads and the light conversions are
// made once, after the rules, so that a software driver, which runs every
// path of a shader for every pixel, does them once too.
void main()
{
    vec2 position = vec2(uv.x * frame_size.x - float(side), uv.y * frame_size.y);
    ivec2 pixel = ivec2(floor(position));
    int line = pixel.y;
    // HUD items moved out: left items side columns further left, right items
    // side columns further right, over everything.
    int hud_column = -1;
    if (move_hud) {
        int from_right = pixel.x + side;
        int from_left = pixel.x - side;
        if (from_right < CONSOLE_COLUMNS && group_at(min(from_right, CONSOLE_COLUMNS - 1), line) == 1u)
            hud_column = from_right;
        else if (from_left >= 0 && group_at(min(from_left, CONSOLE_COLUMNS - 1), line) == 3u)
            hud_column = from_left;
    }
    uint line_flags = flags_at(0, line);
    bool kept_line = (line_flags & 8u) != 0u;
    bool outside_band = line < hle_lines.x || line > hle_lines.y;
    if (wrap_sides || (use_hle != 0 && (kept_line || (outside_band && !fill_borders))))
        pixel.x = repeated_edge(pixel.x);
    bool inside = pixel.x >= 0 && pixel.x < CONSOLE_COLUMNS;
    int column = hud_column >= 0 ? hud_column : clamp(pixel.x, 0, CONSOLE_COLUMNS - 1);
    uint flags = flags_at(column, line);
    uint flag = flags & 3u;
    bool keep = (flags & 4u) != 0u;
    uint group = (flags >> 4) & 3u;
    if (move_hud && (group == 1u || group == 3u))
        keep = false;
    bool border_line = fill_borders && outside_band;
    bool no_32x_line = (line_flags & 3u) == 2u;
    // Where the 3D is, the SH2s' own 3D gives way to palette entry 0.
    bool hle_here = use_hle != 0 && !outside_band && !keep;
    uint index = (hud_column < 0 && hle_here) ? 0u : texelFetch(x32_indices, ivec2(column, line), 0).r;
    uint word = texelFetch(x32_palette, ivec2(int(index), line), 0).r;

    ivec2 sky_at = ivec2(clamp(int(floor(position.x + float(SKY_LEFT) + sky_offset)), 0, SKY_WIDTH - 1),
                         sky_row(line));
    bool blended_sky = use_sky && use_md_blended;
    vec3 md = use_sky ? texelFetch(md_wide, sky_at, 0).rgb
                      : (inside ? texelFetch(md_picture, ivec2(pixel.x, line), 0).rgb : vec3(0.0));

    vec3 c = md;               // sRGB, unless the blended sky stands
    bool from_blended = blended_sky;
    bool hle = false;
    if (hud_column >= 0) {
        c = x32_colour(word);
        from_blended = false;
    } else if (!inside && use_hle == 0 && !use_sky) {
        // Without the GPU's 3D (none drawn, or the hle setting 0) the sides
        // show the sky when there is one, else black.
        c = vec3(0.0);
        from_blended = false;
    } else if (!inside || border_line) {
        hle = use_hle != 0 && !no_32x_line;
    } else if (flag != 2u) {
        bool in_front = flag == 1u || (word & 0x8000u) != 0u;
        if (in_front) {
            c = x32_colour(word);
            from_blended = false;
        }
        hle = hle_here;
    }
    vec3 linear = from_blended ? texelFetch(md_blended, sky_at, 0).rgb : to_linear(c);
    if (hle)
        linear = hle_over(linear);
    color = vec4(hle || from_blended ? to_srgb(linear) : c, 1.0);
}
