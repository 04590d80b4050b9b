// The program's folder and the files beside it (see paths.h). SDL gives the
// folder with its trailing separator, so joining is plain concatenation.
#include "shell/paths.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <dirent.h>

static constexpr const char ROM_EXTENSION[] = ".32x";
static constexpr int ROM_EXTENSION_LENGTH = 4;

// Joins folder and name into out; 0 (and out empty) when it does not fit.
static int join_path(char *out, const char *folder, const char *name)
{
    int n = snprintf(out, PATH_LIMIT, "%s%s", folder, name);
    if (n < 0 || n >= PATH_LIMIT) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

const char *data_path(const char *name)
{
    static char path[PATH_LIMIT];
    char *base = SDL_GetBasePath();
    join_path(path, base ? base : "", name);
    SDL_free(base);
    return path;
}

int rom_name_candidate(const char *name)
{
    size_t len = strlen(name);
    return len > (size_t)ROM_EXTENSION_LENGTH &&
           SDL_strcasecmp(name + len - ROM_EXTENSION_LENGTH, ROM_EXTENSION) == 0;
}

// The smallest candidate name in folder into kept; 1 when there was one.
static int smallest_candidate(const char *folder, char *kept)
{
    DIR *dir = opendir(folder);
    if (!dir)
        return 0;
    int found = 0;
    while (struct dirent *entry = readdir(dir)) {
        if (!rom_name_candidate(entry->d_name))
            continue;
        if (!found || strcmp(entry->d_name, kept) < 0)
            snprintf(kept, ROM_NAME_LIMIT, "%s", entry->d_name);
        found = 1;
    }
    closedir(dir);
    return found;
}

const char *find_rom_beside_program(void)
{
    static char path[PATH_LIMIT];
    char *base = SDL_GetBasePath();
    if (!base)
        return nullptr;
    char kept[ROM_NAME_LIMIT];
    int found = smallest_candidate(base, kept) && join_path(path, base, kept);
    SDL_free(base);
    return found ? path : nullptr;
}
