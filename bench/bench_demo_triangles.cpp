// The triangulation step of the demo race's refresh benchmark (bench_demo.cpp),
// in a file of its own: the renderer's vertex record and the scene builder's
// share a name, so they are not seen together.
#include "renderer/hle_triangles.h"

int bench_demo_triangulate(const hle_picture_t *picture)
{
    return hle_triangles(picture, 0.375f);
}
