// A GL 3.3 core context for the picture tests, made once per test program by
// the program's own start-up (hidden window, entry points, every object) on
// the real Mesa driver: the X server when DISPLAY is set (CI runs the tests
// under xvfb-run), else SDL's offscreen driver. Tests skip when neither gives
// a context.
#pragma once
#include <SDL.h>
#include <SDL_opengl.h>

// 1 when the program's picture start-up succeeded (done at the first call).
int test_gl_ready(void);
// An entry point the program itself does not use (for queries in tests).
void *test_gl_function(const char *name);

// An off-screen target of w x h texels of the given format (on a texture unit
// the program does not use), bound for drawing with the viewport over it.
struct target_t {
    GLuint texture = 0, framebuffer = 0;
    int w = 0, h = 0;
};
target_t make_target(int w, int h, GLint internal_format, GLenum format, GLenum type);
// Binds the window's framebuffer again and deletes the target.
void drop_target(target_t &t);
// The window's size right after the start-up made it (later tests resize it).
void test_gl_start_size(int *w, int *h);
