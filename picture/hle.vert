#version 330 core
// The HLE vertex stage of the colour and index programs. Positions arrive in
// console pixels from the top-left of the 4:3 picture; side moves them into
// the wide picture and scale / image_size into the image, whose row 0 is
// console line 0 (the picture is stored bottom-up in GL terms).
// inverse_depth is interpolated linearly across the screen, so 1 /
// inverse_depth gives the perspective-correct depth at every fragment.
layout(location = 0) in vec2 position;
layout(location = 1) in uint index;
layout(location = 2) in uint dithered;
layout(location = 3) in float depth;

uniform vec2 scale;
uniform vec2 image_size;
uniform int side;

flat out uint palette_index;
flat out uint dither;
out float inverse_depth;

void main()
{
    palette_index = index;
    dither = dithered;
    inverse_depth = depth > 0.0 ? 1.0 / depth : 0.0;
    vec2 at = (position + vec2(float(side), 0.0)) * scale / image_size;
    gl_Position = vec4(at * 2.0 - 1.0, 0.0, 1.0);
}
