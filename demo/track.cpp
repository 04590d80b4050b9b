// The course's geometry; see track.h.
#include "demo/track.h"

#include <cmath>

// Angles are stored in DEMO_ANGLE_UNITS to a full turn, so UNITS_PER_RADIAN converts radians to
// those units and QUARTER is a quarter turn in those units.
static constexpr double PI = 3.14159265358979323846;
static constexpr double UNITS_PER_RADIAN = DEMO_ANGLE_UNITS / (2.0 * PI);
static constexpr double TILE = 1024.0;
static constexpr int GRID_HALF = 16;
static constexpr int QUARTER = DEMO_ANGLE_UNITS / 4;

// Side k (0 to 3) starts with a straight from start[k] heading k quarter turns
// and ends with a corner round centre[k].
static const double START_X[4] = { DEMO_TRACK_HALF, TILE, -DEMO_TRACK_HALF, -TILE };
static const double START_Z[4] = { -TILE, DEMO_TRACK_HALF, TILE, -DEMO_TRACK_HALF };
static const double CENTRE_X[4] = { TILE, -TILE, -TILE, TILE };
static const double CENTRE_Z[4] = { TILE, TILE, -TILE, -TILE };

demo_pose_t demo_track_pose(double s, double d)
{
    s = std::fmod(s, DEMO_TRACK_LENGTH);
    if (s < 0)
        s += DEMO_TRACK_LENGTH;
    // Clamping k to 3 keeps the side index usable if s / DEMO_TRACK_SIDE reaches 4 near the end of
    // the lap.
    int k = (int)(s / DEMO_TRACK_SIDE);
    if (k > 3)
        k = 3;
    double t = s - k * DEMO_TRACK_SIDE;
    demo_pose_t p;
    // On the straight the car travels along (-sin h, cos h) from start[k]. For example, with k = 0
    // and t = 100 the pose is x = START_X[0], z = -TILE + 100.
    if (t < DEMO_TRACK_STRAIGHT) {
        double h = k * QUARTER * (2.0 * PI / DEMO_ANGLE_UNITS);
        p.heading = k * QUARTER;
        p.x = START_X[k] - std::sin(h) * t;
        p.z = START_Z[k] + std::cos(h) * t;
    } else {
        // A corner is an arc of angle a = arc length / radius, measured round centre[k] from the
        // angle k·π/2.
        double a = (t - DEMO_TRACK_STRAIGHT) / DEMO_TRACK_RADIUS;   // radians round the corner
        double phi = k * PI / 2 + a;
        p.x = CENTRE_X[k] + DEMO_TRACK_RADIUS * std::cos(phi);
        p.z = CENTRE_Z[k] + DEMO_TRACK_RADIUS * std::sin(phi);
        p.heading = k * QUARTER + a * UNITS_PER_RADIAN;
    }
    // The lateral offset d is applied along (cos h, sin h), square to the direction of travel.
    // With heading 0, a positive d moves the car towards +x.
    double h = p.heading / UNITS_PER_RADIAN;
    p.x += d * std::cos(h);
    p.z += d * std::sin(h);
    return p;
}

// Nearest place on one side: the straight's foot point or the corner's angle.
static void locate_side(int k, double x, double z, double *s, double *d, double *dist)
{
    double h = k * PI / 2;
    double fx = -std::sin(h), fz = std::cos(h);          // direction of travel
    // The point is projected onto the straight, and t is clamped to the straight's ends to give
    // the foot point. d uses the same sign as demo_track_pose.
    double t = (x - START_X[k]) * fx + (z - START_Z[k]) * fz;
    if (t < 0) t = 0;
    if (t > DEMO_TRACK_STRAIGHT) t = DEMO_TRACK_STRAIGHT;
    double px = START_X[k] + fx * t, pz = START_Z[k] + fz * t;
    double best = std::hypot(x - px, z - pz);
    *s = k * DEMO_TRACK_SIDE + t;
    *d = (x - px) * std::cos(h) + (z - pz) * std::sin(h);
    // Phi is made relative to this side's quarter and wrapped into [-π, π]. The corner competes
    // with the straight only when phi lies in [0, π/2].
    double phi = std::atan2(z - CENTRE_Z[k], x - CENTRE_X[k]) - k * PI / 2;
    while (phi < -PI) phi += 2 * PI;
    while (phi > PI) phi -= 2 * PI;
    if (phi >= 0 && phi <= PI / 2) {
        double r = std::hypot(x - CENTRE_X[k], z - CENTRE_Z[k]);
        if (std::fabs(r - DEMO_TRACK_RADIUS) < best) {
            best = std::fabs(r - DEMO_TRACK_RADIUS);
            *s = k * DEMO_TRACK_SIDE + DEMO_TRACK_STRAIGHT + phi * DEMO_TRACK_RADIUS;
            *d = r - DEMO_TRACK_RADIUS;
        }
    }
    *dist = best;
}

void demo_track_locate(double x, double z, double *s, double *d)
{
    double best = 1e30;
    // The side with the smallest distance wins; because the test is strict, ties go to the lower
    // k.
    for (int k = 0; k < 4; k++) {
        double ks, kd, dist;
        locate_side(k, x, z, &ks, &kd, &dist);
        if (dist < best) {
            best = dist;
            *s = ks;
            *d = kd;
        }
    }
}

// Worked examples: x = -1 gives column 15, and x = 1024 gives column 17. For rows, z = 0 gives row
// 15 and z = -1 gives row 16.
int demo_grid_column(double x) { return (int)std::floor(x / TILE) + GRID_HALF; }
int demo_grid_row(double z) { return GRID_HALF - 1 - (int)std::floor(z / TILE); }

int demo_ring_cell(int column, int row)
{
    // The result is 1 only for cells on the border of the square spanning DEMO_RING_FIRST to
    // DEMO_RING_LAST, and 0 for cells inside or outside it.
    if (column < DEMO_RING_FIRST || column > DEMO_RING_LAST || row < DEMO_RING_FIRST || row > DEMO_RING_LAST)
        return 0;
    return column == DEMO_RING_FIRST || column == DEMO_RING_LAST || row == DEMO_RING_FIRST
        || row == DEMO_RING_LAST;
}
