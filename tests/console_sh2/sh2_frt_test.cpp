// The free-running timer: compare matches after the number of cycles the
// clock select gives, the counter clear on compare A, overflow, and the
// 16-bit registers through the temporary byte.
#include <gtest/gtest.h>
#include "console/sh2/sh2_onchip.h"
#include "sh2_onchip_test_bus.h"

namespace {

constexpr uint32_t TIER = 0xFFFFFE10, FTCSR = 0xFFFFFE11, FRC = 0xFFFFFE12, OCR = 0xFFFFFE14;
constexpr uint32_t TCR = 0xFFFFFE16, TOCR = 0xFFFFFE17, IPRB = 0xFFFFFE60, VCRC = 0xFFFFFE66, VCRD = 0xFFFFFE68;

struct Frt : ::testing::Test, test_onchip_t {
    void SetUp() override
    {
        start(0);
        write_all({{IPRB, 0x0A00, 2}, {VCRC, 0x0064, 2}, {VCRD, 0x6500, 2}});
    }
    void wr8(uint32_t a, uint32_t v) { sh2_onchip_write(&o, a, v, 1); }
    uint32_t rd8(uint32_t a) { return sh2_onchip_read(&o, a, 1); }
    void ocr(uint32_t value) { wr8(OCR, value >> 8); wr8(OCR + 1, value & 0xFF); }
    void advance(int32_t cycles)
    {
        // In uneven pieces, as a run loop would hand them over.
        while (cycles > 0) {
            const int32_t piece = cycles < 7 ? cycles : 7;
            sh2_onchip_advance(&o, &t->bus, piece);
            cycles -= piece;
        }
    }
};

TEST_F(Frt, CompareAInterruptsAfterOcraCountsOfTheSelectedClock)
{
    const int32_t dividers[] = {8, 32, 128};
    for (int cks = 0; cks < 3; cks++) {
        SetUp();
        wr8(TCR, (uint32_t)cks);
        wr8(TIER, 0x08);
        ocr(300);
        uint32_t vector = 0;
        advance(300 * dividers[cks] - 1);
        EXPECT_EQ(level(&vector), 0) << cks;
        EXPECT_EQ(rd8(FRC), 299u >> 8);
        EXPECT_EQ(rd8(FRC + 1), 299u & 0xFF);
        advance(1);
        EXPECT_EQ(level(&vector), 10) << cks;
        EXPECT_EQ(vector, 0x64u);
        EXPECT_EQ(rd8(FTCSR) & 0x08, 0x08u);
        wr8(FTCSR, 0x00);                       // cleared by writing 0
        EXPECT_EQ(level(&vector), 0);
    }
}

TEST_F(Frt, CompareBAndTheClearOnCompareA)
{
    wr8(TOCR, 0x10);
    ocr(50);                                    // OCRB
    EXPECT_EQ(sh2_onchip_read(&o, OCR, 2), 50u);
    wr8(TOCR, 0x00);
    ocr(120);                                   // OCRA
    EXPECT_EQ(sh2_onchip_read(&o, OCR, 2), 120u);
    wr8(FTCSR, 0x01);                           // CCLRA
    wr8(TIER, 0x04);
    uint32_t vector = 0;
    advance(50 * 8);
    EXPECT_EQ(level(&vector), 10);             // OCIBE: compare B
    EXPECT_EQ(rd8(FTCSR), 0x05u);
    wr8(FTCSR, 0x01);
    advance(70 * 8);
    EXPECT_EQ(rd8(FTCSR), 0x09u);               // OCFA at 120
    EXPECT_EQ(level(&vector), 0);               // OCIAE off
    wr8(FTCSR, 0x01);
    // The count after OCRA is 0: the next compare B comes 51 counts later.
    advance(50 * 8);
    EXPECT_EQ(rd8(FTCSR) & 0x04, 0u);
    advance(8);
    EXPECT_EQ(rd8(FTCSR) & 0x04, 0x04u);
    EXPECT_EQ(sh2_onchip_read(&o, FRC, 2), 50u);
}

TEST_F(Frt, OverflowFromFfffToZero)
{
    sh2_onchip_write(&o, FRC, 0xFFF0, 2);
    wr8(TIER, 0x02);
    wr8(TCR, 1);
    uint32_t vector = 0;
    advance(16 * 32 - 1);
    EXPECT_EQ(level(&vector), 0);
    advance(1);
    EXPECT_EQ(level(&vector), 10);
    EXPECT_EQ(vector, 0x65u);
    EXPECT_EQ(sh2_onchip_read(&o, FRC, 2), 0u);
}

TEST_F(Frt, SixteenBitRegistersGoThroughTheTemporaryByte)
{
    wr8(FRC, 0x12);
    EXPECT_EQ(o.frt.frc, 0u);                    // the high byte waits for the low byte
    wr8(FRC + 1, 0x34);
    EXPECT_EQ(rd8(FRC), 0x12u);                  // latches 0x34
    advance(8 * 0x10);
    EXPECT_EQ(rd8(FRC + 1), 0x34u);
    EXPECT_EQ(sh2_onchip_read(&o, FRC, 2), 0x1244u);
    wr8(TCR, 3);                                 // external clock: nothing counts
    advance(1000);
    EXPECT_EQ(sh2_onchip_read(&o, FRC, 2), 0x1244u);
    EXPECT_EQ(rd8(TIER), 0x01u);
    EXPECT_EQ(rd8(TOCR), 0xE0u);
}

} // namespace
