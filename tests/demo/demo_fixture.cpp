// The demo race fixture; see demo_fixture.h.
#include "demo_fixture.h"
#include "demo/cart_writer.h"
#include "core/core.h"
#include "core/patches.h"
#include "hle/capture.h"
#include "picture/hud.h"
#include "picture/layers.h"
#include "shell/forwarders.h"
#include "shell/frame_loop.h"
#include "support/test_files.h"

#include <cstdio>
#include <cstdlib>

// Builds the cartridge once per test program; an empty path means the write failed, which
// demo_power_on reports as -1.
const std::string &demo_cartridge_path(void)
{
    static std::string path;
    if (path.empty()) {
        static std::string folder = temp_folder_make();
        path = folder + "/demo.32x";
        if (!demo_cartridge_write(path.c_str()))
            path = "";
        // The temporary folder is deleted when the test program exits.
        atexit([] { temp_folder_remove(folder); });
    }
    return path;
}

int demo_power_on(void)
{
    if (demo_cartridge_path().empty())
        return -1;
    // The machine must be running on the cartridge before the layers, forwarders, HUD and scene
    // capture are reset.
    if (core_init(demo_cartridge_path().c_str(), 48000) != 0)
        return -1;
    layers_init();
    forwarders_install();
    hud_reset();
    hle_reset();
    return 0;
}

void demo_run_frames(int n, uint16_t buttons)
{
    for (int i = 0; i < n; i++)
        run_frame(buttons);
}

void demo_write_screen(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    // Binary PPM header: 320 wide, core_visible_lines high, 8-bit channels.
    fprintf(f, "P6\n320 %d\n255\n", core_visible_lines);
    for (int r = 0; r < core_visible_lines; r++)
        for (int x = 0; x < 320; x++) {
            uint16_t c = core_screen[(core_visible_top + r) * 320 + x];
            // Scales 5-6-5 colour to 8 bits: red 31 gives 255, green 32 gives 32*255/63 = 129.
            unsigned char rgb[3] = { (unsigned char)((c >> 11) * 255 / 31), (unsigned char)((c >> 5 & 63) * 255 / 63),
                                     (unsigned char)((c & 31) * 255 / 31) };
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
}

int32_t demo_ram16(uint32_t address)
{
    const uint8_t *ram = core_m68k_ram();
    // Only the low 16 bits of the address select a RAM byte.
    uint32_t o = address & 0xFFFF;
    // Big-endian and sign-extended: bytes 0xFF 0xFE give -2.
    return (int16_t)(ram[o] << 8 | ram[o + 1]);
}

int32_t demo_ram32(uint32_t address)
{
    // The low word is masked so its sign extension cannot overwrite the high word.
    return (int32_t)((uint32_t)demo_ram16(address) << 16 | ((uint32_t)demo_ram16(address + 2) & 0xFFFF));
}

void demo_clear_patches(void)
{
    patch_count = 0;
    zelk_m68k_patch_hook = nullptr;
    zelk_m68k_patch_low = zelk_m68k_patch_span = 0;
}
