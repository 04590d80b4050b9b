// The demo race's course: a closed loop over twelve tiles of the tile grid
// (a 4 x 4 block of cells with its middle four left to the infield), four
// straights of two tiles joined by quarter circles of radius 512 that each
// fill a corner tile. A place on the course is a distance s along its
// centre line (0 at the start line, wrapping at DEMO_TRACK_LENGTH) and a
// lateral offset d, positive to the right of the direction of travel.
//
// Units are the game's position units (a tile is 1024); headings are game
// angle units (8192 a turn) with the direction of travel (-sin h, cos h), the
// way a model turned by rotate_y(h) faces: heading 0 runs towards +z, 2048
// towards -x. The course runs anticlockwise seen from above (left turns).
//
// Example: s = 0 is (1536, -1024) heading 0; s = 2048 + 402 (half of the
// first corner) is (1024 + 512 cos 45deg, 1024 + 512 sin 45deg) = (1386, 1386)
// heading 1024; with d = 100 it moves 100 units outwards, to (1457, 1457).
#pragma once

constexpr double DEMO_TRACK_STRAIGHT = 2048.0;
constexpr double DEMO_TRACK_RADIUS = 512.0;
constexpr double DEMO_TRACK_ARC = 804.247719318987;          // pi / 2 x 512
constexpr double DEMO_TRACK_SIDE = DEMO_TRACK_STRAIGHT + DEMO_TRACK_ARC;
constexpr double DEMO_TRACK_LENGTH = 4.0 * DEMO_TRACK_SIDE;
constexpr double DEMO_TRACK_HALF = 1536.0;                   // centre line of the straights
constexpr double DEMO_ROAD_HALF = 180.0;                     // road edge
constexpr double DEMO_KERB_OUT = 220.0;                      // kerb's outer edge
constexpr int DEMO_ANGLE_UNITS = 8192;

// The grid block the course lies in: columns and rows 12 to 19 (8 x 8 cells,
// the course's ring of 12, the infield's 4 and a grass border of 48).
constexpr int DEMO_BLOCK_FIRST = 12, DEMO_BLOCK_LAST = 19;
constexpr int DEMO_RING_FIRST = 14, DEMO_RING_LAST = 17;

struct demo_pose_t {
    double x, z;        // position units
    double heading;     // angle units, 0 to 8192
};

// Position and heading of the place (s, d); s is taken modulo the length.
demo_pose_t demo_track_pose(double s, double d);
// Distance along the course nearest to the point, and the lateral offset
// there (d, right positive).
void demo_track_locate(double x, double z, double *s, double *d);
// Column and row of the grid cell holding a position.
int demo_grid_column(double x);
int demo_grid_row(double z);
// 1 for the cells the course runs over.
int demo_ring_cell(int column, int row);
