// The demo's slave SH2, a slice a line: fills the master's polygon list into
// the hidden frame buffer with the SH2 fill, a whole picture of 224 lines
// (0 where no polygon lies, so the Mega Drive's sky shows there), and at the
// start of every frame plays that frame's engine and tyre sound through the
// PWM registers. Its state is kept in its on-chip data array.
//
// Sound: 48000 / 59.92 stereo samples a frame. The engine is a sawtooth with
// a square an octave below at 40 Hz plus 0.9 Hz for each step of the engine
// word the 68000 leaves in the seventh communication word; the tyres are
// noise as loud as the eighth word says. A sample s (-1 to 1) is the pulse
// width DEMO_PWM_CYCLE / 2 + s x 450.
#include "demo/program.h"
#include "console/stand_in/bus_sh2.h"
#include "check/sh2_fill.h"
#include "check/sh2_span.h"

#include <cmath>
#include <cstring>

static constexpr int SLAVE = 1;
static constexpr uint32_t STATE_FILLED = DEMO_MASTER_STATE, STATE_PHASE = DEMO_MASTER_STATE + 4;
static constexpr uint32_t STATE_NOISE = DEMO_MASTER_STATE + 8, STATE_CYCLE_SET = DEMO_MASTER_STATE + 12;
static constexpr uint32_t FB_PIXELS = DEMO_LINE_TABLE_WORD * 2;
static constexpr uint32_t FB_LINE_BYTES = DEMO_LINE_WORDS * 2;
static constexpr uint32_t LIST_HEADER_BYTES = 8;
static constexpr uint32_t PC_FILL = DEMO_SLAVE_PC + 0x40, PC_SOUND = DEMO_SLAVE_PC + 0x80;
static constexpr uint32_t PWM = 0x20004030, PWM_CYCLE = PWM + 2, PWM_LEFT = PWM + 4, PWM_RIGHT = PWM + 6;
static constexpr int SOUND_RATE = 48000;
static constexpr int SAMPLES_PER_FRAME = 801;        // 48000 / 59.92, rounded up
static constexpr double ENGINE_BASE_HZ = 40.0, ENGINE_HZ_PER_STEP = 0.9, ENGINE_LEVEL = 0.22;
static constexpr double TYRE_LEVEL = 0.18, PWM_SWING = 450.0;

static uint32_t comm(uint32_t offset) { return DEMO_SH2_SYS + offset; }

static uint8_t image[SH2_IMAGE_LINES * SH2_IMAGE_WIDTH];

static int16_t list_word(uint32_t at) { return (int16_t)sh2_peek16(SLAVE, at); }

static void fill(void)
{
    memset(image, 0, sizeof image);
    uint32_t count = (uint16_t)list_word(DEMO_POLYGON_LIST);
    int32_t first = list_word(DEMO_POLYGON_LIST + 2), last = list_word(DEMO_POLYGON_LIST + 4);
    hle_polygon_t p = {};
    for (uint32_t i = 0; i < count; i++) {
        uint32_t at = DEMO_POLYGON_LIST + LIST_HEADER_BYTES + DEMO_POLYGON_BYTES * i;
        p.colour = (uint16_t)list_word(at);
        p.corners = list_word(at + 2);
        for (int k = 0; k < 4; k++) {
            p.x[k] = list_word(at + 4 + 2 * (uint32_t)k);
            p.y[k] = list_word(at + 12 + 2 * (uint32_t)k);
        }
        sh2_draw_polygon(image, &p, first, last);
    }
    for (uint32_t line = 0; line < (uint32_t)DEMO_LINES; line++) {
        const uint8_t *row = image + line * SH2_IMAGE_WIDTH;
        uint32_t base = DEMO_FB + FB_PIXELS + FB_LINE_BYTES * line;
        for (uint32_t x = 0; x < (uint32_t)SH2_IMAGE_WIDTH; x += 4) {
            uint32_t v = (uint32_t)row[x] << 24 | (uint32_t)row[x + 1] << 16 | (uint32_t)row[x + 2] << 8 | row[x + 3];
            sh2_write32(SLAVE, PC_FILL, base + x, v);
        }
    }
}

static uint32_t read_state32(uint32_t at) { return sh2_read32(SLAVE, PC_SOUND, at); }

static void sound(void)
{
    if (!read_state32(STATE_CYCLE_SET)) {
        sh2_write16(SLAVE, PC_SOUND, PWM_CYCLE, DEMO_PWM_CYCLE);
        sh2_write32(SLAVE, PC_SOUND, STATE_CYCLE_SET, 1);
    }
    uint32_t engine = sh2_read16(SLAVE, PC_SOUND, comm(DEMO_COMM_ENGINE));
    uint32_t tyres = sh2_read16(SLAVE, PC_SOUND, comm(DEMO_COMM_TYRES));
    uint32_t phase = read_state32(STATE_PHASE), noise = read_state32(STATE_NOISE);
    if (noise == 0)
        noise = 0x2545F491u;
    double hz = ENGINE_BASE_HZ + ENGINE_HZ_PER_STEP * engine;
    uint32_t step = (uint32_t)(hz / SOUND_RATE * 4294967296.0);
    double level = engine ? ENGINE_LEVEL : ENGINE_LEVEL * 0.4;
    double squeal = TYRE_LEVEL * (tyres > 255 ? 255 : tyres) / 255.0;
    for (int i = 0; i < SAMPLES_PER_FRAME; i++) {
        phase += step;
        double saw = phase / 2147483648.0 - 1.0;
        double sub = (phase >> 31) ? 0.5 : -0.5;       // the square an octave below
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        double n = (int32_t)noise / 2147483648.0;
        double left = level * (0.7 * saw + 0.3 * sub) + squeal * n;
        double right = level * (0.7 * saw - 0.3 * sub) + squeal * n;
        sh2_write16(SLAVE, PC_SOUND, PWM_LEFT, (uint32_t)std::lround(DEMO_PWM_CYCLE / 2 + left * PWM_SWING));
        sh2_write16(SLAVE, PC_SOUND, PWM_RIGHT, (uint32_t)std::lround(DEMO_PWM_CYCLE / 2 + right * PWM_SWING));
    }
    sh2_write32(SLAVE, PC_SOUND, STATE_PHASE, phase);
    sh2_write32(SLAVE, PC_SOUND, STATE_NOISE, noise);
}

void demo_slave_slice(int line)
{
    sh2_fetch(SLAVE, DEMO_SLAVE_PC);
    if (line == 0)
        sound();
    uint32_t asked = sh2_read16(SLAVE, PC_FILL, comm(DEMO_COMM_FILL));
    if (asked == sh2_read16(SLAVE, PC_FILL, STATE_FILLED))
        return;
    fill();
    sh2_write16(SLAVE, PC_FILL, STATE_FILLED, asked);
    sh2_write16(SLAVE, PC_FILL, comm(DEMO_COMM_FILLED), asked);
}
