// Packing the machine into the state file's chunks and back; see
// state_chunks.h for the chunk list and contents.
#include "console/stand_in/state_chunks.h"
#include "console/stand_in/m68k.h"
#include "console/stand_in/stand_in.h"

#include <cmath>
#include <cstring>

// Each entry starts with a chunk id and its byte length. The table order sets each chunk's place
// in image, which is the sum of the lengths before it.
const state_chunk_t state_chunks[STATE_CHUNK_COUNT] = {
    { 1, 96, 0 },      { 2, 65536, 0 },  { 6, 128, 0 },     { 24, 16, 0 },     { 61, 16, 1 },
    { 60, 512, 1 },    { 59, 16, 1 },    { 10, 112, 0 },    { 9, 96, 0 },      { 4, 8192, 0 },
    { 3, 65536, 0 },   { 5, 128, 0 },    { 7, 32, 0 },      { 58, 16, 1 },     { 8, 64, 0 },
    { 26, 160, 0 },    { 27, 4096, 0 },  { 28, 512, 0 },    { 29, 160, 0 },    { 30, 4096, 0 },
    { 31, 512, 0 },    { 32, 192, 0 },   { 33, 256, 0 },    { 34, 2048, 0 },   { 35, 1024, 0 },
    { 36, 262144, 0 }, { 37, 262144, 0 }, { 38, 512, 0 },   { 39, 64, 0 },
};

// The same lengths in the same order, so the image holds every chunk back to back.
static constexpr uint32_t IMAGE_BYTES = 96 + 65536 + 128 + 16 + 16 + 512 + 16 + 112 + 96 + 8192 +
    65536 + 128 + 32 + 16 + 64 + 160 + 4096 + 512 + 160 + 4096 + 512 + 192 + 256 + 2048 + 1024 +
    262144 + 262144 + 512 + 64;

static uint8_t image[IMAGE_BYTES];

uint8_t *state_chunk_data(int chunk)
{
    // The argument is a table index, not an id: index 2 (id 6) starts at 96 + 65536 = 65632.
    uint32_t offset = 0;
    for (int i = 0; i < chunk; i++)
        offset += state_chunks[i].length;
    return image + offset;
}


// Turns a chunk id into its index through state_image_find, then into the chunk's bytes.
static uint8_t *chunk(uint8_t id) { return state_chunk_data(state_image_find(&stand_in_state_image, id)); }

static void put32(uint8_t *p, uint32_t v)
{
    // Scalar fields are stored little-endian.
    p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); p[2] = (uint8_t)(v >> 16); p[3] = (uint8_t)(v >> 24);
}
static uint32_t get32(const uint8_t *p)
{
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
static void put16(uint8_t *p, uint16_t v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); }
static uint16_t get16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

// Word arrays (VSRAM, CRAM, 32X palette) are stored big-endian, unlike the scalar fields.
static void put_words_be(uint8_t *p, const uint16_t *words, int count)
{
    for (int i = 0; i < count; i++) {
        p[2 * i] = (uint8_t)(words[i] >> 8);
        p[2 * i + 1] = (uint8_t)words[i];
    }
}
static void get_words_be(uint16_t *words, const uint8_t *p, int count)
{
    for (int i = 0; i < count; i++)
        words[i] = (uint16_t)(p[2 * i] << 8 | p[2 * i + 1]);
}

// Layout of the 32X system register chunk.
static constexpr int SYS_VDP_AT = 48, SYS_FB_AT = 64, SYS_FIFO_AT = 66, SYS_COUNT_AT = 82,
                     SYS_REMAINING_AT = 86;

static void pack_processors(void)
{
    // The live context holds the current registers, so it is copied into machine.m68k before those
    // values are written out.
    m68k_sync_to_machine();
    uint8_t *p = chunk(1);
    for (int i = 0; i < 8; i++) {
        put32(p + 4 * i, machine.m68k.d[i]);
        put32(p + 32 + 4 * i, machine.m68k.a[i]);
    }
    put32(p + 64, machine.m68k.pc);
    put32(p + 68, machine.m68k.sr);
    for (int s = 0; s < 2; s++) {
        // SH2 0 uses ids 26-28 and SH2 1 uses ids 29-31, for its pc and mask, data array and
        // on-chip registers.
        uint8_t *c = chunk(s ? 29 : 26);
        put32(c, machine.sh2_pc[s]);
        put16(c + 4, machine.sh2_int_mask[s]);
        memcpy(chunk(s ? 30 : 27), machine.sh2_data_array[s], MACHINE_SH2_DATA_ARRAY);
        memcpy(chunk(s ? 31 : 28), machine.sh2_peri[s], MACHINE_SH2_PERI_SIZE);
    }
}

static void pack_video(void)
{
    put_words_be(chunk(6), machine.vsram, MACHINE_VSRAM_WORDS);
    memcpy(chunk(3), machine.vram, MACHINE_VRAM_SIZE);
    put_words_be(chunk(5), machine.cram, MACHINE_CRAM_WORDS);
    memcpy(chunk(8), machine.vdp_regs, MACHINE_VDP_REGISTERS);
    uint8_t *v = chunk(58);
    put32(v, machine.vdp_port.address);
    put32(v + 4, machine.vdp_port.code);
    put32(v + 8, machine.vdp_port.pending);
    put32(v + 12, machine.vdp_port.fill_pending);
}

static void pack_32x(void)
{
    // Chunk layout: 24 system register words at 0, 8 VDP words at 48, the frame-buffer select at
    // 64, 8 FIFO words at 66, then the count at 82 and remaining at 86, 90 bytes in all.
    uint8_t *s = chunk(32);
    for (int i = 0; i < MACHINE_SYS_REG_WORDS; i++)
        put16(s + 2 * i, machine.sys_regs[i]);
    for (int i = 0; i < MACHINE_VDP32X_REG_WORDS; i++)
        put16(s + SYS_VDP_AT + 2 * i, machine.vdp32x_regs[i]);
    put16(s + SYS_FB_AT, machine.fb_requested);
    for (int i = 0; i < MACHINE_DREQ_FIFO_WORDS; i++)
        put16(s + SYS_FIFO_AT + 2 * i, machine.dreq.fifo[i]);
    put32(s + SYS_COUNT_AT, machine.dreq.count);
    put32(s + SYS_REMAINING_AT, machine.dreq.remaining);
    memcpy(chunk(36), machine.sdram, MACHINE_SDRAM_SIZE);
    memcpy(chunk(37), machine.frame_buffer, sizeof machine.frame_buffer);
    put_words_be(chunk(38), machine.palette, MACHINE_PALETTE_WORDS);
}

void state_pack(void)
{
    // Zeroing first leaves every byte that no field writes as 0 in the file.
    memset(image, 0, sizeof image);
    pack_processors();
    memcpy(chunk(2), machine.m68k_ram, MACHINE_M68K_RAM_SIZE);
    memcpy(chunk(24), machine.io_regs, MACHINE_IO_REGS);
    put16(chunk(61), machine.buttons);
    memcpy(chunk(4), machine.z80_ram, MACHINE_Z80_RAM_SIZE);
    uint8_t *e = chunk(7);
    put32(e, machine.frame);
    uint64_t carry;
    // The double is stored by its bit pattern, as two 32-bit halves, low half first.
    memcpy(&carry, &machine.audio_carry, sizeof carry);
    put32(e + 4, (uint32_t)carry);
    put32(e + 8, (uint32_t)(carry >> 32));
    pack_video();
    pack_32x();
}

static void unpack_processors(void)
{
    const uint8_t *p = chunk(1);
    for (int i = 0; i < 8; i++) {
        machine.m68k.d[i] = get32(p + 4 * i);
        machine.m68k.a[i] = get32(p + 32 + 4 * i);
    }
    machine.m68k.pc = get32(p + 64);
    machine.m68k.sr = get32(p + 68);
    // After machine.m68k is filled, it is copied into the live context that m68k_run and the steps
    // use.
    m68k_sync_from_machine();
    for (int s = 0; s < 2; s++) {
        const uint8_t *c = chunk(s ? 29 : 26);
        machine.sh2_pc[s] = get32(c);
        machine.sh2_int_mask[s] = get16(c + 4);
        memcpy(machine.sh2_data_array[s], chunk(s ? 30 : 27), MACHINE_SH2_DATA_ARRAY);
        memcpy(machine.sh2_peri[s], chunk(s ? 31 : 28), MACHINE_SH2_PERI_SIZE);
    }
}

static void unpack_video(void)
{
    get_words_be(machine.vsram, chunk(6), MACHINE_VSRAM_WORDS);
    memcpy(machine.vram, chunk(3), MACHINE_VRAM_SIZE);
    get_words_be(machine.cram, chunk(5), MACHINE_CRAM_WORDS);
    memcpy(machine.vdp_regs, chunk(8), MACHINE_VDP_REGISTERS);
    const uint8_t *v = chunk(58);
    // Loaded values are masked: the address to 16 bits, the code to 6 bits, and the two flags to 0
    // or 1.
    machine.vdp_port.address = get32(v) & 0xFFFF;
    machine.vdp_port.code = get32(v + 4) & 0x3F;
    machine.vdp_port.pending = get32(v + 8) != 0;
    machine.vdp_port.fill_pending = get32(v + 12) != 0;
}

static void unpack_32x(void)
{
    const uint8_t *s = chunk(32);
    for (int i = 0; i < MACHINE_SYS_REG_WORDS; i++)
        machine.sys_regs[i] = get16(s + 2 * i);
    for (int i = 0; i < MACHINE_VDP32X_REG_WORDS; i++)
        machine.vdp32x_regs[i] = get16(s + SYS_VDP_AT + 2 * i);
    // Only the select bit is kept.
    machine.fb_requested = get16(s + SYS_FB_AT) & 1;
    for (int i = 0; i < MACHINE_DREQ_FIFO_WORDS; i++)
        machine.dreq.fifo[i] = get16(s + SYS_FIFO_AT + 2 * i);
    // A count from a file must never index past the FIFO.
    uint32_t count = get32(s + SYS_COUNT_AT);
    machine.dreq.count = count > (uint32_t)MACHINE_DREQ_FIFO_WORDS ? MACHINE_DREQ_FIFO_WORDS : count;
    machine.dreq.remaining = get32(s + SYS_REMAINING_AT);
    memcpy(machine.sdram, chunk(36), MACHINE_SDRAM_SIZE);
    memcpy(machine.frame_buffer, chunk(37), sizeof machine.frame_buffer);
    get_words_be(machine.palette, chunk(38), MACHINE_PALETTE_WORDS);
}

void state_unpack(void)
{
    unpack_processors();
    memcpy(machine.m68k_ram, chunk(2), MACHINE_M68K_RAM_SIZE);
    memcpy(machine.io_regs, chunk(24), MACHINE_IO_REGS);
    machine.buttons = get16(chunk(61));
    memcpy(machine.z80_ram, chunk(4), MACHINE_Z80_RAM_SIZE);
    const uint8_t *e = chunk(7);
    machine.frame = get32(e);
    // The two halves are joined back into the double's bit pattern, low half first.
    uint64_t bits = get32(e + 4) | (uint64_t)get32(e + 8) << 32;
    double carry;
    memcpy(&carry, &bits, sizeof carry);
    // The carry sizes the next frame's sound: anything outside 0..1 (or not a
    // number) from a file would make that size meaningless.
    machine.audio_carry = (std::isfinite(carry) && carry >= 0.0 && carry < 1.0) ? carry : 0.0;
    unpack_video();
    unpack_32x();
}

// --- the image as the state file takes it ------------------------------------

static int image_chunk_count(void) { return STATE_CHUNK_COUNT; }
static const state_chunk_t *image_chunk(int k) { return &state_chunks[k]; }

// seen marks the chunk ids found in the file. A file without the devices chunk starts with no
// buttons held. machine_rebuild then rebuilds the palette and video mode from the loaded
// registers.
static int image_unpack(const uint8_t seen[STATE_ID_COUNT])
{
    state_unpack();
    if (!seen[STATE_DEVICES_CHUNK])
        machine.buttons = 0;   // the pad devices start afresh
    machine_rebuild();
    return 1;
}

// Wraps at 100000: frame 123456 is reported as 23456.
static int image_frame(void) { return (int)(machine.frame % 100000); }
static int image_line(void) { return machine.line; }

static int image_pack(void)
{
    state_pack();
    return 1;
}

// The callbacks and format through which the state file reads and writes this machine's image.
const state_image_t stand_in_state_image = {
    image_chunk_count, image_chunk, state_chunk_data, image_pack, image_unpack,
    STAND_IN_CONTEXT_FORMAT, image_frame, image_line,
};
