// GL start-up against the real Mesa driver: every texture on its unit with its
// size and format, the framebuffers and their attachments, the HLE vertex
// layout, the resting state, and the failures (a missing entry point, a
// stage that does not compile) with their messages.
#include "gl_context.h"

#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture_shaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Wrapping the check in do/while(0) makes the macro one statement that is safe after an if;
// GTEST_SKIP returns from the test body, so nothing after it runs without a context.
#define SKIP_WITHOUT_GL()                                   \
    do {                                                    \
        if (!test_gl_ready())                               \
            GTEST_SKIP() << "no GL 3.3 context available";  \
    } while (0)

// Runs first (declaration order): nothing has touched the state since start-up.
TEST(GlSetup, RestingStateAfterStartUp)
{
    SKIP_WITHOUT_GL();
    // The same variable is reused for every query and overwritten each time, so each expectation
    // has to follow its own glGetIntegerv.
    GLint value = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(static_cast<GLuint>(value), blit_program);
    EXPECT_NE(blit_program, 0u);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(static_cast<GLuint>(value), quad_vao);
    EXPECT_NE(quad_vao, 0u);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // GL_TEXTURE_BINDING_2D reports the binding of the active unit, which the first check has
    // already shown to be unit 0.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), core_frame_texture);
    // glGetError returns one pending error and clears it, so an error left by start-up itself
    // would surface here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The name is held as a pointer to the global that start-up fills, and it is read through that
// pointer when each row is checked.
struct texture_case {
    int unit;
    GLuint *name;
    GLint internal_format;
    int width, height;
};

TEST(GlSetup, TexturesOnTheirUnitsWithSizesAndFormats)
{
    SKIP_WITHOUT_GL();
    // Units 0 to 10 in order, each with its own texture and the sized internal format start-up
    // gave it. The three HLE images are 320 x 224 and the two wide ones are 1088 columns.
    const texture_case cases[] = {
        {0, &core_frame_texture, GL_RGB8, 320, 240},    {1, &md_picture_texture, GL_RGB8, 320, 240},
        {2, &md_flags_texture, GL_R8UI, 320, 240},      {3, &x32_indices_texture, GL_R8UI, 320, 240},
        {4, &x32_palette_texture, GL_R16UI, 256, 240},  {5, &hle_indices_texture, GL_R8UI, 320, 224},
        {6, &hle_colour_texture, GL_RGBA16F, 320, 224}, {7, &hle_haze_texture, GL_R16F, 320, 224},
        {8, &md_wide_texture, GL_RGB8, 1088, 240},      {9, &md_blended_texture, GL_RGBA16F, 1088, 240},
        {10, &menu_texture, GL_RGBA8, 272, 224},
    };
    std::vector<GLuint> seen;
    for (const texture_case &c : cases) {
        // glGetTexLevelParameteriv, glGetTexParameteriv and GL_TEXTURE_BINDING_2D all act on
        // whatever is bound to the active unit, so the unit is selected before each row's queries.
        zelk_glActiveTexture(GL_TEXTURE0 + c.unit);
        GLint bound = 0, w = 0, h = 0, format = 0, min_filter = 0, mag_filter = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
        EXPECT_NE(*c.name, 0u) << "unit " << c.unit;
        EXPECT_EQ(static_cast<GLuint>(bound), *c.name) << "unit " << c.unit;
        EXPECT_EQ(w, c.width) << "unit " << c.unit;
        EXPECT_EQ(h, c.height) << "unit " << c.unit;
        EXPECT_EQ(format, c.internal_format) << "unit " << c.unit;
        EXPECT_EQ(min_filter, GL_NEAREST) << "unit " << c.unit;
        EXPECT_EQ(mag_filter, GL_NEAREST) << "unit " << c.unit;
        // Every name already checked is compared with this one, so two units bound to the same
        // texture fail here.
        for (GLuint other : seen)
            EXPECT_NE(other, *c.name) << "unit " << c.unit << " shares a texture";
        seen.push_back(*c.name);
    }
    // The active unit goes back to 0 so that later tests still find the resting state.
    zelk_glActiveTexture(GL_TEXTURE0);
    // These globals have to agree with the 320 x 224 that the table expects for the colour texture
    // on unit 6.
    EXPECT_EQ(hle_colour_w, 320);
    EXPECT_EQ(hle_colour_h, 224);
}

// Signature of glGetFramebufferAttachmentParameteriv, which is not among the 36 names the loader
// fetches, so the test looks it up by name itself.
typedef void(APIENTRYP attachment_query_fn)(GLenum, GLenum, GLenum, GLint *);

static GLint attachment_name(GLenum attachment)
{
    // The query acts on the framebuffer bound to GL_FRAMEBUFFER, so callers have to bind theirs
    // before asking.
    auto query = reinterpret_cast<attachment_query_fn>(test_gl_function("glGetFramebufferAttachmentParameteriv"));
    GLint name = 0;
    query(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name;
}

TEST(GlSetup, FramebuffersOverTheirTextures)
{
    SKIP_WITHOUT_GL();
    GLint draw0 = 0, draw1 = 0;
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, hle_index_framebuffer);
    EXPECT_EQ(static_cast<GLuint>(attachment_name(GL_COLOR_ATTACHMENT0)), hle_indices_texture);
    EXPECT_EQ(zelk_glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    zelk_glBindFramebuffer(GL_FRAMEBUFFER, hle_colour_framebuffer);
    EXPECT_EQ(static_cast<GLuint>(attachment_name(GL_COLOR_ATTACHMENT0)), hle_colour_texture);
    EXPECT_EQ(static_cast<GLuint>(attachment_name(GL_COLOR_ATTACHMENT1)), hle_haze_texture);
    // Draw-buffer state belongs to the bound framebuffer, so these queries check that the HLE
    // colour framebuffer writes both of its attachments.
    glGetIntegerv(GL_DRAW_BUFFER0, &draw0);
    glGetIntegerv(GL_DRAW_BUFFER1, &draw1);
    EXPECT_EQ(draw0, GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(draw1, GL_COLOR_ATTACHMENT1);
    EXPECT_EQ(zelk_glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    zelk_glBindFramebuffer(GL_FRAMEBUFFER, sky_framebuffer);
    EXPECT_EQ(static_cast<GLuint>(attachment_name(GL_COLOR_ATTACHMENT0)), md_blended_texture);
    EXPECT_EQ(zelk_glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Unbinding restores the default framebuffer that the resting state expects.
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, 0);

    EXPECT_NE(msaa_framebuffer, 0u);
    EXPECT_NE(msaa_renderbuffer, 0u);
    EXPECT_NE(msaa_haze_renderbuffer, 0u);
    // Both sizes are expected to be zero straight after start-up.
    EXPECT_EQ(msaa_w, 0);
    EXPECT_EQ(msaa_h, 0);
    EXPECT_EQ(HLE_OUTPUTS[0], static_cast<GLenum>(GL_COLOR_ATTACHMENT0));
    EXPECT_EQ(HLE_OUTPUTS[1], static_cast<GLenum>(GL_COLOR_ATTACHMENT1));
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // Any maximum of 5 or more gives 4 samples, and anything smaller is kept as it is. For
    // example, 8 gives 4 and 2 gives 2.
    EXPECT_EQ(msaa_samples, max_samples >= 5 ? 4 : max_samples);
}

// This test does not skip without GL because clamp_msaa_samples is only given numbers.
TEST(GlSetup, MsaaSamplesClamped)
{
    // 5 is the smallest maximum that gets clamped, and 0 stays 0.
    const int driver[] = {16, 8, 5, 4, 2, 1, 0};
    const int kept[] = {4, 4, 4, 4, 2, 1, 0};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(clamp_msaa_samples(driver[i]), kept[i]) << driver[i];
}

// Signatures of the two attribute queries, which are fetched by name because the loader does not
// provide them.
typedef void(APIENTRYP attrib_query_fn)(GLuint, GLenum, GLint *);
typedef void(APIENTRYP attrib_pointer_fn)(GLuint, GLenum, void **);

TEST(GlSetup, HleVertexLayout)
{
    SKIP_WITHOUT_GL();
    auto get_attrib = reinterpret_cast<attrib_query_fn>(test_gl_function("glGetVertexAttribiv"));
    auto get_pointer = reinterpret_cast<attrib_pointer_fn>(test_gl_function("glGetVertexAttribPointerv"));
    struct attribute_case {
        GLuint location;
        GLint size, type, integer;
        uintptr_t offset;
    };
    // position 2 floats at 0, index uint at 8, dithered uint at 12, depth float at 16.
    const attribute_case cases[] = {
        {0, 2, GL_FLOAT, 0, 0}, {1, 1, GL_UNSIGNED_INT, 1, 8},
        {2, 1, GL_UNSIGNED_INT, 1, 12}, {3, 1, GL_FLOAT, 0, 16},
    };
    // Attribute queries read the bound vertex array, so hle_vao has to be bound before the loop.
    zelk_glBindVertexArray(hle_vao);
    for (const attribute_case &c : cases) {
        // normalised starts at 1, and enabled at 1 further down, so the expected 0 can pass only
        // if the query actually wrote it.
        GLint enabled = 0, size = 0, type = 0, integer = 0, stride = 0, normalised = 1, buffer = 0;
        void *pointer = nullptr;
        get_attrib(c.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        get_attrib(c.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        get_attrib(c.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        get_attrib(c.location, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
        get_attrib(c.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        get_attrib(c.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalised);
        get_attrib(c.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        // For an array bound to a buffer, the pointer value is the byte offset. With a stride of
        // 20, the offsets 0, 8, 12 and 16 give 2 floats, two uints and a float, four bytes each.
        get_pointer(c.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(enabled, 1) << c.location;
        EXPECT_EQ(size, c.size) << c.location;
        EXPECT_EQ(type, c.type) << c.location;
        // Integer is 1 only for the two attributes set up with glVertexAttribIPointer, so the
        // shader receives those as uints without conversion to float.
        EXPECT_EQ(integer, c.integer) << c.location;
        EXPECT_EQ(stride, 20) << c.location;
        EXPECT_EQ(normalised, 0) << c.location;
        EXPECT_EQ(static_cast<GLuint>(buffer), hle_vertex_buffer) << c.location;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer), c.offset) << c.location;
    }
    // Binding quad_vao again restores the resting binding and lets its attribute 0 be checked.
    zelk_glBindVertexArray(quad_vao);
    GLint enabled = 1;
    get_attrib(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);   // the quad has no attributes
}

// Names asked for, in order, by the loader; one name can be made missing.
static std::vector<std::string> asked;
// When non-empty, recording_lookup returns null for this one name.
static std::string missing_name;

// Each name is recorded before it is answered. Every name except the missing one goes to SDL's
// lookup for the current context.
static void *recording_lookup(const char *name)
{
    asked.push_back(name);
    if (missing_name == name)
        return nullptr;
    return SDL_GL_GetProcAddress(name);
}

TEST(GlSetup, EntryPointsFetchedInOrder)
{
    SKIP_WITHOUT_GL();
    // The 36 names in alphabetical order, which is the order the loader is expected to ask for
    // them.
    const char *order[] = {
        "glActiveTexture", "glAttachShader", "glBindBuffer", "glBindFramebuffer", "glBindRenderbuffer",
        "glBindVertexArray", "glBlitFramebuffer", "glBufferData", "glCheckFramebufferStatus",
        "glClearBufferuiv", "glCompileShader", "glCreateProgram", "glCreateShader", "glDeleteFramebuffers",
        "glDrawBuffers", "glEnableVertexAttribArray", "glFramebufferRenderbuffer", "glFramebufferTexture2D",
        "glGenBuffers", "glGenFramebuffers", "glGenRenderbuffers", "glGenVertexArrays", "glGetShaderInfoLog",
        "glGetShaderiv", "glGetUniformLocation", "glLinkProgram", "glRenderbufferStorage",
        "glRenderbufferStorageMultisample", "glShaderSource", "glUniform1f", "glUniform1i", "glUniform2f",
        "glUniform2i", "glUseProgram", "glVertexAttribIPointer", "glVertexAttribPointer",
    };
    asked.clear();
    missing_name.clear();
    // gl_load_entry_points returns 1 when every name was found.
    EXPECT_EQ(gl_load_entry_points(recording_lookup), 1);
    // ASSERT rather than EXPECT, so the loop below never indexes past the end of asked.
    ASSERT_EQ(asked.size(), 36u);
    for (int i = 0; i < 36; i++)
        EXPECT_EQ(asked[i], order[i]) << i;
}

TEST(GlSetup, MissingEntryPointStopsWithItsName)
{
    SKIP_WITHOUT_GL();
    asked.clear();
    // glDrawBuffers is the 15th name in the order, so 15 names asked means the loader stopped
    // right after the first null.
    missing_name = "glDrawBuffers";
    testing::internal::CaptureStderr();
    int ok = gl_load_entry_points(recording_lookup);
    std::string err = testing::internal::GetCapturedStderr();
    // The missing name is cleared before the expectations so that the reload at the end finds
    // every entry point.
    missing_name.clear();
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(err, "OpenGL: no glDrawBuffers\n");
    EXPECT_EQ(asked.size(), 15u);   // stops at the first missing one
    // The pointers fetched before it still work: load again for the others.
    ASSERT_EQ(gl_load_entry_points(recording_lookup), 1);
}

TEST(GlSetup, StageThatDoesNotCompileGivesItsLog)
{
    SKIP_WITHOUT_GL();
    testing::internal::CaptureStderr();
    // The source refers to an identifier that does not exist, so compilation fails and
    // compile_shader returns 0 with the driver's log on stderr.
    GLuint shader = compile_shader(GL_FRAGMENT_SHADER, "#version 330 core\nvoid main() { undefined_thing; }\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shader, 0u);
    // At least 9 bytes: the 8-byte prefix plus at least one character of log.
    ASSERT_GE(err.size(), 9u);
    EXPECT_EQ(err.substr(0, 8), "shader: ");
    EXPECT_NE(err.find("undefined_thing"), std::string::npos) << err;
    EXPECT_LE(err.size(), 8u + 1023u + 1u);   // at most 1024 bytes of log with its terminator
    // A failed compile hands a zero stage to link_program, which then returns 0 as well.
    EXPECT_EQ(link_program(0, shader), 0u);
    // The program's own stages compile.
    EXPECT_NE(compile_shader(GL_VERTEX_SHADER, shader_quad_vert), 0u);
    // Both of the program's own stages compile on this driver.
    EXPECT_NE(compile_shader(GL_FRAGMENT_SHADER, shader_blit_frag), 0u);
}
