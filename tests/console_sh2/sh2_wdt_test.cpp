// The watchdog timer in interval mode: its interrupt after 256 minus the
// start count of the selected clock's periods, keyed word writes, and
// watchdog mode's WOVF.
#include <gtest/gtest.h>
#include "console/sh2/sh2_onchip.h"
#include "sh2_onchip_test_bus.h"

namespace {

constexpr uint32_t WTCSR = 0xFFFFFE80, WTCNT = 0xFFFFFE81, RSTCSR = 0xFFFFFE83, IPRA = 0xFFFFFEE2, VCRWDT = 0xFFFFFEE4;

struct Wdt : ::testing::Test, test_onchip_t {
    void SetUp() override
    {
        start(1);
        write_all({{IPRA, 0x00B0, 2}, {VCRWDT, 0x6C00, 2}});
    }
};

TEST_F(Wdt, IntervalInterruptAfterTheCountsOfEachClock)
{
    // The manual's clock table: / 2, 64, 128, 256, 512, 1024, 4096, 8192.
    const int32_t dividers[] = {2, 64, 128, 256, 512, 1024, 4096, 8192};
    for (uint32_t cks = 0; cks < 8; cks++) {
        SetUp();
        const uint32_t start = 0xF0 - cks * 5;
        sh2_onchip_write(&o, WTCSR, 0x5A00 | start, 2);
        sh2_onchip_write(&o, WTCSR, 0xA520 | cks, 2);
        const int32_t cycles = (int32_t)(0x100 - start) * dividers[cks];
        sh2_onchip_advance(&o, &t->bus, cycles - 1);
        uint32_t vector = 0;
        EXPECT_EQ(level(&vector), 0) << cks;
        sh2_onchip_advance(&o, &t->bus, 1);
        EXPECT_EQ(level(&vector), 11) << cks;
        EXPECT_EQ(vector, 0x6Cu);
        EXPECT_EQ(sh2_onchip_read(&o, WTCSR, 1), 0xB8u | cks);
        EXPECT_EQ(sh2_onchip_read(&o, WTCNT, 1), 0u);
        sh2_onchip_write(&o, WTCSR, 0xA520 | cks, 2);   // OVF cleared by writing 0
        EXPECT_EQ(level(&vector), 0);
    }
}

TEST_F(Wdt, OnlyKeyedWordWritesReachTheRegisters)
{
    EXPECT_EQ(sh2_onchip_read(&o, WTCSR, 1), 0x18u);
    EXPECT_EQ(sh2_onchip_read(&o, RSTCSR, 1), 0x1Fu);
    sh2_onchip_write(&o, WTCSR, 0x27, 1);
    sh2_onchip_write(&o, WTCSR, 0x1227, 2);
    EXPECT_EQ(sh2_onchip_read(&o, WTCSR, 1), 0x18u);
    sh2_onchip_write(&o, WTCSR, 0x5A77, 2);
    EXPECT_EQ(sh2_onchip_read(&o, WTCNT, 1), 0x77u);
    sh2_onchip_advance(&o, &t->bus, 5000);              // TME off: no counting
    EXPECT_EQ(sh2_onchip_read(&o, WTCNT, 1), 0x77u);
    sh2_onchip_write(&o, WTCSR, 0xA500, 2);             // stopping the timer clears the count
    EXPECT_EQ(sh2_onchip_read(&o, WTCNT, 1), 0u);
}

TEST_F(Wdt, WatchdogModeSetsWovfAndNoInterrupt)
{
    sh2_onchip_write(&o, WTCSR, 0x5AFE, 2);
    sh2_onchip_write(&o, WTCSR, 0xA560, 2);             // WT/IT, TME, / 2
    sh2_onchip_advance(&o, &t->bus, 4);
    uint32_t vector = 0;
    EXPECT_EQ(level(&vector), 0);
    EXPECT_EQ(sh2_onchip_read(&o, RSTCSR, 1), 0x9Fu);
    sh2_onchip_write(&o, 0xFFFFFE82, 0xA500, 2);        // WOVF cleared
    sh2_onchip_write(&o, 0xFFFFFE82, 0x5A60, 2);        // RSTE, RSTS
    EXPECT_EQ(sh2_onchip_read(&o, RSTCSR, 1), 0x7Fu);
}

} // namespace
