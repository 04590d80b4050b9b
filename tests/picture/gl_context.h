// A GL 3.3 core context for the picture tests, made once per test program by
// the program's own start-up (hidden window, entry points, every object) on
// the real Mesa driver: the X server when DISPLAY is set (CI runs the tests
// under xvfb-run), else SDL's offscreen driver. Tests skip when neither gives
// a context.
#pragma once
#include <SDL.h>

// 1 when the program's picture start-up succeeded (done at the first call).
int test_gl_ready(void);
// An entry point the program itself does not use (for queries in tests).
void *test_gl_function(const char *name);
