// The demo's 68000: native steps at the addresses of its code, run by the
// stand-in's 68000 loop (console/stand_in/m68k.h) a slice a line. It waits for each
// vertical blank and works once every third frame (a game tick): the menu,
// or the race's pad, record or playback point, steering, pedals and moves,
// then the scene for the SH2s. The steering and pedal steps are the game's
// digital code paths, so the analog patches that replace them leave the
// rest of the tick as it was.
#include "demo/program.h"
#include "demo/cart_layout.h"
#include "demo/m68k_parts.h"
#include "console/stand_in/bus_68k.h"
#include "console/stand_in/m68k.h"

// The demo's own step addresses in its code stretch.
static constexpr uint32_t PC_INIT_OTHER_BUFFER = 0x880880;
static constexpr uint32_t PC_WAIT = 0x880900;
static constexpr uint32_t PC_FRAME = 0x880910;
static constexpr uint32_t PC_READ_PAD = 0x880A00;
static constexpr uint32_t PC_SCENE = 0x880B00;
static constexpr uint32_t PC_WAIT_READY = 0x880B10;
static constexpr uint32_t PC_STREAM = 0x880B20;

static constexpr uint32_t IO_PAD1 = 0xA10003;
static constexpr uint32_t PAD_TH = 0x40;
static constexpr int32_t THROTTLE_MIN = -51, PEDAL_MAX = 255, PEDAL_STEP = 48;
static constexpr int32_t STEERING_CYCLES = 334, PEDAL_CYCLES = 270;
static constexpr uint8_t PAD_LEFT = 0x04, PAD_RIGHT = 0x08, PAD_B = 0x10, PAD_A = 0x40, PAD_START = 0x80;

// --- set-up --------------------------------------------------------------------------

static int32_t step_reset(m68k_context_t *c, uint32_t, uint32_t *next)
{
    demo_setup_hardware(c);
    demo_write_line_table(c);
    c->write16(M68K_32X_VDP_BASE + 0xA, 1);          // show buffer 1 from the blank on
    demo_reset_game(c);
    c->a[7] = DEMO_STACK;
    *next = PC_WAIT;
    return 2000;
}

// After the first blank the other buffer gets its line table too, and
// buffer 0 is shown again.
static int32_t step_init_other(m68k_context_t *c, uint32_t, uint32_t *next)
{
    demo_write_line_table(c);
    c->write16(M68K_32X_VDP_BASE + 0xA, 0);
    *next = PC_WAIT;
    return 600;
}

// --- the frame loop ----------------------------------------------------------------

// Spins (using up the slice) until the vertical blank interrupt has counted.
static int32_t step_wait(m68k_context_t *c, uint32_t pc, uint32_t *next)
{
    uint32_t blanks = c->read16(DEMO_RAM_VBLANKS);
    if (blanks == c->read16(DEMO_RAM_VBLANK_SEEN)) {
        *next = pc;
        return c->cycles > 0 ? c->cycles : 1;
    }
    c->write16(DEMO_RAM_VBLANK_SEEN, blanks);
    *next = PC_FRAME;
    return 20;
}

static int32_t step_frame(m68k_context_t *c, uint32_t, uint32_t *next)
{
    uint32_t frame = c->read16(DEMO_RAM_FRAME) + 1;
    c->write16(DEMO_RAM_FRAME, frame);
    if (c->read16(DEMO_RAM_VBLANKS) == 1) {
        *next = PC_INIT_OTHER_BUFFER;
        return 20;
    }
    if (frame % DEMO_FRAMES_PER_TICK != 0) {
        *next = PC_WAIT;
        return 20;
    }
    c->write16(DEMO_RAM_TICK, c->read16(DEMO_RAM_TICK) + 1);
    c->a[0] = DEMO_CAR_RECORD;
    uint32_t phase = c->read16(DEMO_RAM_PHASE);
    if (phase == DEMO_PHASE_MENU) {
        demo_menu_tick(c);
        *next = PC_SCENE;
    } else {
        *next = PC_READ_PAD;
    }
    return 60;
}

// Pad 1 through the data port: TH high gives U D L R B C, TH low A and S.
static int32_t step_read_pad(m68k_context_t *c, uint32_t, uint32_t *next)
{
    c->write8(IO_PAD1, PAD_TH);
    uint32_t high = c->read8(IO_PAD1);
    c->write8(IO_PAD1, 0);
    uint32_t low = c->read8(IO_PAD1);
    uint32_t pad = (~high & 0x3F) | (~low & 0x30) << 2;
    c->write8(DEMO_PAD_COPY, pad);
    c->a[0] = DEMO_CAR_RECORD;
    *next = c->read16(DEMO_RAM_PHASE) == DEMO_PHASE_REPLAY ? DEMO_PC_PLAYBACK : DEMO_PC_RECORD;
    return 80;
}

// The game's record point: this tick's pad byte at 0xFF0000 + position.
static int32_t step_record(m68k_context_t *c, uint32_t, uint32_t *next)
{
    uint32_t position = c->read16(DEMO_RECORD_POSITION);
    if (position >= DEMO_RECORD_FIRST && position <= DEMO_RECORD_LAST) {
        c->write8(DEMO_RAM | position, c->read8(DEMO_PAD_COPY));
        c->write16(DEMO_RECORD_POSITION, position + 1);
    }
    *next = DEMO_PC_STEERING;
    return 40;
}

// The game's playback point: the recorded pad byte stands for the pad.
static int32_t step_playback(m68k_context_t *c, uint32_t, uint32_t *next)
{
    uint32_t position = c->read16(DEMO_RECORD_POSITION);
    uint32_t pad = 0;
    if (position >= DEMO_RECORD_FIRST && position <= DEMO_RECORD_LAST) {
        pad = c->read8(DEMO_RAM | position);
        c->write16(DEMO_RECORD_POSITION, position + 1);
    }
    c->write8(DEMO_PAD_COPY, pad);
    *next = DEMO_PC_STEERING;
    return 40;
}

// The game's digital steering: the D-pad ramps the steering value by the
// step table's entry for the direction; with no direction it returns to 0.
static int32_t step_steering(m68k_context_t *c, uint32_t, uint32_t *next)
{
    c->write8(DEMO_PAD_BEFORE, c->read8(DEMO_PAD_NOW));
    uint32_t pad = c->read8(DEMO_PAD_COPY);
    c->write8(DEMO_PAD_NOW, pad);
    int32_t direction = (int32_t)((pad & PAD_LEFT) != 0) - (int32_t)((pad & PAD_RIGHT) != 0);
    if (c->read8(DEMO_SWAP_SIDES) & 0x80)
        direction = -direction;
    c->write16(DEMO_STEER_DIRECTION, (uint32_t)direction & 0xFFFF);
    uint32_t table = demo_m68k_address(DEMO_STEER_TABLE) + 2;
    int32_t step = (int16_t)c->read16(table + (uint32_t)(2 * direction));
    int32_t value = (int16_t)c->read16(DEMO_STEER_VALUE);
    if (direction == 0)
        value = value > DEMO_STEER_STEP ? value - DEMO_STEER_STEP : value < -DEMO_STEER_STEP ? value + DEMO_STEER_STEP : 0;
    else
        value += step;
    if (value > 127) value = 127;
    if (value < -127) value = -127;
    c->write16(DEMO_STEER_VALUE, (uint32_t)value & 0xFFFF);
    c->a[1] = table;
    c->d[0] = 0;
    *next = DEMO_PC_AFTER_STEERING;
    return STEERING_CYCLES;
}

// Where the game resumes after its steering: the value into the car record.
static int32_t step_after_steering(m68k_context_t *c, uint32_t, uint32_t *next)
{
    uint32_t value = c->read16(DEMO_STEER_VALUE);
    c->write16(c->a[0] + DEMO_CAR_STEERING, (value & 0xFF) << 8);
    *next = DEMO_PC_PEDALS;
    return 30;
}

static int32_t toward(int32_t value, int32_t target)
{
    if (target < value - PEDAL_STEP)
        return value - PEDAL_STEP > PEDAL_MAX ? PEDAL_MAX : value - PEDAL_STEP;
    return target > value + PEDAL_STEP ? value + PEDAL_STEP : target;
}

// The game's digital pedals: B presses the throttle fully, A the brake,
// each moving at most 48 a tick; before the start the throttle is held.
static int32_t step_pedals(m68k_context_t *c, uint32_t, uint32_t *next)
{
    uint32_t car = c->a[0];
    *next = DEMO_PC_AFTER_PEDALS;
    if (c->read16(car + DEMO_CAR_OWN_PEDALS_A) || c->read16(car + DEMO_CAR_OWN_PEDALS_B))
        return 40;
    uint32_t pad = c->read8(DEMO_PAD_COPY);
    int32_t throttle = (int16_t)c->read16(car + DEMO_CAR_THROTTLE);
    int32_t brake = (int16_t)c->read16(car + DEMO_CAR_BRAKE);
    int32_t throttle_target = (pad & PAD_B) ? PEDAL_MAX : THROTTLE_MIN;
    if ((int16_t)c->read16(DEMO_RACE_GO) < (int16_t)c->read16(car + DEMO_CAR_GATE))
        throttle_target = THROTTLE_MIN;
    int32_t brake_target = (pad & PAD_A) ? PEDAL_MAX : 0;
    throttle = toward(throttle, throttle_target);
    brake = toward(brake, brake_target);
    if (throttle < THROTTLE_MIN) throttle = THROTTLE_MIN;
    if (brake < 0) brake = 0;
    c->write16(car + DEMO_CAR_THROTTLE, (uint32_t)throttle & 0xFFFF);
    c->write16(car + DEMO_CAR_BRAKE, (uint32_t)brake & 0xFFFF);
    c->d[1] = (c->d[1] & 0xFFFF0000u) | ((uint32_t)brake & 0xFFFF);
    return PEDAL_CYCLES;
}

// Where the game resumes after its pedals: the cars move.
static int32_t step_move(m68k_context_t *c, uint32_t, uint32_t *next)
{
    demo_race_tick(c);
    *next = PC_SCENE;
    return 900;
}

// The scene: composed in work RAM, then the command and a new sequence
// number tell the master SH2 that a block follows.
static int32_t step_scene(m68k_context_t *c, uint32_t, uint32_t *next)
{
    uint8_t command = demo_compose_scene(c);
    uint32_t sequence = (c->read16(DEMO_RAM_SEQUENCE) + 1) & 0xFFFF;
    c->write16(DEMO_RAM_SEQUENCE, sequence);
    c->write16(M68K_SYS_BASE + DEMO_COMM_COMMAND, command);
    c->write16(M68K_SYS_BASE + DEMO_COMM_SEQUENCE, sequence);
    *next = PC_WAIT_READY;
    return 1500;
}

static int32_t step_wait_ready(m68k_context_t *c, uint32_t pc, uint32_t *next)
{
    if (c->read16(M68K_SYS_BASE + DEMO_COMM_READY) != c->read16(DEMO_RAM_SEQUENCE)) {
        *next = pc;
        return c->cycles > 0 ? c->cycles : 1;
    }
    *next = PC_STREAM;
    return 20;
}

// 1280 words through the DREQ FIFO, the length set and the transfer on first.
static int32_t step_stream(m68k_context_t *c, uint32_t, uint32_t *next)
{
    c->write16(M68K_SYS_BASE + X32_SYS_DREQ_LENGTH, DEMO_SCENE_WORDS);
    c->write16(M68K_SYS_BASE + X32_SYS_DREQ_CONTROL, X32_DREQ_68S);
    for (uint32_t i = 0; i < DEMO_SCENE_WORDS; i++)
        c->write16(M68K_DREQ_FIFO, c->read16(DEMO_RAM_BLOCK + 2 * i));
    *next = PC_WAIT;
    return 12 * (int32_t)DEMO_SCENE_WORDS;
}

void demo_m68k_install(void)
{
    m68k_steps_clear();
    m68k_step_add(DEMO_PC_RESET, step_reset);
    m68k_step_add(PC_INIT_OTHER_BUFFER, step_init_other);
    m68k_step_add(PC_WAIT, step_wait);
    m68k_step_add(PC_FRAME, step_frame);
    m68k_step_add(PC_READ_PAD, step_read_pad);
    m68k_step_add(DEMO_PC_RECORD, step_record);
    m68k_step_add(DEMO_PC_PLAYBACK, step_playback);
    m68k_step_add(DEMO_PC_STEERING, step_steering);
    m68k_step_add(DEMO_PC_AFTER_STEERING, step_after_steering);
    m68k_step_add(DEMO_PC_PEDALS, step_pedals);
    m68k_step_add(DEMO_PC_AFTER_PEDALS, step_move);
    m68k_step_add(PC_SCENE, step_scene);
    m68k_step_add(PC_WAIT_READY, step_wait_ready);
    m68k_step_add(PC_STREAM, step_stream);
}
