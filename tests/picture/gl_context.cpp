// Shared GL context for the picture tests.
#include "gl_context.h"

#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/software_path.h"
#include "picture/window.h"

#include <cstdlib>

static int start_w = 0, start_h = 0;

void test_gl_start_size(int *w, int *h)
{
    *w = start_w;
    *h = start_h;
}

int test_gl_ready(void)
{
    static int state = -1;
    if (state >= 0)
        return state;
    state = 0;
    if (!getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return state;
    state = picture_start(1);
    if (state)
        SDL_GetWindowSize(main_window, &start_w, &start_h);
    // The tests check the full picture path; the software driver's cheaper
    // path (taken on llvmpipe) has tests of its own that turn it on.
    software_path = 0;
    return state;
}

void *test_gl_function(const char *name)
{
    return SDL_GL_GetProcAddress(name);
}

target_t make_target(int w, int h, GLint internal_format, GLenum format, GLenum type)
{
    target_t t;
    t.w = w;
    t.h = h;
    zelk_glActiveTexture(GL_TEXTURE0 + GL_TEXTURE_UNITS_USED);   // a unit the program does not use
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, w, h, 0, format, type, nullptr);
    zelk_glActiveTexture(GL_TEXTURE0);
    zelk_glGenFramebuffers(1, &t.framebuffer);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    zelk_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    glViewport(0, 0, w, h);
    return t;
}

void drop_target(target_t &t)
{
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    zelk_glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.texture);
}
