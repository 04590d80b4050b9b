// The machine test kit; see machine_kit.h.
#include "support/machine_kit.h"
#include "support/emulator_kit.h"
#include "core/core.h"
#include "console/stand_in/dreq.h"
#include "console/stand_in/m68k.h"
#include "core/patches.h"

#include <cstring>

// Shared by every hook; each counter keeps rising past KIT_RECORD_LIMIT while only the first
// entries are stored, so a test can tell how many calls there were in all.
kit_hook_log_t kit_log;

// Also snapshots the system register word the write landed on: offset & ~1 rounds a byte offset
// down, so offset 5 reads word 2.
static void on_comm(uint32_t cpu, uint32_t pc, uint32_t offset, uint32_t value, uint32_t size)
{
    if (kit_log.comm_count < KIT_RECORD_LIMIT)
        kit_log.comm[kit_log.comm_count] = { cpu, pc, offset, value, size,
                                             core_32x_sys_regs()[(offset & ~1u) / 2] };
    kit_log.comm_count++;
}

static void on_dreq(uint32_t sh2, uint32_t address, uint32_t word)
{
    // Clearing SH2_CACHE_THROUGH maps cached and cache-through addresses to one SDRAM offset;
    // outside SDRAM the word in memory is recorded as ~0.
    uint32_t o = (address & ~SH2_CACHE_THROUGH) - SH2_SDRAM_BASE;
    uint32_t in_memory = o < CORE_SDRAM_SIZE ? (uint32_t)core_sdram()[o] << 8 | core_sdram()[o + 1] : ~0u;
    if (kit_log.dreq_count < KIT_RECORD_LIMIT)
        kit_log.dreq[kit_log.dreq_count] = { sh2, address, word, in_memory };
    kit_log.dreq_count++;
}

static void on_access(uint32_t sh2, uint32_t pc, uint32_t address, uint32_t value,
                      uint32_t size, uint32_t direction)
{
    if (kit_log.access_count < KIT_RECORD_LIMIT)
        kit_log.access[kit_log.access_count] = { sh2, pc, address, value, size, direction };
    kit_log.access_count++;
}

// Tags each call with machine.line, the machine's line when the hook fires.
static void on_layer(int32_t first, int32_t count, int32_t offset, int32_t shown)
{
    if (kit_log.layer_count < KIT_RECORD_LIMIT)
        kit_log.layer[kit_log.layer_count] = { first, count, offset, shown, machine.line };
    kit_log.layer_count++;
}

void kit_record_hooks(void)
{
    // Zeroed before the hooks go in, so no count from an earlier case survives.
    memset(&kit_log, 0, sizeof kit_log);
    zelk_comm_write_hook = on_comm;
    zelk_dreq_write_hook = on_dreq;
    zelk_sh2_access_hook = on_access;
    zelk_32x_layer_hook = on_layer;
}

void kit_reset_machine(void)
{
    zelk_comm_write_hook = nullptr;
    zelk_dreq_write_hook = nullptr;
    zelk_sh2_access_hook = nullptr;
    zelk_32x_layer_hook = nullptr;
    // Cleared hooks and program keep the reset and later cases free of an earlier test's
    // callbacks.
    machine_program = nullptr;
    // The patch table has no removal (patches live as long as the program);
    // the tests start each case from an empty one.
    patch_count = 0;
    zelk_m68k_patch_hook = nullptr;
    zelk_m68k_patch_low = zelk_m68k_patch_span = 0;
    m68k_steps_clear();
    machine_reset(48000);
    // The adapter's views lead to the stand-in again, whatever cartridge an
    // earlier test of the same process started.
    emulator_kit_use_stand_in();
}

void kit_enable_adapter(void)
{
    bus68k_write16(0, M68K_SYS_BASE, 0x0001);
}

void kit_setup_dreq_channel(int sh2, uint32_t destination, uint32_t count)
{
    // The writes are attributed to this program counter; CHCR0 goes last, so the channel is
    // enabled only once its addresses, count and DMAOR's DME are set.
    const uint32_t pc = 0x06000100;
    sh2_write32(sh2, pc, SH2_SAR0, 0x20004012);
    sh2_write32(sh2, pc, SH2_DAR0, destination);
    sh2_write32(sh2, pc, SH2_TCR0, count);
    sh2_write32(sh2, pc, SH2_DMAOR, SH2_DMAOR_DME);
    // Destination increments, source fixed, word size, enabled.
    sh2_write32(sh2, pc, SH2_CHCR0, 0x4405);
}

void kit_vdp_register(int reg, int value)
{
    // The register-write word: 0x8000, the register number in the high byte, the value's low byte;
    // register 15 with value 2 gives 0x8F02.
    bus68k_write16(0, M68K_VDP_CONTROL, 0x8000u | (uint32_t)reg << 8 | ((uint32_t)value & 0xFF));
}

static void vdp_address(uint32_t code, uint32_t address)
{
    // Two words: the code's low two bits over the address's low 14 bits, then the code's bits 2-5
    // moved to 4-7 with the address's top bits; code 1 and 0xC000 give 0x4000 then 0x0003.
    bus68k_write16(0, M68K_VDP_CONTROL, (code & 3) << 14 | (address & 0x3FFF));
    bus68k_write16(0, M68K_VDP_CONTROL, (code & 0x3C) << 2 | address >> 14);
}

void kit_vdp_write_vram(uint32_t address, const uint16_t *words, int count)
{
    // An increment of 2 makes each data write step one word.
    kit_vdp_register(15, 2);
    vdp_address(1, address);
    for (int i = 0; i < count; i++)
        bus68k_write16(0, M68K_VDP_DATA, words[i]);
}

void kit_vdp_write_cram(int index, uint16_t colour)
{
    kit_vdp_register(15, 2);
    // CRAM and VSRAM take byte addresses, so index 5 goes to address 10.
    vdp_address(3, (uint32_t)index * 2);
    bus68k_write16(0, M68K_VDP_DATA, colour);
}

void kit_vdp_write_vsram(int index, uint16_t value)
{
    kit_vdp_register(15, 2);
    vdp_address(5, (uint32_t)index * 2);
    bus68k_write16(0, M68K_VDP_DATA, value);
}
