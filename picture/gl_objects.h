// Every GL object the picture needs, created once at start-up and never
// deleted: the shader programs, eleven textures on fixed texture units, four
// framebuffers, two multisample renderbuffers and two vertex arrays. Later
// passes only fill them; the HLE colour and haze textures and the MSAA
// renderbuffers are the only objects ever re-allocated (when the 3D drawing
// size changes).
//
// Texture units (the samplers are bound to them once, so they never move):
//   unit  texture               internal format  upload as            size at start
//   0     core_frame_texture    RGB8             RGB 5-6-5 words      320 x 240
//   1     md_picture_texture    RGB8             RGB 5-6-5 words      320 x 240
//   2     md_flags_texture      R8UI             red integer bytes    320 x 240
//   3     x32_indices_texture   R8UI             red integer bytes    320 x 240
//   4     x32_palette_texture   R16UI            red integer words    256 x 240
//   5     hle_indices_texture   R8UI             red integer bytes    320 x 224
//   6     hle_colour_texture    RGBA16F          RGBA floats          320 x 224, re-sized
//   7     hle_haze_texture      R16F             red floats           320 x 224, re-sized
//   8     md_wide_texture       RGB8             RGB 5-6-5 words      1088 x 240
//   9     md_blended_texture    RGBA16F          RGBA floats          1088 x 240
//   10    menu_texture          RGBA8            RGBA bytes           272 x 224
// All use GL_NEAREST both ways and no mipmaps: the integer textures would be
// incomplete (and read as zero) with any other filter.
//
// Resting state every pass leaves behind: texture unit 0 active, unpack row
// length 0, blit_program current, quad_vao bound, blending off, and the
// framebuffer that was bound before the pass bound again.
#pragma once
#include <SDL_opengl.h>

#include "renderer/hle_triangles.h"

#include <cstddef>
#include <cstdint>

// --- Texture units and sizes ---------------------------------------------------
enum : int {
    UNIT_CORE_FRAME = 0,
    UNIT_MD_PICTURE = 1,
    UNIT_MD_FLAGS = 2,
    UNIT_X32_INDICES = 3,
    UNIT_X32_PALETTE = 4,
    UNIT_HLE_INDICES = 5,
    UNIT_HLE_COLOUR = 6,
    UNIT_HLE_HAZE = 7,
    UNIT_MD_WIDE = 8,
    UNIT_MD_BLENDED = 9,
    UNIT_MENU = 10,
    GL_TEXTURE_UNITS_USED = 11,
};

constexpr int FRAME_TEXTURE_WIDTH = 320;     // console columns
constexpr int FRAME_TEXTURE_ROWS = 240;      // rows of the core's buffer
constexpr int X32_PALETTE_ENTRIES = 256;     // one 32X palette per row
constexpr int HLE_START_WIDTH = 320;
constexpr int HLE_START_HEIGHT = 224;
constexpr int MD_WIDE_WIDTH = 1088;          // plane B drawn wider than the console
constexpr int MENU_IMAGE_WIDTH = 272;
constexpr int MENU_IMAGE_HEIGHT = 224;
constexpr int MSAA_SAMPLE_LIMIT = 4;         // more costs much and shows nothing more

// The texture names, fixed after gl_create_objects.
extern GLuint core_frame_texture, md_picture_texture, md_flags_texture, x32_indices_texture,
    x32_palette_texture, hle_indices_texture, hle_colour_texture, hle_haze_texture,
    md_wide_texture, md_blended_texture, menu_texture;
// Current size of hle_colour_texture and hle_haze_texture; the colour pass
// changes them when it re-allocates the two.
extern int hle_colour_w, hle_colour_h;

// --- Programs -------------------------------------------------------------------
// 0 until built. blit_program and menu_program are built here; the others are
// built by gl_create_objects as their fragment stages join the program.
extern GLuint blit_program, composite_program, menu_program, hle_index_program,
    hle_colour_program, colourize_program, skyblend_program;

// --- Framebuffers and renderbuffers ---------------------------------------------
extern GLuint hle_index_framebuffer;    // colour 0: hle_indices_texture
extern GLuint hle_colour_framebuffer;   // colour 0: hle_colour_texture, 1: hle_haze_texture
extern GLuint sky_framebuffer;          // colour 0: md_blended_texture
extern GLuint msaa_framebuffer;         // renderbuffers attached by the colour pass
extern GLuint msaa_renderbuffer, msaa_haze_renderbuffer;
// The software path's composite at the picture's own size, scaled to the
// window by a blit (picture/software_path.h): an RGBA8 renderbuffer as wide
// as the widest picture can be (the wide plane's 1088 columns) and 240 lines.
constexpr int PICTURE_BUFFER_W = 1088, PICTURE_BUFFER_H = 240;
extern GLuint picture_size_framebuffer, picture_size_renderbuffer;
// GL_MAX_SAMPLES clamped to MSAA_SAMPLE_LIMIT; below 2 the colour pass draws
// without MSAA. Set once by gl_create_objects.
extern int msaa_samples;
// Size of the MSAA storage, 0 until the colour pass allocates it (it owns them).
extern int msaa_w, msaa_h;
// Draw buffer selections of the two-output framebuffers: the first element
// alone, the second alone, or both.
extern const GLenum HLE_OUTPUTS[2];

// --- Vertex arrays --------------------------------------------------------------
// One vertex of the HLE triangle stream is hle_vertex_t of the triangulation
// (renderer/hle_triangles.h): position in console pixels from the top-left of
// the 4:3 picture, 32X palette index, dithered 0 or 1, depth in world units.
enum : GLuint { HLE_ATTR_POSITION = 0, HLE_ATTR_INDEX = 1, HLE_ATTR_DITHERED = 2, HLE_ATTR_DEPTH = 3 };

extern GLuint hle_vao, hle_vertex_buffer;
extern GLuint quad_vao;                 // no attributes; bound whenever no HLE drawing runs

// --- Building -------------------------------------------------------------------
// Compiles one stage from the texts in parts, concatenated in order (the
// shared colour functions open the stages that use them). Returns the shader,
// or 0 after "shader: %s\n" with up to 1024 bytes of the info log on standard
// error; start-up then ends with status 1.
GLuint compile_shader_parts(GLenum type, const char *const *parts, int count);
GLuint compile_shader(GLenum type, const char *text);
// A program from a compiled vertex and fragment stage (link status is not
// read: a stage that compiled links). 0 when either stage is 0.
GLuint link_program(GLuint vertex, GLuint fragment);
// A program of the quad vertex stage and a fragment stage opened by the shared
// colour functions (colour.glsl, which carries the version line, so the
// fragment text has none). 0 when a stage did not compile.
GLuint colour_quad_program(const char *fragment_body);
// Binds a sampler uniform to its unit and leaves the program current.
void bind_sampler(GLuint program, const char *name, int unit);
// Sets the quad's uv_scale and leaves the program current.
void set_uv_scale(GLuint program, float x, float y);

// GL_MAX_SAMPLES as the program uses it.
int clamp_msaa_samples(int max_samples);

// Creates every object above in the fixed order (programs, textures,
// framebuffers, HLE programs, vertex arrays) and leaves the resting state.
// Needs a current context and the entry points. 1, or 0 when a stage did not
// compile (its message printed).
int gl_create_objects(void);
