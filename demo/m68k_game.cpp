// The demo race's rules, run by the 68000 once a tick: the starting grid,
// the menu, the countdown, the cars' moves round the course, laps and the
// finish, then a replay of the race from the game's own record, then the
// menu again. Every value lives in work RAM (program.h), so a saved state
// carries the race.
//
// The player's car follows the course: its speed comes from the throttle and
// brake words of the car record (a cruising speed without the throttle), the steering
// word moves it across the road, and off the road it slows down. The 15
// opponents drive their own lines at their own speeds.
#include "demo/m68k_parts.h"
#include "demo/program.h"
#include "demo/track.h"
#include "demo/cart_layout.h"
#include "console/stand_in/bus_68k.h"

#include <cmath>
#include <cstdlib>

static constexpr double FIXED = 256.0;                // RAM distances: 1/256 units
static constexpr int PLAYER_SLOT = 8;                 // the player's place on the grid
static constexpr double GRID_FRONT = 300.0, GRID_ROW = 150.0, GRID_SIDE = 80.0;
static constexpr double CRUISE = 38.0, THROTTLE_GAIN = 30.0, BRAKE_LOSS = 40.0;
static constexpr double OFF_ROAD_SPEED = 20.0, ACCELERATION = 2.0, DECELERATION = 4.0;
static constexpr double STEER_SLIDE = 0.0022;          // units across per steering unit and speed unit
static constexpr double LATERAL_LIMIT = 470.0;
static constexpr int YAW_PER_STEERING = 3;
static constexpr int SPIN_PER_UNIT = 60;
static constexpr double OPPONENT_START_TICKS = 20.0;
// Opponent i drives at OPPONENT_SPEED + i x OPPONENT_SPREAD units a tick,
// surging a little, in one of three lanes, weaving across it.
static constexpr double OPPONENT_SPEED = 33.0, OPPONENT_SPREAD = 0.8, OPPONENT_SURGE = 3.0;
static constexpr double OPPONENT_SURGE_RATE = 0.05;
static constexpr double LANE_WIDTH = 90.0, WEAVE = 40.0, WEAVE_LENGTH = 500.0;
static constexpr uint32_t IO_PAD1 = 0xA10003;
static constexpr int32_t SKY_WIDTH = 512;
static constexpr uint32_t SKY_SCROLL_MASK = 0x3FF;

static int32_t r32s(m68k_context_t *c, uint32_t a) { return (int32_t)c->read32(a); }
static void w32(m68k_context_t *c, uint32_t a, int32_t v) { c->write32(a, (uint32_t)v); }

static void sky_scroll(m68k_context_t *c, int32_t camera);

static uint32_t opponent(int i) { return DEMO_RAM_OPPONENTS + DEMO_OPPONENT_BYTES * (uint32_t)i; }

void demo_grid(m68k_context_t *c, uint16_t phase)
{
    c->write16(DEMO_RAM_PHASE, phase);
    c->write16(DEMO_RAM_TICK, 0);
    c->write16(DEMO_RAM_FINISHED, 0);
    c->write16(DEMO_RAM_TIME, 0);
    c->write16(DEMO_RAM_CAMERA, 0);
    c->write16(DEMO_RAM_YAW, 0);
    c->write16(DEMO_RACE_GO, 0);
    c->write16(DEMO_RECORD_POSITION, DEMO_RECORD_FIRST);
    c->write16(DEMO_STEER_VALUE, 0);
    c->write16(DEMO_CAR_RECORD + DEMO_CAR_THROTTLE, 0);
    c->write16(DEMO_CAR_RECORD + DEMO_CAR_BRAKE, 0);
    c->write16(DEMO_CAR_RECORD + DEMO_CAR_STEERING, 0);
    sky_scroll(c, 0);
    for (int slot = 0, i = 0; slot < DEMO_CARS; slot++) {
        double s = GRID_FRONT - (slot / 2) * GRID_ROW, d = (slot & 1) ? GRID_SIDE : -GRID_SIDE;
        if (slot == PLAYER_SLOT) {
            w32(c, DEMO_RAM_S, (int32_t)(s * FIXED));
            w32(c, DEMO_RAM_D, (int32_t)(d * FIXED));
            w32(c, DEMO_RAM_SPEED, 0);
            continue;
        }
        w32(c, opponent(i), (int32_t)(s * FIXED));
        c->write16(opponent(i) + 4, (uint32_t)(int32_t)d & 0xFFFF);
        i++;
    }
}

void demo_menu_tick(m68k_context_t *c)
{
    c->write8(IO_PAD1, 0);
    uint32_t start = ~c->read8(IO_PAD1) & 0x20;
    if (c->read16(DEMO_RAM_TICK) >= DEMO_MENU_TICKS || start)
        demo_grid(c, DEMO_PHASE_RACE);
    c->write16(M68K_SYS_BASE + DEMO_COMM_ENGINE, 0);
    c->write16(M68K_SYS_BASE + DEMO_COMM_TYRES, 0);
}

static double player_speed(m68k_context_t *c, int go, double d)
{
    int32_t throttle = (int16_t)c->read16(DEMO_CAR_RECORD + DEMO_CAR_THROTTLE);
    int32_t brake = (int16_t)c->read16(DEMO_CAR_RECORD + DEMO_CAR_BRAKE);
    double v = r32s(c, DEMO_RAM_SPEED) / FIXED;
    double target = 0;
    if (go) {
        target = CRUISE + (throttle > 0 ? throttle * THROTTLE_GAIN / 255.0 : 0.0) - brake * BRAKE_LOSS / 255.0;
        if (std::fabs(d) > DEMO_KERB_OUT && target > OFF_ROAD_SPEED)
            target = OFF_ROAD_SPEED;
    }
    double dv = target - v;
    if (dv > ACCELERATION) dv = ACCELERATION;
    if (dv < -DECELERATION) dv = -DECELERATION;
    v += dv;
    return v < 0 ? 0 : v;
}

static void move_opponents(m68k_context_t *c, int go, int tick)
{
    for (int i = 0; i < DEMO_CARS - 1; i++) {
        uint32_t o = opponent(i);
        double s = r32s(c, o) / FIXED;
        // Each gets up to its own speed over the first ticks after the start.
        double v = go ? OPPONENT_SPEED + OPPONENT_SPREAD * i + OPPONENT_SURGE * std::sin(tick * OPPONENT_SURGE_RATE + i) : 0.0;
        double since = tick - DEMO_COUNTDOWN_TICKS;
        if (since < OPPONENT_START_TICKS)
            v *= since / OPPONENT_START_TICKS;
        s += v;
        double lane = ((i % 3) - 1) * LANE_WIDTH;
        double d = lane + WEAVE * std::sin(s / WEAVE_LENGTH + i);
        w32(c, o, (int32_t)(s * FIXED));
        c->write16(o + 4, (uint32_t)(int32_t)std::lround(d) & 0xFFFF);
        c->write16(o + 6, (uint32_t)(v * 4));
        c->write16(o + 10, (c->read16(o + 10) + (uint32_t)(v * SPIN_PER_UNIT)) & 0xFFFF);
    }
}

static int16_t wrap_angle(int32_t a)
{
    return (int16_t)(((a % DEMO_ANGLE_UNITS) + DEMO_ANGLE_UNITS + DEMO_ANGLE_UNITS / 2) % DEMO_ANGLE_UNITS
                     - DEMO_ANGLE_UNITS / 2);
}

// Plane B's horizontal scroll follows the camera's heading: a full turn is
// the plane's width (512 pixels), turning left moves the sky right. Written
// in the vertical blank, so a frame's sky is one scroll throughout.
static void sky_scroll(m68k_context_t *c, int32_t camera)
{
    uint32_t address = DEMO_VRAM_HSCROLL + 2;
    c->write16(M68K_VDP_CONTROL, 0x4000 | (address & 0x3FFF));
    c->write16(M68K_VDP_CONTROL, address >> 14);
    c->write16(M68K_VDP_DATA, (uint32_t)(camera * SKY_WIDTH / DEMO_ANGLE_UNITS) & SKY_SCROLL_MASK);
}

// The race is over DEMO_FINISH_TICKS after the finish: a race goes on to its
// replay, a replay back to the menu.
static void finish(m68k_context_t *c, double s)
{
    if (s < DEMO_LAPS * DEMO_TRACK_LENGTH)
        return;
    uint32_t ticks = c->read16(DEMO_RAM_FINISHED) + 1;
    c->write16(DEMO_RAM_FINISHED, ticks);
    if (ticks < DEMO_FINISH_TICKS)
        return;
    if (c->read16(DEMO_RAM_PHASE) == DEMO_PHASE_RACE)
        demo_grid(c, DEMO_PHASE_REPLAY);
    else
        demo_grid(c, DEMO_PHASE_MENU);
}

void demo_race_tick(m68k_context_t *c)
{
    int tick = (int)c->read16(DEMO_RAM_TICK);
    int go = tick > DEMO_COUNTDOWN_TICKS;
    c->write16(DEMO_RACE_GO, go ? 1 : 0);
    int32_t steering = (int8_t)(c->read16(DEMO_CAR_RECORD + DEMO_CAR_STEERING) >> 8);
    double s = r32s(c, DEMO_RAM_S) / FIXED, d = r32s(c, DEMO_RAM_D) / FIXED;
    double v = player_speed(c, go, d);
    d -= steering * v * STEER_SLIDE;
    if (d > LATERAL_LIMIT) d = LATERAL_LIMIT;
    if (d < -LATERAL_LIMIT) d = -LATERAL_LIMIT;
    s += v;
    w32(c, DEMO_RAM_S, (int32_t)(s * FIXED));
    w32(c, DEMO_RAM_D, (int32_t)(d * FIXED));
    w32(c, DEMO_RAM_SPEED, (int32_t)(v * FIXED));
    c->write16(DEMO_RAM_LAP, s > 0 ? (uint32_t)(s / DEMO_TRACK_LENGTH) : 0);
    int32_t yaw = (int16_t)c->read16(DEMO_RAM_YAW);
    yaw += (steering * YAW_PER_STEERING - yaw) / 2;
    c->write16(DEMO_RAM_YAW, (uint32_t)yaw & 0xFFFF);
    demo_pose_t p = demo_track_pose(s, d);
    int32_t heading = (int32_t)std::lround(p.heading) + yaw;
    int32_t camera = (int16_t)c->read16(DEMO_RAM_CAMERA);
    camera += wrap_angle(heading - camera) / 2;
    c->write16(DEMO_RAM_CAMERA, (uint32_t)wrap_angle(camera) & 0xFFFF);
    sky_scroll(c, camera);
    c->write16(DEMO_RAM_SPIN, (c->read16(DEMO_RAM_SPIN) + (uint32_t)(v * SPIN_PER_UNIT)) & 0xFFFF);
    if (go && s < DEMO_LAPS * DEMO_TRACK_LENGTH)
        c->write16(DEMO_RAM_TIME, c->read16(DEMO_RAM_TIME) + 1);
    move_opponents(c, go, tick);
    // The SH2s' sound: engine speed and tyre squeal.
    int tyres = (int)(std::abs(steering) * v / 30.0) + (std::fabs(d) > DEMO_KERB_OUT ? 60 : 0);
    c->write16(M68K_SYS_BASE + DEMO_COMM_ENGINE, (uint32_t)(v * 4));
    c->write16(M68K_SYS_BASE + DEMO_COMM_TYRES, (uint32_t)(tyres > 255 ? 255 : tyres));
    finish(c, s);
}
