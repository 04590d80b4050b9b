// Fetching the GL entry points: one table of (name, slot) pairs built from the
// same list as the pointers, walked in order.
#include "picture/gl_functions.h"

#include <cstdio>

#define ZELK_GL_DEFINE_POINTER(type, name) type zelk_##name = nullptr;
ZELK_GL_ENTRY_POINTS(ZELK_GL_DEFINE_POINTER)
#undef ZELK_GL_DEFINE_POINTER

#define ZELK_GL_NAME(type, name) #name,
const char *const gl_entry_point_names[GL_ENTRY_POINT_COUNT] = {ZELK_GL_ENTRY_POINTS(ZELK_GL_NAME)};
#undef ZELK_GL_NAME

// Slots in the same order as the names; each pointer is stored through its
// own type so no function pointer is ever called through the wrong type.
#define ZELK_GL_STORE(type, name) \
    [](void *address) { zelk_##name = reinterpret_cast<type>(address); },
static void (*const gl_entry_point_store[GL_ENTRY_POINT_COUNT])(void *) = {
    ZELK_GL_ENTRY_POINTS(ZELK_GL_STORE)};
#undef ZELK_GL_STORE

int gl_load_entry_points(gl_lookup_fn lookup)
{
    for (int i = 0; i < GL_ENTRY_POINT_COUNT; i++) {
        void *address = lookup(gl_entry_point_names[i]);
        if (!address) {
            fprintf(stderr, "OpenGL: no %s\n", gl_entry_point_names[i]);
            return 0;
        }
        gl_entry_point_store[i](address);
    }
    return 1;
}
