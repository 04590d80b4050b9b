// The polygons and triangles files (see hle_dumps.h).
#include "check/hle_dumps.h"

#include "renderer/hle_triangles.h"
#include "renderer/widescreen.h"

// A record never holds more than HLE_MAX_CORNERS corners nor a picture more
// than HLE_MAX_POLYGONS polygons; a damaged count is cut to the limit.
static int corner_count(const hle_polygon_t &p)
{
    // A negative count gives no corners, and one above HLE_MAX_CORNERS gives the limit, so the
    // corner arrays are never read past their end.
    if (p.corners < 0)
        return 0;
    return p.corners > HLE_MAX_CORNERS ? HLE_MAX_CORNERS : p.corners;
}

static int polygon_count(const hle_picture_t *picture)
{
    // The same cut for the polygon list: negative gives 0, and a count above HLE_MAX_POLYGONS
    // gives the limit.
    int n = picture->polygon_count;
    if (n < 0)
        return 0;
    return n > HLE_MAX_POLYGONS ? HLE_MAX_POLYGONS : n;
}

void print_polygons(FILE *f, const hle_picture_t *picture)
{
    // The header prints the stored polygon_count, not the cut one, so a damaged count is visible
    // here even though the lines below stop at the limit.
    fprintf(f, "# %d polygons, HUD from %d, camera_t %g, command %d, scene %d\n", picture->polygon_count,
            picture->hud_from, picture->camera_t, picture->command, picture->scene_number);
    fputs("# n colour drawn_with corners, then for each corner: x y fx fy depth\n", f);
    int n = polygon_count(picture);
    for (int i = 0; i < n; i++) {
        const hle_polygon_t &p = picture->polygons[i];
        // The corners field is printed as stored, while only corner_count corners follow it on the
        // line.
        fprintf(f, "%d %04x %d %d", i, p.colour, p.drawn_with, p.corners);
        int corners = corner_count(p);
        for (int c = 0; c < corners; c++)
            fprintf(f, "  %d %d %.3f %.3f %.3f", p.x[c], p.y[c], p.fx[c], p.fy[c], p.depth[c]);
        fputc('\n', f);
    }
}

void print_triangles(FILE *f, const hle_picture_t *picture, int width, int height, float expand,
                     const hle_vertex_t *vertices, int count)
{
    // Vertices come three to a triangle, so a count of 6 prints "2 triangles".
    fprintf(f,
            "# %d triangles for a %dx%d image of %d console columns (%d added on the left), expand %g, "
            "camera_t %g, 3D lines %d-%d, HUD from polygon %d of %d\n",
            count / 3, width, height, console_columns(), added_columns(), expand, picture->camera_t,
            picture->first_line, picture->last_line, picture->hud_from, picture->polygon_count);
    fputs("# x y (console pixels from the top left of the 4:3 picture) depth palette_index dithered\n", f);
    for (int i = 0; i < count; i++) {
        const hle_vertex_t &v = vertices[i];
        fprintf(f, "%.3f %.3f %.3f %u %u\n", v.x, v.y, v.depth, v.index, v.dithered);
    }
}

// Writes with print, then closes: 1 when everything reached the file.
template <typename Print>
static int write_text_file(const char *path, Print print)
{
    FILE *f = fopen(path, "w");
    // When fopen fails, print is never called and nothing is written.
    if (!f)
        return 0;
    print(f);
    // The stream's error flag is read before fclose, which ends the stream; a write error or a
    // failing close both return 0.
    int failed = ferror(f);
    return fclose(f) == 0 && !failed;
}

int write_polygons(const char *path, const hle_picture_t *picture)
{
    return write_text_file(path, [picture](FILE *f) { print_polygons(f, picture); });
}

int write_triangles(const char *path, const hle_picture_t *picture, int width, int height)
{
    // The expansion is worked out once, so the triangles built with it and the header that reports
    // it agree.
    float expand = hle_expand_for_width(width);
    int count = hle_triangles(picture, expand);
    // The lambda captures by reference; this is valid because write_text_file calls it before
    // returning, while count and expand still exist.
    return write_text_file(path, [&](FILE *f) { print_triangles(f, picture, width, height, expand, hle_vertices, count); });
}
