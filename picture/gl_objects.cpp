// Building the GL objects of the whole run. The order follows the start-up
// sequence: the window programs first (so their samplers are bound before
// anything else is drawn), then the textures unit by unit, the framebuffers
// over them, the HLE programs and finally the vertex arrays, ending in the
// resting state every later pass relies on.
#include "picture/gl_objects.h"
#include "picture/software_path.h"
#include "picture/upload.h"

#include "picture/gl_functions.h"
#include "picture_shaders.h"

#include <cstdio>

GLuint core_frame_texture, md_picture_texture, md_flags_texture, x32_indices_texture,
    x32_palette_texture, hle_indices_texture, hle_colour_texture, hle_haze_texture,
    md_wide_texture, md_blended_texture, menu_texture;
int hle_colour_w, hle_colour_h;

GLuint blit_program, composite_program, menu_program, hle_index_program, hle_colour_program,
    colourize_program, skyblend_program;

GLuint hle_index_framebuffer, hle_colour_framebuffer, sky_framebuffer, msaa_framebuffer;
GLuint picture_size_framebuffer, picture_size_renderbuffer;
GLuint msaa_renderbuffer, msaa_haze_renderbuffer;
int msaa_samples;
int msaa_w, msaa_h;
const GLenum HLE_OUTPUTS[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};

GLuint hle_vao, hle_vertex_buffer, quad_vao;

static constexpr int SHADER_LOG_LIMIT = 1024;

// Passes the parts as one source, joined in order; the null length array means each part is read
// up to its terminating NUL. On a failed compile it prints up to SHADER_LOG_LIMIT - 1 characters
// of the driver's log after "shader: " and returns 0, which callers treat as failure.
GLuint compile_shader_parts(GLenum type, const char *const *parts, int count)
{
    GLuint shader = zelk_glCreateShader(type);
    zelk_glShaderSource(shader, count, parts, nullptr);
    zelk_glCompileShader(shader);
    GLint ok = GL_FALSE;
    zelk_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    char log[SHADER_LOG_LIMIT];
    // Starts the log empty, so a driver that writes no log still prints a terminated string.
    log[0] = '\0';
    zelk_glGetShaderInfoLog(shader, SHADER_LOG_LIMIT, nullptr, log);
    fprintf(stderr, "shader: %s\n", log);
    return 0;
}

GLuint compile_shader(GLenum type, const char *text)
{
    return compile_shader_parts(type, &text, 1);
}

// A 0 stage, from a failed compile, gives 0 here, so one failure anywhere yields a 0 program. The
// returned program is not checked for link status.
GLuint link_program(GLuint vertex, GLuint fragment)
{
    if (!vertex || !fragment)
        return 0;
    GLuint program = zelk_glCreateProgram();
    zelk_glAttachShader(program, vertex);
    zelk_glAttachShader(program, fragment);
    zelk_glLinkProgram(program);
    return program;
}

// Leaves the program current, because glUniform1i sets uniforms only on the current program. GL
// ignores a location of -1, so a sampler name the shader lacks sets nothing.
void bind_sampler(GLuint program, const char *name, int unit)
{
    zelk_glUseProgram(program);
    zelk_glUniform1i(zelk_glGetUniformLocation(program, name), unit);
}

// Same as bind_sampler: the program stays current after the call.
void set_uv_scale(GLuint program, float x, float y)
{
    zelk_glUseProgram(program);
    zelk_glUniform2f(zelk_glGetUniformLocation(program, "uv_scale"), x, y);
}

// A driver maximum above MSAA_SAMPLE_LIMIT gives the limit; any smaller value, 0 included, is kept
// as reported.
int clamp_msaa_samples(int max_samples)
{
    return max_samples > MSAA_SAMPLE_LIMIT ? MSAA_SAMPLE_LIMIT : max_samples;
}

// A quad program: the shared vertex stage with one fragment text.
static GLuint quad_program(const char *fragment)
{
    // The vertex stage is compiled first; if it fails, the fragment text is never compiled.
    GLuint vertex = compile_shader(GL_VERTEX_SHADER, shader_quad_vert);
    if (!vertex)
        return 0;
    return link_program(vertex, compile_shader(GL_FRAGMENT_SHADER, fragment));
}

// The fragment stage is shader_colour_glsl followed by the body, so the body can call the colour
// functions without declaring them.
GLuint colour_quad_program(const char *fragment_body)
{
    GLuint vertex = compile_shader(GL_VERTEX_SHADER, shader_quad_vert);
    if (!vertex)
        return 0;
    const char *parts[] = {shader_colour_glsl, fragment_body};
    return link_program(vertex, compile_shader_parts(GL_FRAGMENT_SHADER, parts, 2));
}

// The composite's samplers, each on its texture's unit.
static const struct {
    // Sampler name in shader_composite_frag and the texture unit it reads; each unit must match
    // that texture's entry in texture_layouts.
    const char *name;
    int unit;
} composite_samplers[] = {
    {"md_picture", UNIT_MD_PICTURE}, {"md_flags", UNIT_MD_FLAGS},   {"x32_indices", UNIT_X32_INDICES},
    {"x32_palette", UNIT_X32_PALETTE}, {"hle_colour", UNIT_HLE_COLOUR}, {"hle_haze", UNIT_HLE_HAZE},
    {"md_wide", UNIT_MD_WIDE},         {"md_blended", UNIT_MD_BLENDED},
};

// blit_program shows unit 0, menu_program unit 10; both start unscaled, as
// does the composite.
static int build_window_programs(void)
{
    // blit_program is built first; the window programs are built before any texture exists, so
    // their samplers are set before anything is drawn. Any 0 result stops the build with 0.
    blit_program = quad_program(shader_blit_frag);
    if (!blit_program)
        return 0;
    composite_program = colour_quad_program(shader_composite_frag);
    if (!composite_program)
        return 0;
    // Each bind_sampler makes composite_program current, so the uv_scale set next also lands on
    // it.
    for (const auto &sampler : composite_samplers)
        bind_sampler(composite_program, sampler.name, sampler.unit);
    set_uv_scale(composite_program, 1.0f, 1.0f);
    bind_sampler(blit_program, "tex", UNIT_CORE_FRAME);
    set_uv_scale(blit_program, 1.0f, 1.0f);
    menu_program = quad_program(shader_blit_frag);
    if (!menu_program)
        return 0;
    bind_sampler(menu_program, "tex", UNIT_MENU);
    set_uv_scale(menu_program, 1.0f, 1.0f);
    return 1;
}

// name points at the global that receives the texture name from glGenTextures.
struct texture_layout {
    int unit;
    GLint internal_format;
    GLenum format, type;
    int width, height;
    GLuint *name;
};

// Creation order of the textures; the last one leaves unit 0 active.
static const texture_layout texture_layouts[GL_TEXTURE_UNITS_USED] = {
    {UNIT_MENU, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, MENU_IMAGE_WIDTH, MENU_IMAGE_HEIGHT, &menu_texture},
    {UNIT_MD_PICTURE, GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, FRAME_TEXTURE_WIDTH, FRAME_TEXTURE_ROWS,
     &md_picture_texture},
    {UNIT_MD_WIDE, GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, MD_WIDE_WIDTH, FRAME_TEXTURE_ROWS, &md_wide_texture},
    {UNIT_MD_BLENDED, GL_RGBA16F, GL_RGBA, GL_FLOAT, MD_WIDE_WIDTH, FRAME_TEXTURE_ROWS, &md_blended_texture},
    {UNIT_MD_FLAGS, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, FRAME_TEXTURE_WIDTH, FRAME_TEXTURE_ROWS,
     &md_flags_texture},
    {UNIT_X32_INDICES, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, FRAME_TEXTURE_WIDTH, FRAME_TEXTURE_ROWS,
     &x32_indices_texture},
    {UNIT_X32_PALETTE, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, X32_PALETTE_ENTRIES, FRAME_TEXTURE_ROWS,
     &x32_palette_texture},
    {UNIT_HLE_INDICES, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, HLE_START_WIDTH, HLE_START_HEIGHT,
     &hle_indices_texture},
    {UNIT_HLE_COLOUR, GL_RGBA16F, GL_RGBA, GL_FLOAT, HLE_START_WIDTH, HLE_START_HEIGHT, &hle_colour_texture},
    {UNIT_HLE_HAZE, GL_R16F, GL_RED, GL_FLOAT, HLE_START_WIDTH, HLE_START_HEIGHT, &hle_haze_texture},
    {UNIT_CORE_FRAME, GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, FRAME_TEXTURE_WIDTH, FRAME_TEXTURE_ROWS,
     &core_frame_texture},
};

// The unit is made active before binding, so the texture stays bound on its own unit. Nearest
// filtering with MAX_LEVEL 0 makes the single level complete without mipmaps. Storage is allocated
// with no data, so contents are undefined until uploaded.
static void create_texture(const texture_layout &tex)
{
    zelk_glActiveTexture(GL_TEXTURE0 + tex.unit);
    glGenTextures(1, tex.name);
    glBindTexture(GL_TEXTURE_2D, *tex.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, tex.internal_format, tex.width, tex.height, 0, tex.format, tex.type,
                 nullptr);
}

// After the loop, the last layout's unit (UNIT_CORE_FRAME) is still the active one. hle_colour_w
// and hle_colour_h then record the HLE textures' starting size, which composite passes as
// hle_size.
static void create_textures(void)
{
    for (const texture_layout &tex : texture_layouts)
        create_texture(tex);
    hle_colour_w = HLE_START_WIDTH;
    hle_colour_h = HLE_START_HEIGHT;
}

// Leaves the new framebuffer bound. With a second texture, both attachments are enabled as draw
// buffers; that setting belongs to this framebuffer. With colour1 0, only attachment 0 exists.
static GLuint framebuffer_over(GLuint colour0, GLuint colour1)
{
    GLuint framebuffer = 0;
    zelk_glGenFramebuffers(1, &framebuffer);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    zelk_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour0, 0);
    if (colour1) {
        zelk_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, colour1, 0);
        zelk_glDrawBuffers(2, HLE_OUTPUTS);
    }
    return framebuffer;
}

static void create_framebuffers(void)
{
    hle_index_framebuffer = framebuffer_over(hle_indices_texture, 0);
    // Colour goes to attachment 0 and haze to attachment 1, matching the order of HLE_OUTPUTS.
    hle_colour_framebuffer = framebuffer_over(hle_colour_texture, hle_haze_texture);
    sky_framebuffer = framebuffer_over(md_blended_texture, 0);
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // Only the sample count is decided here. The multisample renderbuffers get names now but no
    // storage.
    msaa_samples = clamp_msaa_samples(max_samples);
    zelk_glGenFramebuffers(1, &msaa_framebuffer);
    zelk_glGenRenderbuffers(1, &msaa_renderbuffer);
    zelk_glGenRenderbuffers(1, &msaa_haze_renderbuffer);
    // A size of 0 x 0 marks the multisample renderbuffers as having no storage yet.
    msaa_w = 0;
    msaa_h = 0;
    // The software path's picture-sized composite (picture/software_path.h).
    zelk_glGenRenderbuffers(1, &picture_size_renderbuffer);
    zelk_glBindRenderbuffer(GL_RENDERBUFFER, picture_size_renderbuffer);
    // Fixed at PICTURE_BUFFER_W x PICTURE_BUFFER_H. composite only draws into it when the picture
    // fits inside that size.
    zelk_glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, PICTURE_BUFFER_W, PICTURE_BUFFER_H);
    zelk_glGenFramebuffers(1, &picture_size_framebuffer);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, picture_size_framebuffer);
    zelk_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, picture_size_renderbuffer);
    // Rebinds framebuffer 0, so later drawing goes to the window and not to the last framebuffer
    // created.
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A program of the HLE vertex stage and a fragment stage made of parts (the
// stage's version line or colour functions first, then the console-pixel
// rules, then its own text).
static GLuint hle_program(const char *const *fragment_parts, int count)
{
    // Same pattern as quad_program, but with the HLE vertex stage. A failed vertex compile returns
    // 0 before any fragment part is compiled.
    GLuint vertex = compile_shader(GL_VERTEX_SHADER, shader_hle_vert);
    if (!vertex)
        return 0;
    return link_program(vertex, compile_shader_parts(GL_FRAGMENT_SHADER, fragment_parts, count));
}

static constexpr const char *GLSL_VERSION_LINE = "#version 330 core\n";

// The HLE programs (index, colour and haze, colourize, sky blend) are built
// here, with their samplers, as their stages join; until then they stay 0 and
// the passes that use them do not run.
static int build_hle_programs(void)
{
    // Index parts start with the bare version line; colour parts start with shader_colour_glsl in
    // that place. The console-pixel rules always come second.
    const char *index_parts[] = {GLSL_VERSION_LINE, shader_hle_pixel_glsl, shader_hle_index_frag};
    hle_index_program = hle_program(index_parts, 3);
    const char *colour_parts[] = {shader_colour_glsl, shader_hle_pixel_glsl, shader_hle_colour_frag};
    hle_colour_program = hle_program(colour_parts, 3);
    colourize_program = colour_quad_program(shader_colourize_frag);
    // All three programs are built before this single check, so one failure still leaves the other
    // two built.
    if (!hle_index_program || !hle_colour_program || !colourize_program)
        return 0;
    bind_sampler(hle_colour_program, "x32_palette", UNIT_X32_PALETTE);
    bind_sampler(colourize_program, "hle_indices", UNIT_HLE_INDICES);
    bind_sampler(colourize_program, "x32_palette", UNIT_X32_PALETTE);
    set_uv_scale(colourize_program, 1.0f, 1.0f);
    // The sky blend program is built only after the other three succeed, and has the same
    // 0-on-failure rule.
    skyblend_program = colour_quad_program(shader_skyblend_frag);
    if (!skyblend_program)
        return 0;
    bind_sampler(skyblend_program, "md_wide", UNIT_MD_WIDE);
    set_uv_scale(skyblend_program, 1.0f, 1.0f);
    return 1;
}

// hle_vao reads the 20-byte records of hle_vertex_buffer; quad_vao has no
// attributes and stays bound, with blit_program current, as the resting state.
static void create_vertex_arrays(void)
{
    // The attribute layout is recorded in hle_vao while hle_vertex_buffer is bound to
    // GL_ARRAY_BUFFER. The buffer gets no data here.
    zelk_glGenVertexArrays(1, &hle_vao);
    zelk_glBindVertexArray(hle_vao);
    zelk_glGenBuffers(1, &hle_vertex_buffer);
    zelk_glBindBuffer(GL_ARRAY_BUFFER, hle_vertex_buffer);
    const GLsizei stride = sizeof(hle_vertex_t);
    zelk_glVertexAttribPointer(HLE_ATTR_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void *>(offsetof(hle_vertex_t, x)));
    // The integer pointer form passes index and dithered to the shader as unsigned integers, with
    // no float conversion.
    zelk_glVertexAttribIPointer(HLE_ATTR_INDEX, 1, GL_UNSIGNED_INT, stride,
                                reinterpret_cast<const void *>(offsetof(hle_vertex_t, index)));
    zelk_glVertexAttribIPointer(HLE_ATTR_DITHERED, 1, GL_UNSIGNED_INT, stride,
                                reinterpret_cast<const void *>(offsetof(hle_vertex_t, dithered)));
    zelk_glVertexAttribPointer(HLE_ATTR_DEPTH, 1, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void *>(offsetof(hle_vertex_t, depth)));
    // Enables every attribute from HLE_ATTR_POSITION to HLE_ATTR_DEPTH, so the four attribute
    // numbers must be consecutive.
    for (GLuint attribute = HLE_ATTR_POSITION; attribute <= HLE_ATTR_DEPTH; attribute++)
        zelk_glEnableVertexAttribArray(attribute);
    // blit_program current with quad_vao bound is the resting state later passes expect.
    zelk_glUseProgram(blit_program);
    zelk_glGenVertexArrays(1, &quad_vao);
    zelk_glBindVertexArray(quad_vao);
}

// Returns 0 at the first failed program build; objects already created are kept. upload_forget_sky
// and software_path_choose run only after every GL object exists.
int gl_create_objects(void)
{
    if (!build_window_programs())
        return 0;
    create_textures();
    create_framebuffers();
    if (!build_hle_programs())
        return 0;
    create_vertex_arrays();
    upload_forget_sky();
    software_path_choose();
    return 1;
}
