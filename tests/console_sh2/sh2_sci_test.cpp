// The serial interface as the master and the slave use it to pass bytes.
#include <gtest/gtest.h>
#include "console/sh2/sh2_onchip.h"

namespace {

constexpr uint32_t SCR = 0xFFFFFE02, TDR = 0xFFFFFE03, SSR = 0xFFFFFE04, RDR = 0xFFFFFE05;

// Loads TDR, then clears TDRE (SSR bit 7) by reading SSR and writing it back with that bit 0.
void send(sh2_onchip_t *o, uint8_t byte)
{
    sh2_onchip_write(o, TDR, byte, 1);
    sh2_onchip_write(o, SSR, sh2_onchip_read(o, SSR, 1) & 0x7F, 1);
}

TEST(Sh2Sci, MasterAndSlaveExchangeBytes)
{
    static sh2_onchip_t master, slave;
    sh2_onchip_reset(&master, 0);
    sh2_onchip_reset(&slave, 1);
    sh2_onchip_write(&master, SCR, 0x20, 1);                // TE
    sh2_onchip_write(&slave, SCR, 0x50, 1);                 // RE, RIE
    // A receive is then expected to raise level 7 with vector 0x49, so these two words give the
    // slave's serial interface its priority and vector.
    sh2_onchip_write(&slave, 0xFFFFFE60, 0x7000, 2);
    sh2_onchip_write(&slave, 0xFFFFFE62, 0x0049, 2);
    const uint8_t bytes[] = {0x42, 0x00, 0xFF, 0x5A};
    for (uint8_t b : bytes) {
        send(&master, b);
        uint8_t out = 0;
        ASSERT_EQ(sh2_sci_take(&master.sci, &out), 1);
        EXPECT_EQ(out, b);
        // Each send leaves one byte, so a second take finds the slot empty.
        EXPECT_EQ(sh2_sci_take(&master.sci, &out), 0);
        ASSERT_EQ(sh2_sci_receive(&slave.sci, out), 1);
        uint32_t vector = 0;
        EXPECT_EQ(sh2_onchip_interrupt(&slave, &vector), 7);
        EXPECT_EQ(vector, 0x49u);
        EXPECT_EQ(sh2_onchip_read(&slave, SSR, 1) & 0x40, 0x40u);
        EXPECT_EQ(sh2_onchip_read(&slave, RDR, 1), b);
        // Writing RDRF (0x40) back as 0 ends the receive interrupt, as the next check shows.
        sh2_onchip_write(&slave, SSR, sh2_onchip_read(&slave, SSR, 1) & ~0x40u, 1);
        EXPECT_EQ(sh2_onchip_interrupt(&slave, &vector), 0);
    }
}

TEST(Sh2Sci, ASecondByteWaitsForTheFirstToBeTakenAndAnUnreadByteOverruns)
{
    static sh2_onchip_t o;
    sh2_onchip_reset(&o, 0);
    sh2_onchip_write(&o, SCR, 0x30, 1);
    send(&o, 1);
    send(&o, 2);
    EXPECT_EQ(sh2_onchip_read(&o, SSR, 1) & 0x80, 0u);      // TDRE stays 0 while the slot is full
    uint8_t out = 0;
    ASSERT_EQ(sh2_sci_take(&o.sci, &out), 1);
    EXPECT_EQ(out, 1);
    ASSERT_EQ(sh2_sci_take(&o.sci, &out), 1);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(sh2_onchip_read(&o, SSR, 1) & 0x84, 0x84u);   // TDRE and TEND
    // The second byte arrives while 7 is still unread: RDR keeps 7 and ORER is set.
    sh2_sci_receive(&o.sci, 7);
    sh2_sci_receive(&o.sci, 8);
    EXPECT_EQ(sh2_onchip_read(&o, RDR, 1), 7u);
    EXPECT_EQ(sh2_onchip_read(&o, SSR, 1) & 0x20, 0x20u);   // ORER
    // With RE cleared, the interface refuses further bytes.
    sh2_onchip_write(&o, SCR, 0x00, 1);
    EXPECT_EQ(sh2_sci_receive(&o.sci, 9), 0);
}

} // namespace
