// The text files of a debug capture (see debug_report.h).
#include "shell/debug_report.h"

#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "shell/cmdline.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#define ZELK_ENVIRONMENT _environ
#else
// environ is the POSIX array of NAME=value strings, ended by a null pointer.
extern char **environ;
#define ZELK_ENVIRONMENT environ
#endif

// An entry is listed only when it starts with one of these exact, case-sensitive prefixes:
// "SDL_VIDEODRIVER=x" is listed, "MY_SDL_X=1" is not.
static const char *const LISTED_PREFIXES[] = {"MTL_", "MVK_", "SDL_", "DYLD_"};

// HOME is tried before USERPROFILE; a value shorter than DEBUG_HOME_MIN_LENGTH gives null, which
// makes write_home_replaced copy text unchanged.
const char *debug_home_folder(void)
{
    const char *home = getenv("HOME");
    if (!home)
        home = getenv("USERPROFILE");
    return home && strlen(home) >= static_cast<size_t>(DEBUG_HOME_MIN_LENGTH) ? home : nullptr;
}

// Every occurrence of home, anywhere in the text, becomes '~', and the scan resumes after it: with
// home "/home/u", "SDL_X=/home/u/a:/home/u/b" is written "SDL_X=~/a:~/b"; a null or empty home
// writes the text as is.
void write_home_replaced(FILE *f, const char *text, const char *home)
{
    size_t n = home ? strlen(home) : 0;
    while (*text) {
        if (n && strncmp(text, home, n) == 0) {
            fputc('~', f);
            text += n;
        } else {
            fputc(*text++, f);
        }
    }
}

int debug_listed_variable(const char *entry)
{
    for (const char *prefix : LISTED_PREFIXES)
        if (strncmp(entry, prefix, strlen(prefix)) == 0)
            return 1;
    return 0;
}

// glGetString may return null, so "?" keeps a null pointer out of fprintf's %s.
static const char *gl_text(GLenum name)
{
    const char *text = reinterpret_cast<const char *>(glGetString(name));
    return text ? text : "?";
}

static void write_gl_lines(FILE *f)
{
    fprintf(f, "OpenGL: %s (%s), vendor %s, GLSL %s\n", gl_text(GL_RENDERER), gl_text(GL_VERSION),
            gl_text(GL_VENDOR), gl_text(GL_SHADING_LANGUAGE_VERSION));
    // GL_MAX_VIEWPORT_DIMS returns two values, hence the pair; the zero start makes a failed query
    // print 0.
    GLint viewport[2] = {0, 0}, texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    fprintf(f, "largest viewport %dx%d, texture %d, MSAA samples %d\n", viewport[0], viewport[1], texture,
            msaa_samples);
    // Each glGetError returns and clears one recorded error, so this drains up to
    // DEBUG_GL_ERRORS_LIMIT of them and later checks will not see them; with none the line is only
    // "OpenGL errors:".
    fputs("OpenGL errors:", f);
    for (int i = 0; i < DEBUG_GL_ERRORS_LIMIT; i++) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        fprintf(f, " 0x%04x", error);
    }
    fputc('\n', f);
}

static void write_environment(FILE *f)
{
    const char *home = debug_home_folder();
    for (char **entry = ZELK_ENVIRONMENT; entry && *entry; entry++) {
        if (!debug_listed_variable(*entry))
            continue;
        fprintf(f, "%s: ", "environment");
        write_home_replaced(f, *entry, home);
        fputc('\n', f);
    }
}

static void write_displays(FILE *f)
{
    // A negative count from a failed query runs no iterations; the zeroed structs print 0 for any
    // query that fails.
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; i++) {
        SDL_Rect bounds{};
        SDL_DisplayMode desktop{}, current{};
        float ddpi = 0;
        SDL_GetDisplayBounds(i, &bounds);
        SDL_GetDesktopDisplayMode(i, &desktop);
        SDL_GetCurrentDisplayMode(i, &current);
        SDL_GetDisplayDPI(i, &ddpi, nullptr, nullptr);
        const char *name = SDL_GetDisplayName(i);
        fprintf(f, "display %d: %s, %dx%d at %d,%d, desktop %dx%d %d Hz, current %dx%d %d Hz, %.0f dpi\n", i,
                name ? name : "?", bounds.w, bounds.h, bounds.x, bounds.y, desktop.w, desktop.h,
                desktop.refresh_rate, current.w, current.h, current.refresh_rate, static_cast<double>(ddpi));
    }
}

void write_info_text(FILE *f, SDL_Window *window, int dw, int dh)
{
    fprintf(f, "%s\n", PROGRAM_VERSION_LINE);
    SDL_version linked;
    SDL_GetVersion(&linked);
    const char *driver = SDL_GetCurrentVideoDriver();
    fprintf(f, "SDL %d.%d.%d (built with %d.%d.%d), video driver %s\n", linked.major, linked.minor, linked.patch,
            SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL, driver ? driver : "?");
    write_gl_lines(f);
    write_environment(f);
    write_displays(f);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so desktop fullscreen
    // also reports "yes".
    int full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    fprintf(f, "window on display %d, %dx%d, picture %dx%d, fullscreen %s\n", SDL_GetWindowDisplayIndex(window),
            ww, wh, dw, dh, full ? "yes" : "no");
    fprintf(f, "3D %dx%d\n", drawn_3d_w, drawn_3d_h);
    fprintf(f, "display %.2f Hz: %s; last second %.1f fps, game %.1f\n", display_hz, pacing.name, title_fps,
            title_game_fps);
    fprintf(f, "frames emulated %ld, race pictures %ld\n", static_cast<long>(emulated_frames),
            static_cast<long>(race_pictures));
    for (const settings_row &row : settings)
        fprintf(f, "%s = %d\n", row.key, *row.variable);
}

// pace_history is a ring of PACE_HISTORY_LENGTH slots and pace_count the number of refreshes ever
// stored; entry i sits in slot i % PACE_HISTORY_LENGTH.
void write_pace_text(FILE *f)
{
    long count = pace_count;
    long kept = count < PACE_HISTORY_LENGTH ? count : PACE_HISTORY_LENGTH;
    fprintf(f,
            "# the last %ld refreshes, oldest first: time (s, from the first), interval (ms), frames run, "
            "fraction, frame, visible scene, drawn scene, camera_t\n",
            kept);
    // The oldest kept index, max(count, length) minus length: with a length of 100 and count 250
    // it is 150, and slots 50..99 then 0..49 are read in that order; with count below the length
    // it is 0.
    long first = (count > PACE_HISTORY_LENGTH ? count : PACE_HISTORY_LENGTH) - PACE_HISTORY_LENGTH;
    // The header is written even when empty, so pace.txt then states "the last 0 refreshes" and
    // has no data lines.
    if (kept == 0)
        return;
    // Times are printed from the oldest kept refresh, so the first line starts at 0.0000;
    // intervals are stored in seconds and printed in milliseconds.
    double origin = pace_history[first % PACE_HISTORY_LENGTH].time;
    for (long i = first; i < count; i++) {
        const pace_entry_t &e = pace_history[i % PACE_HISTORY_LENGTH];
        fprintf(f, "%.4f %.2f %d %.3f %ld %d %d %.3f\n", e.time - origin, e.interval * 1000.0, e.frames_run,
                e.fraction, static_cast<long>(e.frame), e.visible_scene, e.drawn_scene, e.camera_t);
    }
}
