// What the machine's tests share: recorders for the program's hooks (the
// machine under test in `current`), a booted machine with every hook wired,
// and the drawing cartridge with its colours.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "console/machine/machine.h"
#include "console/machine/machine_boot.h"
#include "console/machine/machine_frame.h"
#include "console/machine/machine_scheduler.h"
#include "console_machine/machine_cart.h"

namespace machine_fixture {

using namespace machine_cart;

// One record per comm hook call: writer_time is the writing CPU's time, and lag is how far it is
// ahead of the furthest-behind other CPU that is not busy, or 0 when none is behind.
struct comm_call { uint32_t cpu, pc, offset, value, size; int64_t writer_time, lag; };
struct dreq_call { uint32_t sh2, address, word, in_memory; };

// The hooks take no machine argument, so a test that runs two machines must point this at each one
// before its machine_frame call.
inline machine_t *current = nullptr;
inline std::vector<comm_call> comm_calls;
inline std::vector<dreq_call> dreq_calls;
inline int layer_calls = 0;

// machine_hooks_t gets the addresses of these variables, not their values; the access and patch
// hooks stay null unless a test sets them.
inline machine_comm_fn comm_hook_var = nullptr;
inline machine_dreq_fn dreq_hook_var = nullptr;
inline machine_layer_fn layer_hook_var = nullptr;
inline sh2_access_fn access_hook_var = nullptr;
inline uint32_t patch_low = 0, patch_span = 0;
inline m68k_patch_hook_t patch_hook_var = nullptr;

inline void on_comm(uint32_t cpu, uint32_t pc, uint32_t offset, uint32_t value, uint32_t size)
{
    const int64_t t = machine_cpu_time(current, (int)cpu);
    int64_t lag = 0;
    // Each of the three CPUs except the writer counts. With the writer at 1000 and the others at
    // 900 and 950, lag is 100.
    for (int other = 0; other < 3; other++)
        if (other != (int)cpu && !current->busy[other]) {
            const int64_t d = t - machine_cpu_time(current, other);
            if (d > lag) lag = d;
        }
    comm_calls.push_back({cpu, pc, offset, value, size, t, lag});
}

inline void on_dreq(uint32_t sh2, uint32_t address, uint32_t word)
{
    // The word is read big-endian from SDRAM. in_memory is 1 when the DREQ word is already stored
    // there at the time of the hook call.
    const uint32_t o = address & 0x3FFFF;
    const uint32_t stored = (uint32_t)(current->sdram[o] << 8 | current->sdram[o + 1]);
    dreq_calls.push_back({sh2, address, word, stored == word});
}

inline int32_t last_layer[4];
inline void on_layer(int32_t first, int32_t count, int32_t offset, int32_t shown)
{
    layer_calls++;
    const int32_t args[4] = {first, count, offset, shown};
    std::memcpy(last_layer, args, sizeof args);
}

// Clears the recorders, wires every hook and points `current` at the new machine. Load and boot
// failures are EXPECTs, so the test goes on after them.
struct booted {
    std::unique_ptr<machine_t> m{new machine_t};
    explicit booted(const std::vector<uint8_t> &rom)
    {
        comm_calls.clear();
        dreq_calls.clear();
        layer_calls = 0;
        comm_hook_var = on_comm;
        dreq_hook_var = on_dreq;
        layer_hook_var = on_layer;
        const machine_hooks_t hooks = {&comm_hook_var, &dreq_hook_var, &access_hook_var, &layer_hook_var,
                                       &patch_low, &patch_span, &patch_hook_var};
        machine_init(m.get(), &hooks, nullptr);
        current = m.get();
        EXPECT_EQ(1, machine_load_rom(m.get(), rom.data(), (uint32_t)rom.size()));
        EXPECT_EQ(1, machine_boot(m.get()));
    }
};

// Big-endian with no masking, so offset + 1 must lie inside SDRAM.
inline uint16_t sdram_word(const machine_t *m, uint32_t offset)
{
    return (uint16_t)(m->sdram[offset] << 8 | m->sdram[offset + 1]);
}

// A 32X colour as RGB565: red 5 bits, green doubled plus the priority bit, blue.
inline uint16_t rgb565_model(uint16_t c)
{
    // For example, green 17 with the priority bit set gives 6-bit green 35.
    const int r = c & 0x1F, g = c >> 5 & 0x1F, bl = c >> 10 & 0x1F, p = c >> 15;
    return (uint16_t)(r << 11 | (g * 2 + p) << 5 | bl);
}

constexpr uint16_t COLOUR_1 = 0x8000 | 3 << 10 | 17 << 5 | 9;
constexpr uint16_t COLOUR_2 = 0x8000 | 20 << 10 | 5 << 5 | 30;

inline std::vector<uint8_t> drawing_cart()
{
    // The 68000 stores 0x8003 and then sets the go port. Each line-table entry points at word
    // 0x100, which is byte 0x200, where the bytes 01 02 02 01 00 00 01 02 pick the colours the
    // frame test expects.
    return build({{0xA15100, 0x8003, 0}, {M68K_GO_PORT, 1, 0}},
                 {{0x20004101, 1},                       // packed pixel
                  {0x20004203, COLOUR_1}, {0x20004205, COLOUR_2},
                  {0x24000000, 0x01000100},              // lines 0 and 1 start at word 0x100
                  {0x24000200, 0x01020201}, {0x24000204, 0x00000102},
                  {0x2000410B, 1}});                     // show buffer 1 from the next V blank
}

} // namespace machine_fixture
