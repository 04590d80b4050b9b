#version 330 core
// The texture on the viewport as it is: the core's frame (unit 0) and the menu
// image (unit 10).
uniform sampler2D tex;
in vec2 uv;
out vec4 color;

void main()
{
    color = texture(tex, uv);
}
