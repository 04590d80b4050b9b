// The demo race on the stand-in machine for tests: writes the demo cartridge
// into a temporary folder once per test program, starts the machine on it the
// way the program does (core_init, then the front end's hook forwarders) and
// runs frames counting what the hooks saw.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The cartridge written by the demo module for this test program (its path).
const std::string &demo_cartridge_path(void);

// Starts the machine on the demo cartridge with the forwarders installed and
// the scene capture reset. Returns 0 on success.
int demo_power_on(void);
// Runs n frames with the buttons through the same per-frame steps the frame
// loop takes (run_frame).
void demo_run_frames(int n, uint16_t buttons);
// Writes core_screen's visible rows as a PPM (for looking at).
void demo_write_screen(const std::string &path);
// The demo's 68000 work RAM, big-endian words and longs.
int32_t demo_ram16(uint32_t address);
int32_t demo_ram32(uint32_t address);
// Removes every 68000 code patch (patches live as long as the program; the
// tests start from none).
void demo_clear_patches(void);

class DemoRace : public ::testing::Test {
protected:
    void SetUp() override
    {
        demo_clear_patches();
        ASSERT_EQ(demo_power_on(), 0);
    }
    void TearDown() override { demo_clear_patches(); }
};
