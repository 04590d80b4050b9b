// The debug capture's folder and pictures (see debug_capture.h; the text
// files are in debug_report).
#include "shell/debug_capture.h"

#include "check/hle_dumps.h"
#include "check/ppm_file.h"
#include "core/core.h"
#include "picture/core_frame.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "renderer/widescreen.h"
#include "shell/debug_report.h"
#include "shell/frame_loop.h"
#include "shell/paths.h"

#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#endif

bool debug_capture_requested = false;

static constexpr const char *NOTICE_SAVED = "Debug info saved";
static constexpr const char *NOTICE_NOT_SAVED = "Debug info not saved";
static constexpr int CONSOLE_LINES_3D = 224;

static int make_folder(const char *path)
{
#ifdef _WIN32
    return _mkdir(path) == 0;
#else
    return mkdir(path, 0777) == 0;
#endif
}

static int folder_exists(const char *path)
{
    struct stat st;
    return path[0] && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int debug_make_folder(long frames, char *path, char *name)
{
    for (int suffix = 1; suffix <= DEBUG_FOLDER_TRIES; suffix++) {
        if (suffix == 1)
            snprintf(name, DEBUG_FOLDER_NAME_LIMIT, "zelk-debug-%06ld", frames);
        else
            snprintf(name, DEBUG_FOLDER_NAME_LIMIT, "zelk-debug-%06ld-%d", frames, suffix);
        snprintf(path, DEBUG_FOLDER_PATH_LIMIT, "%s", data_path(name));
        // A path too long for the program's buffers comes back empty; it
        // must not become a file at the root of the file system.
        if (path[0] && make_folder(path))
            return suffix;
    }
    return 0;
}

// Opens folder/name for writing, or null (also when there is no folder).
static FILE *open_in(const char *folder, const char *name, const char *mode, char *file_path)
{
    if (!folder)
        return nullptr;
    snprintf(file_path, DEBUG_FILE_PATH_LIMIT, "%s/%s", folder, name);
    return fopen(file_path, mode);
}

static int clamp_width(int w)
{
    return w > DEBUG_ROW_LIMIT ? DEBUG_ROW_LIMIT : w;
}

// The window's back buffer, top row first (GL rows run bottom-up).
static void write_screen(const char *folder, int dw, int dh)
{
    static uint8_t rgba[DEBUG_ROW_LIMIT * 4];
    static uint8_t rgb[DEBUG_ROW_LIMIT * 3];
    char path[DEBUG_FILE_PATH_LIMIT];
    FILE *f = open_in(folder, "screen.ppm", "wb", path);
    if (!f)
        return;
    int w = clamp_width(dw);
    ppm_write_header(f, w, dh);
    for (int y = dh - 1; y >= 0; y--) {
        glReadPixels(0, y, w, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++)
                rgb[3 * x + c] = rgba[4 * x + c];
        fwrite(rgb, 1, static_cast<size_t>(w) * 3, f);
    }
    fclose(f);
}

// The console's own picture, each 5- or 6-bit channel scaled to 0..255.
static void write_sh2(const char *folder)
{
    char path[DEBUG_FILE_PATH_LIMIT];
    FILE *f = open_in(folder, "sh2.ppm", "wb", path);
    if (!f)
        return;
    int top = 0, rows = 0;
    core_frame_rows(&top, &rows);
    ppm_write_header(f, CORE_SCREEN_WIDTH, rows);
    uint8_t rgb[CORE_SCREEN_WIDTH * 3];
    for (int y = 0; y < rows; y++) {
        const uint16_t *row = core_screen + (top + y) * CORE_SCREEN_WIDTH;
        for (int x = 0; x < CORE_SCREEN_WIDTH; x++) {
            uint16_t v = row[x];
            rgb[3 * x] = static_cast<uint8_t>((v >> 11) * 255 / 31);
            rgb[3 * x + 1] = static_cast<uint8_t>(((v >> 5) & 0x3F) * 255 / 63);
            rgb[3 * x + 2] = static_cast<uint8_t>((v & 0x1F) * 255 / 31);
        }
        fwrite(rgb, 1, sizeof rgb, f);
    }
    fclose(f);
}

uint8_t debug_hle_byte(float linear)
{
    float v = linear < 0.0f ? 0.0f : linear > 1.0f ? 1.0f : linear;
    if (!(v == v))
        v = 0.0f;   // a NaN channel shows black
    return static_cast<uint8_t>(std::lround(std::pow(v, DEBUG_HLE_GAMMA) * 255.0f));
}

void write_hle_colour_ppm(const char *path, int width, int height)
{
    static float rgba[DEBUG_ROW_LIMIT * 4];
    static uint8_t rgb[DEBUG_ROW_LIMIT * 3];
    FILE *f = fopen(path, "wb");
    if (!f)
        return;
    int w = clamp_width(width);
    GLint bound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    zelk_glBindFramebuffer(GL_READ_FRAMEBUFFER, hle_colour_framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    ppm_write_header(f, w, height);
    // Row 0 of the image is the top of the 3D picture.
    for (int y = 0; y < height; y++) {
        glReadPixels(0, y, w, 1, GL_RGBA, GL_FLOAT, rgba);
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++)
                rgb[3 * x + c] = debug_hle_byte(rgba[4 * x + c]);
        fwrite(rgb, 1, static_cast<size_t>(w) * 3, f);
    }
    zelk_glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
    fclose(f);
}

static void write_info_file(const char *folder, SDL_Window *window, int dw, int dh)
{
    char path[DEBUG_FILE_PATH_LIMIT];
    if (FILE *f = open_in(folder, "info.txt", "w", path)) {
        write_info_text(f, window, dw, dh);
        fclose(f);
    }
}

static void write_pace_file(const char *folder)
{
    char path[DEBUG_FILE_PATH_LIMIT];
    if (FILE *f = open_in(folder, "pace.txt", "w", path)) {
        write_pace_text(f);
        fclose(f);
    }
}

// folder/name into path; 0 when there is no folder or the path does not fit.
static int file_path(const char *folder, const char *name, char *path)
{
    return folder && snprintf(path, DEBUG_FILE_PATH_LIMIT, "%s/%s", folder, name) < DEBUG_FILE_PATH_LIMIT;
}

// The 3D drawn at this refresh: its picture, triangles and polygons.
static void write_drawn_scene(const char *folder)
{
    char path[DEBUG_FILE_PATH_LIMIT];
    if (file_path(folder, "hle.ppm", path))
        write_hle_colour_ppm(path, drawn_3d_w, drawn_3d_h);
    if (file_path(folder, "triangles.txt", path))
        write_triangles(path, drawn_hle, drawn_3d_w, drawn_3d_h);
    if (file_path(folder, "polygons.txt", path))
        write_polygons(path, drawn_hle);
}

// The scene on screen, at the size the 3D was drawn or else the console's.
static void write_shown_scene(const char *folder)
{
    char path[DEBUG_FILE_PATH_LIMIT];
    int w = drawn_3d_w ? drawn_3d_w : console_columns();
    int h = drawn_3d_h ? drawn_3d_h : CONSOLE_LINES_3D;
    if (file_path(folder, "triangles_tick.txt", path))
        write_triangles(path, hle_visible, w, h);
    if (file_path(folder, "polygons_tick.txt", path))
        write_polygons(path, hle_visible);
}

void write_debug_info(SDL_Window *window)
{
    static char folder[DEBUG_FOLDER_PATH_LIMIT];
    char name[DEBUG_FOLDER_NAME_LIMIT];
    int made = debug_make_folder(emulated_frames, folder, name);
    const char *target = made || folder_exists(folder) ? folder : nullptr;
    if (!target) {
        // Nothing can be written: say so rather than name a folder that
        // does not exist.
        fprintf(stderr, "debug info not written: no folder could be made (last tried %s)\n",
                folder[0] ? folder : name);
        set_notice(NOTICE_NOT_SAVED);
        debug_capture_requested = false;
        return;
    }
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    write_screen(target, dw, dh);
    write_sh2(target);
    write_info_file(target, window, dw, dh);
    write_pace_file(target);
    if (drawn_hle && drawn_3d_w > 0 && drawn_3d_h > 0)
        write_drawn_scene(target);
    if (hle_visible)
        write_shown_scene(target);
    printf("debug info written to %s\n", folder[0] ? folder : name);
    fflush(stdout);
    set_notice(NOTICE_SAVED);
    debug_capture_requested = false;
}
