#version 330 core
// The full-rectangle quad of every window and off-screen pass: a 4-vertex
// triangle strip with no attributes, the corners made from the vertex number.
// uv (0, 0) is the top-left corner of the viewport, so texture row 0 shows at
// the top; uv_scale below 1 shows only the first rows or columns of a texture.
uniform vec2 uv_scale;
out vec2 uv;

void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    uv = vec2(corner.x, 1.0 - corner.y) * uv_scale;
    gl_Position = vec4(2.0 * corner - 1.0, 0.0, 1.0);
}
