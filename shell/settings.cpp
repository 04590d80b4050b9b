// The settings store: the eighteen variables, their table and the reader and
// writer of the settings file (format in settings.h). The table drives both
// directions, so the file always lists every setting in table order.
#include "shell/settings.h"
#include "core/file_replace.h"
#include "core/regular_file.h"
#include "shell/decimal_number.h"
#include "shell/paths.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

int view = 0;
int hle_on = 1;
int resolution = 0;
int msaa = 1;
int exact_vertices = 1;
int picodrive_green = 0;
int blend_dither = 1;
int smooth = 1;
int widescreen = 1;
int far_view = 1;
int detailed_opponents = 1;
int fullscreen = 0;
int analog = 1;
int stick_dead_zone = 8;
int trigger_dead_zone = 5;
int far_tiles = 12;
int haze_start = 8;
int haze_end = 10;

// Only values 0 to 31 can be loaded at all: the masks have 32 bits.
static constexpr uint32_t SETTINGS_VALUE_LIMIT = 32;

const settings_row settings[SETTINGS_COUNT] = {
    {"view", &view, 0x7,
     "1: 0 our composite, 1 the core's frame, 2 side by side", 0},
    {"hle", &hle_on, 0x3,
     "the race's 3D: 1 drawn by the GPU from the scene (HLE), 0 the SH2s' picture", 1},
    {"resolution", &resolution, 0x17,
     "2: the HLE's 3D at 1, 2 or 4 times the console's resolution, 0 the window's", 0},
    {"msaa", &msaa, 0x3,
     "3: 1 the HLE's 3D anti-aliased (MSAA), 0 not", 1},
    {"exact_vertices", &exact_vertices, 0x3,
     "4: the HLE's vertices: 1 computed exactly, 0 rounded as the SH2s do", 1},
    {"picodrive_green", &picodrive_green, 0x3,
     "the 32X's colours: 0 as the 32X has them, 1 as PicoDrive shows them (priority bit in green)", 0},
    {"blend_dither", &blend_dither, 0x3,
     "5: in a race, 1 the dithered shadows, smoke and sky blended, 0 dithered as the original", 1},
    {"smooth", &smooth, 0x1F,
     "6: the race's 3D moving smoothly between the game's ticks: 1 at the display's rate, "
     "4 at 30 images a second, 2 at 40, 3 at 60, 0 as the game's 20", 1},
    {"widescreen", &widescreen, 0xF,
     "7: the picture: 1 16:9, 2 21:9 (43:18), 3 the window's shape (the race wider), "
     "0 the console's 4:3", 1},
    {"far_view", &far_view, 0x7,
     "8: in a race, 1 the track twice as far with haze, 2 without, 0 as far as the original", 1},
    {"detailed_opponents", &detailed_opponents, 0x3,
     "9: in a race, 1 every opponent with the near ones' detailed model, "
     "0 the game's simpler ones further away", 1},
    {"fullscreen", &fullscreen, 0x3,
     "the menu's Fullscreen (Alt+Enter): 1 the game starts fullscreen, 0 in a window", 0},
    {"analog", &analog, 0x3,
     "the menu's Analog control: 1 the controller's left stick steers and its triggers press "
     "the throttle (right) and the brake (left) by how far they go, 0 all three in the buttons' "
     "steps as the original", 1},
    {"stick_dead_zone", &stick_dead_zone, 0x7FFFFFFF,
     "with analog, the stick's dead zone in percent of its way out (0-30); within it the D-pad steers", 8},
    {"trigger_dead_zone", &trigger_dead_zone, 0x7FFFFFFF,
     "with analog, the triggers' dead zone in percent (0-30); within it the buttons work the pedals", 5},
    {"far_tiles", &far_tiles, 0xFFFFFFFF,
     "the far view adds track and props up to this many tiles (1024 world units) along the course "
     "from the car, and reaches as far (4-16; the original sends 3 ahead)", 12},
    {"haze_start", &haze_start, 0xFFFFFFFF,
     "the haze (far_view 1) starts at this depth, in thousands of world units "
     "(0-31; the original draws up to about 4)", 8},
    {"haze_end", &haze_end, 0xFFFFFFFF,
     "... and hides everything from this depth on, in thousands (1-31, at most the far view's end); "
     "0 half a tile before the far view's end", 10},
};

// Stores value in every row named key whose mask allows it.
static void settings_apply(const settings_row *table, int count, const char *key, int value)
{
    if ((uint32_t)value >= SETTINGS_VALUE_LIMIT)
        return;
    for (int i = 0; i < count; i++)
        if (strcmp(table[i].key, key) == 0 && (table[i].allowed >> value & 1u))
            *table[i].variable = value;
}

// White space as the C library's scanning skips it.
static const char *skip_space(const char *p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        p++;
    return p;
}

static int key_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// "key = number" as described in settings.h; 1 with both, else 0. A key of
// more than SETTINGS_KEY_LIMIT characters does not match.
static int scan_line(const char *line, char (&key)[SETTINGS_KEY_LIMIT + 1], int *value)
{
    const char *p = skip_space(line);
    int n = 0;
    while (n < SETTINGS_KEY_LIMIT && key_character(p[n])) {
        key[n] = p[n];
        n++;
    }
    key[n] = 0;
    if (n == 0)
        return 0;
    p = skip_space(p + n);
    if (*p != '=')
        return 0;
    const char *end;
    return decimal_int(p + 1, value, &end);
}

// Notepad and other Windows editors start a UTF-8 file with a byte-order mark.
static const char UTF8_BOM[] = "\xEF\xBB\xBF";

int settings_load(const char *path, const settings_row *table, int count)
{
    int fd = regular_file_open_read(path);
    if (fd < 0)
        return 0;
    FILE *f = fdopen(fd, "r");
    if (!f) {
        close(fd);
        return 0;
    }
    char line[SETTINGS_LINE_BUFFER];
    for (int first = 1; fgets(line, sizeof line, f); first = 0) {
        const char *text = line;
        if (first && strncmp(text, UTF8_BOM, sizeof UTF8_BOM - 1) == 0)
            text += sizeof UTF8_BOM - 1;
        char key[SETTINGS_KEY_LIMIT + 1];
        int value;
        // Lines starting with ';' never match the key's character set.
        if (scan_line(text, key, &value))
            settings_apply(table, count, key, value);
    }
    fclose(f);
    return 1;
}

// The file is rewritten atomically: the new text goes to a temporary file
// beside it ("zelk.ini.XXXXXX"), is flushed to disk, and replaces the old file
// by a rename only when every write succeeded; a crash or a full disk leaves
// the old file whole. A name that exists but is not a regular file (a named
// pipe, a folder) is not replaced. A symbolic link keeps pointing where it
// did: the file it names is the one replaced.
static constexpr char TEMP_SUFFIX[] = ".XXXXXX";

// The file a rewrite replaces, in target (path itself, or where its link
// leads); 0 when it exists and is not a regular file or the name is too long.
static int rewrite_target(const char *path, char (&target)[SETTINGS_PATH_LIMIT])
{
    struct stat st;
#ifndef _WIN32
    // Windows' C runtime cannot tell a link from a file: there the name
    // itself is replaced.
    char resolved[PATH_MAX];
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        if (!realpath(path, resolved))
            return 0;
        path = resolved;
    }
#endif
    if (strlen(path) >= sizeof target)
        return 0;
    snprintf(target, sizeof target, "%s", path);
    return stat(target, &st) != 0 || S_ISREG(st.st_mode);
}

static int write_settings(FILE *f, const char *header, const settings_row *table, int count)
{
    if (fprintf(f, "; %s\n", header) < 0)
        return 0;
    for (int i = 0; i < count; i++)
        if (fprintf(f, "%s = %d    ; %s\n", table[i].key, *table[i].variable, table[i].description) < 0)
            return 0;
    return 1;
}

int settings_save(const char *path, const char *header, const settings_row *table, int count)
{
    char target[SETTINGS_PATH_LIMIT];
    char temp[SETTINGS_PATH_LIMIT + sizeof TEMP_SUFFIX];
    if (!rewrite_target(path, target))
        return 0;
    snprintf(temp, sizeof temp, "%s%s", target, TEMP_SUFFIX);
    int fd = mkstemp(temp);
    if (fd < 0)
        return 0;
    // mkstemp makes the file private; the settings file gets the usual mode.
    FILE *f = file_give_usual_mode(fd) == 0 ? fdopen(fd, "w") : nullptr;
    if (!f) {
        close(fd);
        unlink(temp);
        return 0;
    }
    int ok = write_settings(f, header, table, count);
    ok = fflush(f) == 0 && ok;
    ok = !ferror(f) && ok;
    ok = file_sync(fileno(f)) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    if (!ok || file_replace(temp, target) != 0) {
        unlink(temp);
        return 0;
    }
    return 1;
}

int settings_stale;
static int unsaved_news;

int settings_rewrite(void)
{
    const char *path = data_path(SETTINGS_FILE_NAME);
    if (settings_save(path, SETTINGS_HEADER, settings, SETTINGS_COUNT)) {
        settings_stale = 0;
        return 1;
    }
    if (!settings_stale) {
        fprintf(stderr, "settings cannot be saved to %s\n", path);
        unsaved_news = 1;
    }
    settings_stale = 1;
    return 0;
}

int settings_take_unsaved_news(void)
{
    int news = unsaved_news;
    unsaved_news = 0;
    return news;
}

void settings_restore_defaults(const settings_row *table, int count)
{
    for (int i = 0; i < count; i++)
        *table[i].variable = table[i].default_value;
}
