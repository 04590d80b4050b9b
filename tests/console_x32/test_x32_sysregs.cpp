// The system registers from both sides: communication ports shared by all
// three processors, interrupt masks, sources and clears per SH-2, the CMD
// bits, the H interrupt period, banking, the adapter and what needs the
// other processors synchronised first.
#include <gtest/gtest.h>

#include "console/x32/x32.h"

namespace {

struct sys_t {
    x32_sys_t s;
    sys_t() { x32_sys_reset(&s); }
    unsigned w16(int who, uint32_t off, uint16_t v) { return x32_sys_write16(&s, who, off, v); }
    uint16_t r16(int who, uint32_t off) { return x32_sys_read16(&s, who, off); }
};

constexpr int SIDES[] = {X32_68K, X32_MASTER, X32_SLAVE};

} // namespace

// Each writer, word and byte, at each port: every reader sees the same.
TEST(X32Sys, CommPortsSharedByAllSides) {
    sys_t t;
    uint16_t model[X32_COMM_PORTS] = {};
    int n = 0;
    for (int writer : SIDES) {
        for (int port = 0; port < X32_COMM_PORTS; port++) {
            uint32_t off = X32_COMM_FIRST + 2 * (uint32_t)port;
            uint16_t v = (uint16_t)(0x1357 * (n + 3) + 0x2468 * writer);
            n++;
            if (n % 3 == 0) {
                x32_sys_write8(&t.s, writer, off + 1, (uint8_t)v);
                model[port] = (uint16_t)((model[port] & 0xFF00) | (v & 0xFF));
            } else if (n % 3 == 1) {
                x32_sys_write8(&t.s, writer, off, (uint8_t)(v >> 8));
                model[port] = (uint16_t)((model[port] & 0x00FF) | (v & 0xFF00));
            } else {
                t.w16(writer, off, v);
                model[port] = v;
            }
            for (int reader : SIDES)
                for (int p = 0; p < X32_COMM_PORTS; p++) {
                    ASSERT_EQ(t.r16(reader, X32_COMM_FIRST + 2 * p), model[p]);
                    ASSERT_EQ(x32_sys_read8(&t.s, reader, X32_COMM_FIRST + 2 * p + 1), model[p] & 0xFF);
                }
        }
    }
}

struct irq_case_t {
    uint16_t mask_master, mask_slave;
    unsigned raised;
    int level_master, level_slave;
};

class X32Interrupts : public ::testing::TestWithParam<irq_case_t> {};

// A source reaches an SH-2 only through its own mask; the highest wins.
TEST_P(X32Interrupts, LevelsPerSh2) {
    const irq_case_t c = GetParam();
    sys_t t;
    t.w16(X32_MASTER, X32_SYS_ADAPTER, c.mask_master);
    t.w16(X32_SLAVE, X32_SYS_ADAPTER, c.mask_slave);
    x32_sys_raise(&t.s, c.raised);
    EXPECT_EQ(x32_sys_irq_level(&t.s, 0), c.level_master);
    EXPECT_EQ(x32_sys_irq_level(&t.s, 1), c.level_slave);
}

INSTANTIATE_TEST_SUITE_P(Table, X32Interrupts, ::testing::Values(
    irq_case_t{0x0008, 0x0000, X32_IRQ_V, 12, 0},
    irq_case_t{0x0000, 0x0008, X32_IRQ_V, 0, 12},
    irq_case_t{0x000F, 0x0003, X32_IRQ_V | X32_IRQ_H | X32_IRQ_PWM, 12, 6},
    irq_case_t{0x0004, 0x0001, X32_IRQ_H | X32_IRQ_PWM, 10, 6},
    irq_case_t{0x0000, 0x0000, X32_IRQ_VRES, 14, 14},
    irq_case_t{0x0001, 0x0004, X32_IRQ_PWM, 6, 0},
    irq_case_t{0x000F, 0x000F, 0, 0, 0}));

// Each SH-2's clear register drops its own source only.
TEST(X32Sys, ClearsArePerSh2AndPerSource) {
    struct { uint32_t clear; unsigned source; } table[] = {
        {0x14, X32_IRQ_VRES}, {0x16, X32_IRQ_V}, {0x18, X32_IRQ_H}, {0x1C, X32_IRQ_PWM}};
    for (auto c : table) {
        sys_t t;
        t.w16(X32_MASTER, X32_SYS_ADAPTER, 0x000F);
        t.w16(X32_SLAVE, X32_SYS_ADAPTER, 0x000F);
        x32_sys_raise(&t.s, X32_IRQ_VRES | X32_IRQ_V | X32_IRQ_H | X32_IRQ_PWM);
        t.w16(X32_SLAVE, c.clear, 0);
        EXPECT_EQ(t.s.pending[0], X32_IRQ_VRES | X32_IRQ_V | X32_IRQ_H | X32_IRQ_PWM);
        EXPECT_EQ(t.s.pending[1], (X32_IRQ_VRES | X32_IRQ_V | X32_IRQ_H | X32_IRQ_PWM) & ~c.source);
    }
}

TEST(X32Sys, MaskedEventIsNotRemembered) {
    sys_t t;
    x32_sys_raise(&t.s, X32_IRQ_V);
    t.w16(X32_MASTER, X32_SYS_ADAPTER, 0x0008);
    EXPECT_EQ(x32_sys_irq_level(&t.s, 0), 0);
}

// The 68000's A15102 bits ask for CMD; each SH-2 clears only its own bit.
TEST(X32Sys, CmdFromThe68000) {
    sys_t t;
    t.w16(X32_MASTER, X32_SYS_ADAPTER, 0x0002);
    t.w16(X32_SLAVE, X32_SYS_ADAPTER, 0x0002);
    t.w16(X32_68K, X32_SYS_INT_CONTROL, 0x0002);
    EXPECT_EQ(x32_sys_irq_level(&t.s, 0), 0);
    EXPECT_EQ(x32_sys_irq_level(&t.s, 1), 8);
    t.w16(X32_68K, X32_SYS_INT_CONTROL, 0x0003);
    EXPECT_EQ(x32_sys_irq_level(&t.s, 0), 8);
    t.w16(X32_MASTER, 0x1A, 0);
    EXPECT_EQ(x32_sys_irq_level(&t.s, 0), 0);
    EXPECT_EQ(x32_sys_irq_level(&t.s, 1), 8);
    EXPECT_EQ(t.r16(X32_68K, X32_SYS_INT_CONTROL), 0x0002);
}

// H interrupts every (H count + 1) displayed lines; in V blank only with HEN.
TEST(X32Sys, HInterruptPeriod) {
    for (int hcount : {0, 2, 5}) {
        for (int hen : {0, 1}) {
            sys_t t;
            t.w16(X32_MASTER, X32_SYS_ADAPTER, (uint16_t)(0x0004 | (hen ? X32_MASK_HEN : 0)));
            t.w16(X32_MASTER, X32_SYS_BANK, (uint16_t)hcount);
            x32_sys_frame_start(&t.s);
            int since = 0;
            for (int line = 0; line < 240; line++) {
                bool displayed = line < 224;
                x32_sys_hblank(&t.s, displayed);
                bool counted = displayed || hen;
                if (counted) since++;
                bool expect = counted && since == hcount + 1;
                if (expect) since = 0;
                ASSERT_EQ(x32_sys_irq_level(&t.s, 0) == 10, expect) << hcount << " " << hen << " " << line;
                t.w16(X32_MASTER, 0x18, 0);
            }
        }
    }
}

TEST(X32Sys, BankAdapterAndIdentity) {
    sys_t t;
    EXPECT_EQ(t.r16(X32_68K, X32_SYS_ADAPTER), X32_ADAPTER_REN);
    EXPECT_EQ(t.w16(X32_68K, X32_SYS_ADAPTER, 0x0003), (unsigned)X32_EFFECT_RESET);
    EXPECT_TRUE(x32_sys_aden(&t.s) && x32_sys_res(&t.s));
    EXPECT_EQ(t.r16(X32_MASTER, X32_SYS_ADAPTER) & X32_MASK_ADEN, X32_MASK_ADEN);
    EXPECT_EQ(t.w16(X32_68K, X32_SYS_ADAPTER, 0x0003), (unsigned)X32_EFFECT_NONE);
    t.w16(X32_68K, X32_SYS_BANK, 0x0006);
    EXPECT_EQ(t.s.bank, 2);
    EXPECT_EQ(t.r16(X32_68K, X32_SYS_BANK), 2);
    t.w16(X32_MASTER, X32_SYS_BANK, 0x00A7);   // SH-2 side: the H count
    EXPECT_EQ(t.r16(X32_SLAVE, X32_SYS_BANK), 0xA7);
    EXPECT_EQ(t.r16(X32_68K, X32_SYS_BANK), 2);
    const char *mars = "MARS";
    for (int i = 0; i < 4; i++) EXPECT_EQ(x32_mars_read8(0xEC + (uint32_t)i), (uint8_t)mars[i]);
}

// The DREQ registers: written by the 68000 with their fixed bits, read back
// by the SH-2s, not written by them.
TEST(X32Sys, DreqRegistersFromBothSides) {
    sys_t t;
    struct { uint32_t off; uint16_t written, read; } table[] = {
        {0x08, 0x12A5, 0x00A5}, {0x0A, 0x3457, 0x3456}, {0x0C, 0xFF06, 0x0006}, {0x0E, 0xC001, 0xC001}, {0x10, 0x0103, 0x0100}};
    for (auto c : table) {
        t.w16(X32_68K, c.off, c.written);
        t.w16(X32_MASTER, c.off, 0x5555);
        EXPECT_EQ(t.r16(X32_MASTER, c.off), c.read) << c.off;
        EXPECT_EQ(t.r16(X32_68K, c.off), c.read) << c.off;
    }
    t.w16(X32_68K, X32_SYS_DREQ_CONTROL, X32_DREQ_68S | X32_DREQ_RV);
    EXPECT_TRUE(x32_sys_rv(&t.s));
    EXPECT_EQ(t.r16(X32_SLAVE, X32_SYS_DREQ_CONTROL), X32_DREQ_EMPTY_SH | X32_DREQ_68S | X32_DREQ_RV);
}

TEST(X32Sys, WhatNeedsTheOthersFirst) {
    struct { int who; uint32_t off; int write, sync; } table[] = {
        {X32_68K, 0x20, 1, 1}, {X32_MASTER, 0x2F, 0, 1}, {X32_68K, 0x12, 1, 1}, {X32_SLAVE, 0x12, 0, 1},
        {X32_68K, 0x06, 0, 1}, {X32_MASTER, 0x10, 0, 1}, {X32_MASTER, 0x04, 0, 1}, {X32_68K, 0x04, 1, 0},
        {X32_SLAVE, 0x16, 1, 1}, {X32_MASTER, 0x1C, 1, 1}, {X32_68K, 0x02, 1, 1}, {X32_MASTER, 0x00, 0, 0},
        {X32_68K, 0x00, 0, 0}, {X32_68K, 0x1A, 1, 0}};
    for (auto c : table)
        EXPECT_EQ(x32_sys_needs_sync(c.who, c.off, c.write), c.sync) << c.who << " " << c.off;
    EXPECT_EQ(x32_needs_sync(X32_68K, X32_AREA_SYS, 0x34, 1), 0);
    EXPECT_EQ(x32_needs_sync(X32_68K, X32_AREA_PAL, 0x20, 1), 0);
}

// A byte write at the FIFO from an SH-2 takes no word out; one from the
// 68000 pushes the byte in its half of a word.
TEST(X32Sys, ByteWritesAtTheFifo) {
    sys_t t;
    t.w16(X32_68K, X32_SYS_DREQ_LENGTH, 8);
    t.w16(X32_68K, X32_SYS_DREQ_CONTROL, X32_DREQ_68S);
    for (uint16_t w = 1; w <= 3; w++) t.w16(X32_68K, X32_SYS_FIFO, w);
    x32_sys_write8(&t.s, X32_68K, X32_SYS_FIFO + 1, 0x44);
    x32_sys_write8(&t.s, X32_MASTER, X32_SYS_FIFO, 0x55);
    for (uint16_t w = 1; w <= 3; w++) EXPECT_EQ(t.r16(X32_MASTER, X32_SYS_FIFO), w);
    EXPECT_EQ(t.r16(X32_MASTER, X32_SYS_FIFO), 0x0044);
}
