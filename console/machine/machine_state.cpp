// The machine's state chunks (see machine_state.h).
#include "console/machine/machine_state.h"

#include <cstring>

#include "console/m68k/m68k_state.h"
#include "console/machine/machine_pad.h"
#include "console/machine/machine_scheduler.h"
#include "console/psg/psg_state.h"
#include "console/sh2/sh2_state.h"
#include "console/vdp/vdp_state.h"
#include "console/vdp/vdp_timing.h"
#include "console/x32/x32_state.h"
#include "console/state_bytes.h"
#include "console/ym2612/ym2612_state.h"
#include "console/z80/z80_state.h"

namespace {

enum : int {
    CHUNK_M68K = 1, CHUNK_RAM = 2, CHUNK_MSH2 = 26, CHUNK_MSH2_DATA = 27, CHUNK_MSH2_PERI = 28,
    CHUNK_SSH2 = 29, CHUNK_SSH2_DATA = 30, CHUNK_SSH2_PERI = 31,
    CHUNK_M68K_BIOS = 33, CHUNK_MSH2_BIOS = 34, CHUNK_SSH2_BIOS = 35, CHUNK_SDRAM = 36,
};

// The file's order for a 32X cartridge.
const int ORDER[] = {
    CHUNK_M68K, CHUNK_RAM, VDP_CHUNK_VSRAM, MACHINE_STATE_IO_CHUNK, MACHINE_PAD_CHUNK, YM_STATE_CHUNK, YM_TIMER_STATE_CHUNK,
    PSG_STATE_CHUNK, z80_state_chunk_id, z80_ram_chunk_id, VDP_CHUNK_VRAM, VDP_CHUNK_CRAM,
    MACHINE_STATE_EMU_CHUNK, VDP_CHUNK_EXTRA, VDP_CHUNK_VIDEO, CHUNK_MSH2, CHUNK_MSH2_DATA, CHUNK_MSH2_PERI,
    CHUNK_SSH2, CHUNK_SSH2_DATA, CHUNK_SSH2_PERI, X32_STATE_REGS_CHUNK, CHUNK_M68K_BIOS, CHUNK_MSH2_BIOS,
    CHUNK_SSH2_BIOS, CHUNK_SDRAM, X32_STATE_DRAM_CHUNK, X32_STATE_PALETTE_CHUNK, X32_STATE_EVENTS_CHUNK,
    MACHINE_STATE_MSH2_TAGS_CHUNK, MACHINE_STATE_SSH2_TAGS_CHUNK,
};


// The scheduler's counters: origin of each in its own unit.
struct origins_t { int64_t mclk, m68k, sh2, z80; };

origins_t origins(int64_t frame_start)
{
    return {frame_start, frame_start / MACHINE_MCLK_PER_M68K,
            frame_start * MACHINE_SH2_PER_M68K / MACHINE_MCLK_PER_M68K, frame_start / MACHINE_MCLK_PER_Z80};
}

// Writes the frame start as 8 bytes, then six counts, each an offset from its own origin truncated
// to 32 bits. Because a state is taken between frames, the offsets stay small. load_emu adds the
// same origins back to rebuild the counters.
void save_emu(const machine_t *m, uint8_t *out)
{
    const origins_t o = origins(m->frame_start);
    std::memset(out, 0, MACHINE_STATE_EMU_SIZE);
    state_put_le(out, (uint64_t)m->frame_start, 8);
    // The VDP's time is counted from the MCLK origin, just as the scheduler's is. For example, now
    // = frame_start + 500 stores 500.
    const int64_t counts[6] = {m->now - o.mclk, m->m68k_given - o.m68k, m->sh2_done[0] - o.sh2,
                               m->sh2_done[1] - o.sh2, m->z80_done - o.z80, m->vdp_mclk - o.mclk};
    for (int i = 0; i < 6; i++)
        state_put_le(out + 8 + 4 * i, (uint64_t)(uint32_t)(int32_t)counts[i], 4);
}

// A state is taken between frames, so every processor's time lies within a
// frame of the frame's start. A file that says otherwise would have the
// scheduler run a processor for up to 2^31 cycles to catch up (a frozen
// program), and a start near 2^63 would overflow the conversions.
constexpr int64_t EMU_START_LIMIT = (int64_t)1 << 56;                  // some 40 years of MCLK
// Every reach below is this frame converted with the same divisions that origins() uses.
constexpr int64_t EMU_SLACK_MCLK = (int64_t)VDP_LINES_PAL * VDP_MCLK_PER_LINE;   // the longest frame

// A frame in each count's own unit: MCLK, 68000 cycles, SH-2 clocks (three
// per 68000 cycle), Z80 T-states, VDP MCLK.
constexpr int64_t EMU_SH2_REACH = EMU_SLACK_MCLK * MACHINE_SH2_PER_M68K / MACHINE_MCLK_PER_M68K;
// Indexed like save_emu's counts: 0 the scheduler, 1 the 68000, 2 and 3 the master and slave SH-2,
// 4 the Z80, 5 the VDP. A count outside plus or minus its entry refuses the chunk.
constexpr int64_t EMU_REACH[6] = {EMU_SLACK_MCLK, EMU_SLACK_MCLK / MACHINE_MCLK_PER_M68K, EMU_SH2_REACH,
                                  EMU_SH2_REACH,  EMU_SLACK_MCLK / MACHINE_MCLK_PER_Z80,  EMU_SLACK_MCLK};

// Returns 1 only when every count lies within plus or minus its reach; both bounds are inclusive.
int counts_in_reach(const int64_t c[6])
{
    for (int i = 0; i < 6; i++)
        if (c[i] < -EMU_REACH[i] || c[i] > EMU_REACH[i])
            return 0;
    return 1;
}

// Decodes and checks every field before writing any, so a refused chunk leaves the machine as it
// was. Each counter is then rebuilt as the origin recomputed from the stored start plus the stored
// offset, the reverse of save_emu.
int load_emu(machine_t *m, const uint8_t *in, uint32_t size)
{
    if (size != MACHINE_STATE_EMU_SIZE)
        return 0;
    const int64_t start = (int64_t)state_get_le(in, 8);
    int64_t c[6];
    for (int i = 0; i < 6; i++)
        c[i] = (int32_t)(uint32_t)state_get_le(in + 8 + 4 * i, 4);
    // Capping the start at 2^56 keeps origins' multiply by the SH-2 ratio within 64 bits (3 * 2^56
    // < 2^63). A negative start is refused.
    if (start < 0 || start > EMU_START_LIMIT || !counts_in_reach(c))
        return 0;
    m->frame_start = start;
    const origins_t o = origins(m->frame_start);
    m->now = o.mclk + c[0];
    m->m68k_given = o.m68k + c[1];
    m->sh2_done[0] = o.sh2 + c[2];
    m->sh2_done[1] = o.sh2 + c[3];
    m->z80_done = o.z80 + c[4];
    m->vdp_mclk = o.mclk + c[5];
    return 1;
}

// Memories owned here: where a chunk id's bytes live.
uint8_t *memory_of(machine_t *m, int id, uint32_t *size)
{
    // Any id that is not a raw memory gives nullptr and size 0. That sends save_chunk and
    // machine_state_load_chunk on to their per-chip switch. A returned block is copied byte for
    // byte in both directions.
    switch (id) {
    case CHUNK_RAM: *size = MACHINE_RAM_BYTES; return m->ram;
    case CHUNK_M68K_BIOS: *size = MACHINE_VECTOR_BYTES; return m->vectors;
    case CHUNK_MSH2_BIOS: *size = MACHINE_MASTER_BIOS_BYTES; return m->master_bios;
    case CHUNK_SSH2_BIOS: *size = MACHINE_SLAVE_BIOS_BYTES; return m->slave_bios;
    case CHUNK_SDRAM: *size = MACHINE_SDRAM_BYTES; return m->sdram;
    default: *size = 0; return nullptr;
    }
}

// Packs chunk `id` into out; returns its size (0: not the machine's).
uint32_t save_chunk(const machine_t *m, int id, uint8_t *out)
{
    uint32_t size = 0;
    // The const_cast lets one lookup serve both save and load; on this path the bytes are only
    // read.
    if (const uint8_t *mem = memory_of(const_cast<machine_t *>(m), id, &size)) {
        std::memcpy(out, mem, size);
        return size;
    }
    // Only the SH-2 cases use this index: ids 29 to 31 mirror the master's 26 to 28 for the slave.
    // The memory ids at 33 and above never reach here, because memory_of takes them first.
    const int sh2 = id >= CHUNK_SSH2 ? 1 : 0;
    switch (id) {
    case CHUNK_M68K: m68k_cpu_pack(&m->m68k, out); return M68K_STATE_SIZE;
    case MACHINE_STATE_IO_CHUNK:
        // Zeroed so that bytes 6 to 15, which nothing sets, go out as 0 as the layout requires.
        std::memset(out, 0, MACHINE_STATE_IO_SIZE);
        out[0] = m->pad_data;
        out[1] = m->pad_control;
        state_put_le(out + 2, m->buttons, 4);
        return MACHINE_STATE_IO_SIZE;
    case MACHINE_PAD_CHUNK: machine_pad_state_save(m, out); return MACHINE_PAD_STATE_SIZE;
    // The YM2612's bytes come first and the mixer's follow at YM_STATE_SIZE. load_sound takes
    // either this whole chunk or the YM part alone.
    case YM_STATE_CHUNK:
        ym2612_state_save(&m->ym, out);
        mixer_state_save(&m->mixer, out + YM_STATE_SIZE);
        return MACHINE_STATE_SOUND_SIZE;
    case YM_TIMER_STATE_CHUNK: ym2612_timer_state_save(&m->ym, out); return YM_TIMER_STATE_SIZE;
    case PSG_STATE_CHUNK: psg_state_save(&m->psg, out); return PSG_STATE_SIZE;
    case z80_state_chunk_id: z80_state_pack(&m->z80, out); return z80_state_size;
    case z80_ram_chunk_id: z80_state_pack_ram(&m->z80, out); return z80_ram_chunk_size;
    case MACHINE_STATE_EMU_CHUNK: save_emu(m, out); return MACHINE_STATE_EMU_SIZE;
    case CHUNK_MSH2: case CHUNK_SSH2: sh2_state_pack(&m->sh2[sh2], out); return SH2_STATE_BYTES;
    case CHUNK_MSH2_DATA: case CHUNK_SSH2_DATA: sh2_cache_pack_data(&m->sh2[sh2].onchip, out); return SH2_CACHE_BYTES;
    case CHUNK_MSH2_PERI: case CHUNK_SSH2_PERI: sh2_onchip_pack(&m->sh2[sh2].onchip, out); return SH2_ONCHIP_PACK_BYTES;
    // Subtracting the master's tag id gives 0 for the master and 1 for the slave.
    case MACHINE_STATE_MSH2_TAGS_CHUNK: case MACHINE_STATE_SSH2_TAGS_CHUNK:
        sh2_cache_pack_tags(&m->sh2[id - MACHINE_STATE_MSH2_TAGS_CHUNK].onchip.cache, out);
        return SH2_CACHE_TAG_PACK_BYTES;
    case X32_STATE_REGS_CHUNK: x32_state_save_regs(&m->x32, out); return X32_STATE_REGS_SIZE;
    case X32_STATE_DRAM_CHUNK: x32_state_save_dram(&m->x32, out); return X32_STATE_DRAM_SIZE;
    case X32_STATE_PALETTE_CHUNK: x32_state_save_palette(&m->x32, out); return X32_STATE_PALETTE_SIZE;
    case X32_STATE_EVENTS_CHUNK: x32_state_save_events(&m->x32, out); return X32_STATE_EVENTS_SIZE;
    default:
        // Any other id is offered to the VDP with the largest chunk size as room. The size it
        // returns goes to the writer unchanged.
        return (uint32_t)vdp_state_save(&m->vdp, id, out, MACHINE_STATE_CHUNK_LIMIT);
    }
}

int load_io(machine_t *m, const uint8_t *data, uint32_t size)
{
    // Only an exact 16-byte chunk is taken; bytes 6 to 15 are not read.
    if (size != MACHINE_STATE_IO_SIZE)
        return 0;
    m->pad_data = data[0];
    m->pad_control = data[1];
    m->buttons = (uint32_t)state_get_le(data + 2, 4);
    return 1;
}

// The YM2612's bytes, then the mixer's when present (without them the
// mixer starts as after power-on). A refused part leaves both as they were.
int load_sound(machine_t *m, const uint8_t *data, uint32_t size)
{
    if (size != (uint32_t)YM_STATE_SIZE && size != MACHINE_STATE_SOUND_SIZE)
        return 0;
    // A snapshot of the mixer is taken first, so that a refused YM part can put it back even after
    // mixer_init below has wiped it.
    uint8_t before[MIXER_STATE_SIZE];
    mixer_state_save(&m->mixer, before);
    if (size == MACHINE_STATE_SOUND_SIZE) {
        // mixer_state_load leaves the mixer unchanged when it refuses, so returning here needs no
        // restore.
        if (!mixer_state_load(&m->mixer, data + YM_STATE_SIZE, MIXER_STATE_SIZE))
            return 0;
    } else {
        // The clock is passed back in because mixer_init zeroes the whole struct, clock included,
        // before setting it.
        mixer_init(&m->mixer, m->mixer.m68k_clock);
    }
    if (ym2612_state_load(&m->ym, data, YM_STATE_SIZE))
        return 1;
    // Restores the mixer taken before, undoing a load or an init made for this refused chunk.
    mixer_state_load(&m->mixer, before, MIXER_STATE_SIZE);
    return 0;
}

} // namespace

// Every chunk is packed into the same scratch buffer, so the writer must use or copy the data
// before it returns. The first refused write stops the save, and later chunks are not written.
int machine_state_save(const machine_t *m, machine_chunk_writer_fn writer, void *user, uint8_t *scratch)
{
    for (int id : ORDER) {
        const uint32_t size = save_chunk(m, id, scratch);
        if (!writer(user, id, scratch, size))
            return 0;
    }
    return 1;
}

int machine_state_load_chunk(machine_t *m, int id, const uint8_t *data, uint32_t size)
{
    uint32_t own = 0;
    // A memory chunk must match its memory's size exactly and is copied in directly. Every other
    // id is checked by the code that owns it.
    if (uint8_t *mem = memory_of(m, id, &own)) {
        if (size != own)
            return 0;
        std::memcpy(mem, data, size);
        return 1;
    }
    const int sh2 = id >= CHUNK_SSH2 ? 1 : 0;
    switch (id) {
    case CHUNK_M68K: return m68k_cpu_unpack(&m->m68k, data, size);
    case MACHINE_STATE_IO_CHUNK: return load_io(m, data, size);
    case MACHINE_PAD_CHUNK:
        if (!machine_pad_state_load(m, data, size))
            return 0;
        // machine_state_loaded reads and clears this flag; it resets the pad when no pad chunk
        // came in.
        m->pad_chunk_loaded = 1;
        return 1;
    case YM_STATE_CHUNK: return load_sound(m, data, size);
    case YM_TIMER_STATE_CHUNK: return ym2612_timer_state_load(&m->ym, data, (int)size);
    case PSG_STATE_CHUNK: return psg_state_load(&m->psg, data, (int)size);
    case z80_state_chunk_id: return z80_state_unpack(&m->z80, data, size);
    case z80_ram_chunk_id: return z80_state_unpack_ram(&m->z80, data, size);
    case MACHINE_STATE_EMU_CHUNK: return load_emu(m, data, size);
    // The size is checked here because the SH-2 unpack calls take no length. The && stops anything
    // from being unpacked from a chunk of the wrong size.
    case CHUNK_MSH2: case CHUNK_SSH2: return size == SH2_STATE_BYTES && sh2_state_unpack(&m->sh2[sh2], data);
    case CHUNK_MSH2_DATA: case CHUNK_SSH2_DATA:
        return size == SH2_CACHE_BYTES && sh2_cache_unpack_data(&m->sh2[sh2].onchip, data);
    case CHUNK_MSH2_PERI: case CHUNK_SSH2_PERI:
        return size == SH2_ONCHIP_PACK_BYTES && sh2_onchip_unpack(&m->sh2[sh2].onchip, data);
    case MACHINE_STATE_MSH2_TAGS_CHUNK: case MACHINE_STATE_SSH2_TAGS_CHUNK: {
        const int which = id - MACHINE_STATE_MSH2_TAGS_CHUNK;
        if (size != (uint32_t)SH2_CACHE_TAG_PACK_BYTES || !sh2_cache_unpack_tags(&m->sh2[which].onchip.cache, data))
            return 0;
        // Marks the cache as restored, so machine_state_loaded does not purge it.
        m->cache_tags_loaded[which] = 1;
        return 1;
    }
    case X32_STATE_REGS_CHUNK: return x32_state_load_regs(&m->x32, data, (int)size);
    case X32_STATE_DRAM_CHUNK: return x32_state_load_dram(&m->x32, data, (int)size);
    case X32_STATE_PALETTE_CHUNK: return x32_state_load_palette(&m->x32, data, (int)size);
    case X32_STATE_EVENTS_CHUNK: return x32_state_load_events(&m->x32, data, (int)size);
    default:
        // Unknown ids end up here. A chunk size of 0 means the id is not the VDP's, so the call
        // returns 0 without loading.
        return vdp_state_chunk_size(id) != 0 && vdp_state_load(&m->vdp, id, data, size);
    }
}

int machine_state_consistent(const machine_t *m)
{
    const int64_t m68k_reach = EMU_REACH[1];
    const int64_t sh2_reach = EMU_SH2_REACH;
    // Unsigned subtraction, then a signed cast, gives the signed gap. For example, a clock of 1000
    // with 1010 given yields -10.
    const int64_t m68k_off = (int64_t)(m->m68k.clock - (uint64_t)m->m68k_given);
    // The 32X VDP is compared with whichever SH-2 has run further.
    const int64_t sh2_now = m->sh2_done[0] > m->sh2_done[1] ? m->sh2_done[0] : m->sh2_done[1];
    // Between runs the 68000's cycles left are 0 or the overshoot of its
    // last instruction; the next run adds its budget to them.
    const int32_t left = m->m68k.ctx.cycles;
    // Each check allows at most one frame: the 68000's own count against the cycles it was given,
    // the cycles it has left, the 32X VDP running ahead of the SH-2s, and the VDP's hold on the
    // 68000.
    return m68k_off >= -m68k_reach && m68k_off <= m68k_reach && left <= 0 && left >= -m68k_reach &&
           m->x32.vdp.now <= sh2_now + sh2_reach && m->vdp.hold_mclk <= (uint64_t)EMU_SLACK_MCLK;
}

void machine_state_loaded(machine_t *m)
{
    // A pad without its chunk starts afresh. The flag is then cleared so the next load starts from
    // 0.
    if (!m->pad_chunk_loaded)
        machine_pad_reset(m);
    m->pad_chunk_loaded = 0;
    for (int id = 0; id < 2; id++) {
        // A cache whose tags did not arrive is purged rather than trusted with tags from before
        // the load.
        if (!m->cache_tags_loaded[id])
            sh2_cache_purge_all(&m->sh2[id].onchip.cache);
        m->cache_tags_loaded[id] = 0;
    }
    const int64_t t = machine_cpu_time(m, MACHINE_68K);
    // Pulls the pad's TH time back to the 68000's restored time when it lies beyond it.
    if (m->pad_th_mclk > t)   // TH cannot have changed after the state was taken
        m->pad_th_mclk = t;
    vdp_state_loaded(&m->vdp, 1);
    for (int id = 0; id < 2; id++)
        sh2_forget_lines(&m->sh2[id]);
    // before_access only moves x32_time forward, so it is reset here to the 32X VDP's restored
    // time. Without this, a value from before the load could hold it ahead.
    m->x32_time = m->x32.vdp.now;
    // Interrupts, DREQ and the 68000's interrupt level are recomputed from the restored chips
    // rather than stored.
    machine_update_irqs(m);
    machine_update_dreq(m);
    m68k_cpu_set_irq(&m->m68k, vdp_m68k_irq_level(&m->vdp), M68K_AUTOVECTOR);
}
