// The two buses' address maps: where each processor's address lands, the
// ROM windows and bank, mirrors, and the transfers that move data for a game
// (VDP DMA from 68000 memory, 32X autofill, a whole scene block over DREQ).
#include "support/machine_kit.h"
#include "core/core.h"
#include "console/stand_in/dreq.h"

// The byte of ROM offset i: the 4 KB block's number within its megabyte
// plus 0x47 per megabyte (0, 0x47, 0x8E, 0xD5 for the four).
static uint8_t rom_block_byte(uint32_t i)
{
    return (uint8_t)((i >> 12) + 0x47 * (i >> 20));
}

class BusTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        // Each 4 KB block of the 4 MB holds its own number (rom_block_byte):
        // the same block of another megabyte, the bank size, differs, so a
        // read shows which ROM offset it reached and which bank it used.
        for (uint32_t i = 0; i < STAND_IN_ROM_LIMIT; i++)
            machine.rom[i] = rom_block_byte(i);
        machine.rom_size = STAND_IN_ROM_LIMIT;
    }
};

TEST_F(BusTest, The68000ReachesTheRomThroughItsWindows)
{
    struct { uint32_t bank, address, rom_offset; } cases[] = {
        { 0, 0x001000, 0x001000 },
        { 0, 0x3FF000, 0x3FF000 },
        { 0, 0x880000 + 0x5000, 0x5000 },
        { 0, 0x8FF000, 0x07F000 },
        { 0, 0x900000 + 0x2000, 0x002000 },
        { 2, 0x900000 + 0x2000, 0x202000 },
        { 3, 0x9FF000, 0x3FF000 },
    };
    for (const auto &c : cases) {
        bus68k_write16(0, 0xA15104, c.bank);
        EXPECT_EQ(bus68k_read8(0, c.address), rom_block_byte(c.rom_offset)) << std::hex << c.address;
    }
    // The ROM is read-only.
    bus68k_write16(0, 0x001000, 0xFFFF);
    EXPECT_EQ(machine.rom[0x1000], rom_block_byte(0x1000));
}

TEST_F(BusTest, SdramAndRomFromTheSh2sWithTheCacheThroughMirror)
{
    sh2_write32(0, 0, 0x2603FFFC, 0x11223344);
    EXPECT_EQ(machine.sdram[0x3FFFC], 0x11);
    EXPECT_EQ(machine.sdram[0x3FFFF], 0x44);
    EXPECT_EQ(sh2_read32(1, 0, 0x0603FFFC), 0x11223344u);
    EXPECT_EQ(sh2_read16(1, 0, 0x0603FFFE), 0x3344u);
    EXPECT_EQ(sh2_read8(0, 0, 0x22003000), 0x03u);
    // Each SH2 has its own on-chip registers and data array.
    sh2_write32(0, 0, 0xFFFFFF84, 0x06000000);
    sh2_write8(1, 0, 0xC0000010, 0x99);
    EXPECT_EQ(sh2_read32(1, 0, 0xFFFFFF84), 0u);
    EXPECT_EQ(sh2_read8(0, 0, 0xC0000010), 0u);
    EXPECT_EQ(sh2_read8(1, 0, 0xC0000010), 0x99u);
}

TEST_F(BusTest, WorkRamAndItsMirrorAndBothSidesOfThe32XMemories)
{
    bus68k_write32(0, 0xFF0010, 0xDEADBEEF);
    EXPECT_EQ(bus68k_read16(0, 0xE00012), 0xBEEFu);
    EXPECT_EQ(core_m68k_ram()[0x10], 0xDE);
    // 68000 palette write, SH2 palette read; SH2 VDP register write, 68000 read.
    bus68k_write16(0, 0xA15200 + 0x1FE, 0x7FFF);
    EXPECT_EQ(sh2_read16(0, 0, 0x200043FE), 0x7FFFu);
    EXPECT_EQ(core_32x_palette()[255], 0x7FFF);
    sh2_write16(1, 0, 0x4102, 0x0001);
    EXPECT_EQ(bus68k_read16(0, 0xA15182) & 1u, 1u);
    // The SH2 side of 0x4000 reads the 68000's adapter enable as bit 9.
    EXPECT_EQ(sh2_read16(0, 0, 0x4000) & 0x0200u, 0u);
    kit_enable_adapter();
    EXPECT_EQ(sh2_read16(0, 0, 0x4000) & 0x0200u, 0x0200u);
}

TEST_F(BusTest, VdpDmaCopiesWorkRamIntoVram)
{
    for (int i = 0; i < 8; i++)
        bus68k_write16(0, 0xFF0100 + 2 * (uint32_t)i, 0x1000u + (uint32_t)i);
    kit_vdp_register(1, 0x14);     // DMA on
    kit_vdp_register(15, 2);
    kit_vdp_register(19, 8);       // 8 words
    kit_vdp_register(20, 0);
    // Source 0xFF0100 >> 1 = 0x7F8080: registers 21, 22, 23.
    kit_vdp_register(21, 0x80);
    kit_vdp_register(22, 0x80);
    kit_vdp_register(23, 0x7F);
    // VRAM write at 0x2000 with CD5 set: 0x6000, 0x0080.
    bus68k_write16(0, M68K_VDP_CONTROL, 0x6000);
    bus68k_write16(0, M68K_VDP_CONTROL, 0x0080);
    EXPECT_EQ(core_vram()[0x2000], 0x10);
    EXPECT_EQ(core_vram()[0x2001], 0x00);
    EXPECT_EQ(core_vram()[0x200E], 0x10);
    EXPECT_EQ(core_vram()[0x200F], 0x07);
    EXPECT_EQ(core_vram()[0x2010], 0x00);
}

// Fill: word 0xAB00 at 0x1000, then 4 bytes of 0xAB from 0x1001 on.
// Copy: those 6 bytes to 0x3000.
TEST_F(BusTest, VdpFillAndCopyInVram)
{
    kit_vdp_register(1, 0x14);
    kit_vdp_register(15, 1);
    kit_vdp_register(19, 4);
    kit_vdp_register(20, 0);
    kit_vdp_register(23, 0x80);
    bus68k_write16(0, M68K_VDP_CONTROL, 0x5000);
    bus68k_write16(0, M68K_VDP_CONTROL, 0x0080);
    bus68k_write16(0, M68K_VDP_DATA, 0xAB00);
    const uint8_t filled[6] = { 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0x00 };
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(core_vram()[0x1000 + i], filled[i]) << i;
    kit_vdp_register(19, 6);
    kit_vdp_register(21, 0x00);
    kit_vdp_register(22, 0x10);
    kit_vdp_register(23, 0xC0);
    // VRAM copy uses code 0x30 with CD5: first word 0x3000 | 0x0000, second 0x00C0.
    bus68k_write16(0, M68K_VDP_CONTROL, 0x3000);
    bus68k_write16(0, M68K_VDP_CONTROL, 0x00C0);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(core_vram()[0x3000 + i], filled[i]) << i;
    // The next data word is an ordinary write again.
    bus68k_write16(0, M68K_VDP_CONTROL, 0x4000);
    bus68k_write16(0, M68K_VDP_CONTROL, 0x0001);
    bus68k_write16(0, M68K_VDP_DATA, 0x1234);
    EXPECT_EQ(core_vram()[0x4000], 0x12);
    EXPECT_EQ(core_vram()[0x4002], 0x00);
}

TEST_F(BusTest, VdpPortsWriteAndReadBackEachMemory)
{
    kit_vdp_write_cram(5, 0x0FFF);
    EXPECT_EQ(core_cram()[5], 0x0EEE);   // 3 bits a component
    kit_vdp_write_vsram(3, 0x0123);
    EXPECT_EQ(core_vsram()[3], 0x0123);
    const uint16_t words[2] = { 0xABCD, 0x1234 };
    kit_vdp_write_vram(0x8000, words, 2);
    // VRAM read of 0x8000: 0x0000, 0x0002.
    bus68k_write16(0, M68K_VDP_CONTROL, 0x0000);
    bus68k_write16(0, M68K_VDP_CONTROL, 0x0002);
    EXPECT_EQ(bus68k_read16(0, M68K_VDP_DATA), 0xABCDu);
    EXPECT_EQ(bus68k_read16(0, M68K_VDP_DATA), 0x1234u);
    kit_vdp_register(7, 0x25);
    EXPECT_EQ(core_vdp_regs()[7], 0x25);
}

TEST_F(BusTest, AutofillWritesTheHiddenBufferWithinA256WordBlock)
{
    // Buffer 1 is hidden at reset (buffer 0 displayed). Fill 4 words from
    // word 0x01FE: 0x01FE, 0x01FF, then the address wraps to 0x0100, 0x0101.
    sh2_write16(0, 0, 0x4104, 3);
    sh2_write16(0, 0, 0x4106, 0x01FE);
    sh2_write16(0, 0, 0x4108, 0xA5A5);
    const uint8_t *fb = core_32x_frame_buffer(1);
    EXPECT_EQ(fb[0x3FC], 0xA5);
    EXPECT_EQ(fb[0x3FF], 0xA5);
    EXPECT_EQ(fb[0x200], 0xA5);
    EXPECT_EQ(fb[0x203], 0xA5);
    EXPECT_EQ(fb[0x204], 0x00);
    EXPECT_EQ(fb[0x400], 0x00);
    EXPECT_EQ(core_32x_frame_buffer(0)[0x3FC], 0x00);
}

// A game's scene block: 1280 words through the FIFO, the channel set up once.
TEST_F(BusTest, WholeSceneBlockOverDreqEndsAtItsLastWord)
{
    kit_record_hooks();
    kit_setup_dreq_channel(0, 0x0600C000, 1280);
    bus68k_write16(0, M68K_SYS_BASE + 0x10, 1280);
    bus68k_write16(0, M68K_SYS_BASE + 0x06, 0x0004);
    for (uint32_t i = 0; i < 1280; i++)
        bus68k_write16(0x880800, M68K_DREQ_FIFO, i);
    ASSERT_EQ(kit_log.dreq_count, 1280);
    EXPECT_EQ(kit_log.dreq[1279].address, 0x0600C9FEu);
    EXPECT_EQ(kit_log.dreq[1279].word, 1279u);
    EXPECT_EQ(core_sdram()[0xC9FE], 0x04);
    EXPECT_EQ(core_sdram()[0xC9FF], 0xFF);
    // Words pushed after the transfer's length are not taken.
    bus68k_write16(0, M68K_DREQ_FIFO, 0xFFFF);
    EXPECT_EQ(kit_log.dreq_count, 1280);
}
