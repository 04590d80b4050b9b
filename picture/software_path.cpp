// The cheaper picture path for software GL drivers (see software_path.h).
#include "picture/software_path.h"

#include "picture/gl_functions.h"

#include <cstdlib>
#include <cstring>

int software_path = 0;

// Names in the GL renderer strings of drivers that rasterize on the CPU.
static const char *const SOFTWARE_RENDERERS[] = {"llvmpipe", "softpipe", "Software Rasterizer", "SWR",
                                                 "GDI Generic"};

int software_path_for(const char *renderer)
{
    if (!renderer)
        return 0;
    for (const char *name : SOFTWARE_RENDERERS)
        if (strstr(renderer, name))
            return 1;
    return 0;
}

void software_path_choose(void)
{
    const char *forced = getenv("ZELK_SOFTWARE_PICTURE");
    if (forced && (strcmp(forced, "0") == 0 || strcmp(forced, "1") == 0)) {
        software_path = forced[0] == '1';
        return;
    }
    software_path = software_path_for(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
}
