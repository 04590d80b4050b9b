// The statistics overlay and the notice (see overlay.h).
#include "shell/overlay.h"

#include "core/core.h"
#include "picture/menu_overlay.h"
#include "shell/controls.h"
#include "shell/frame_loop.h"
#include "shell/menu.h"
#include "shell/settings.h"

#include <cstdio>

void overlay_format(const overlay_inputs_t &in, char lines[OVERLAY_LINES][OVERLAY_LINE_LIMIT])
{
    snprintf(lines[0], OVERLAY_LINE_LIMIT, "%.0f fps  game %.0f", in.fps, in.game_fps);
    // A zero width or height means no 3D was drawn, shown as "none".
    if (in.drawn_w > 0 && in.drawn_h > 0)
        snprintf(lines[1], OVERLAY_LINE_LIMIT, "resolution %dx%d%s", in.drawn_w, in.drawn_h,
                 in.msaa_on ? " msaa" : "");
    else
        snprintf(lines[1], OVERLAY_LINE_LIMIT, "resolution none");
    // The arithmetic is integer: a stick_raw of 16384 gives 1638400 / 32767 = 50%, and a steering
    // word of 0x4000 gives 16384 / 256 = 64.
    snprintf(lines[2], OVERLAY_LINE_LIMIT, "stick %d%% target %d car %d", in.stick_raw * 100 / STICK_FULL,
             in.target, in.car_steering / 256);
    snprintf(lines[3], OVERLAY_LINE_LIMIT, "throttle %d/%d brake %d/%d", in.throttle, in.car_throttle, in.brake,
             in.car_brake);
}

static int16_t ram_word(uint32_t offset)
{
    const uint8_t *ram = core_m68k_ram();
    // Returns 0 when the RAM is unavailable or the word's second byte would fall past its end.
    if (!ram || offset + 1 >= CORE_M68K_RAM_SIZE)
        return 0;
    // The high byte comes first, and the cast makes words from 0x8000 upward negative.
    return static_cast<int16_t>((ram[offset] << 8) | ram[offset + 1]);
}

overlay_inputs_t overlay_inputs_now(void)
{
    overlay_inputs_t in = {};
    in.fps = title_fps;
    in.game_fps = title_game_fps;
    in.drawn_w = drawn_3d_w;
    in.drawn_h = drawn_3d_h;
    // Only a value of exactly 1 reports MSAA on.
    in.msaa_on = msaa == 1;
    in.stick_raw = analog_input[ANALOG_RAW_X];
    in.target = analog_input[ANALOG_STEERING];
    in.throttle = analog_input[ANALOG_THROTTLE];
    in.brake = analog_input[ANALOG_BRAKE];
    in.car_steering = ram_word(CAR_STEERING_WORD);
    in.car_throttle = ram_word(CAR_THROTTLE_WORD);
    in.car_brake = ram_word(CAR_BRAKE_WORD);
    return in;
}

void draw_overlays(int dw, int dh, double now)
{
    if (debug_info) {
        char lines[OVERLAY_LINES][OVERLAY_LINE_LIMIT];
        overlay_format(overlay_inputs_now(), lines);
        const char *text[OVERLAY_LINES] = {lines[0], lines[1], lines[2], lines[3]};
        draw_text_lines(dw, dh, 0, text, OVERLAY_LINES);
    }
    // The notice needs text, a closed menu and a time before its `until`.
    if (notice.text[0] && !menu.open && now < notice.until) {
        const char *text[1] = {notice.text};
        draw_text_lines(dw, dh, debug_info ? NOTICE_LINE_WITH_OVERLAY : 0, text, 1);
    }
}
