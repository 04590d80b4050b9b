// Shared GL context for the picture tests.
#include "gl_context.h"

#include "picture/window.h"

#include <cstdlib>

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
    return state;
}

void *test_gl_function(const char *name)
{
    return SDL_GL_GetProcAddress(name);
}
