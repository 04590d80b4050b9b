// The OpenGL entry points beyond OpenGL 1.1. The platform's GL library only
// exports the 1.1 functions, so everything newer is fetched at run time after
// the context exists and kept in one pointer per function, named after the GL
// function with the prefix zelk_ (zelk_glUseProgram, ...). The OpenGL 1.1
// functions (glBindTexture, glClear, glTexImage2D, ...) are called directly.
//
// The list below is both the set of pointers and the fetch order: loading stops
// at the first name the driver does not give, after "OpenGL: no <name>".
#pragma once
#include <SDL_opengl.h>

#define ZELK_GL_ENTRY_POINTS(X)                                                  \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                   \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                     \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                         \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                               \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                             \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                               \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                               \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                         \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                 \
    X(PFNGLCLEARBUFFERUIVPROC, glClearBufferuiv)                                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                   \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                   \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                     \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                         \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)               \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)               \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                     \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                               \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                             \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                               \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                             \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                         \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                       \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                       \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                     \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                           \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                           \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                           \
    X(PFNGLUNIFORM2IPROC, glUniform2i)                                           \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                         \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, glVertexAttribIPointer)                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)

// The pointers: null until gl_load_entry_points succeeds, then fixed for the
// whole run. Only gl_load_entry_points writes them.
#define ZELK_GL_DECLARE_POINTER(type, name) extern type zelk_##name;
ZELK_GL_ENTRY_POINTS(ZELK_GL_DECLARE_POINTER)
#undef ZELK_GL_DECLARE_POINTER

constexpr int GL_ENTRY_POINT_COUNT = 36;
// The function names in fetch order ("glActiveTexture", ...).
extern const char *const gl_entry_point_names[GL_ENTRY_POINT_COUNT];

// How a name becomes an address: SDL_GL_GetProcAddress in the program; tests
// pass their own to see a driver without some function.
typedef void *(*gl_lookup_fn)(const char *name);

// Fetches every entry point in list order through lookup. 1 on success; at the
// first missing one prints "OpenGL: no %s\n" on standard error and returns 0
// (the caller ends start-up with status 1).
int gl_load_entry_points(gl_lookup_fn lookup);
