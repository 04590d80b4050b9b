// The SH-2 caches in a saved state: a line a cache holds while the memory
// behind it has changed (written through the other processor or by DMA) is
// still held after the state is loaded, so the processor reads the old value
// as it would have in the run the state was taken from; a state without the
// tag chunks leaves both caches purged rather than with the tags of the
// machine it was loaded into.
#include "console_machine/machine_fixture.h"
#include "console_machine/machine_state_copy.h"

#include <algorithm>

using namespace machine_fixture;
using namespace machine_state_copy;

namespace {

// A longword in SDRAM each processor caches: a different set and way for
// each, so a swap of the two chunks would show.
struct cached_line_t { int sh2; uint32_t address; uint32_t old_value, new_value; };
const cached_line_t LINES[] = {
    {0, 0x0603A124, 0x11223344, 0x55667788},
    {1, 0x0603B2C8, 0x0BADF00D, 0x600DCAFE},
};

uint32_t sdram_long(const machine_t *m, uint32_t address)
{
    const uint32_t at = address & (MACHINE_SDRAM_BYTES - 1);
    return (uint32_t)m->sdram[at] << 24 | m->sdram[at + 1] << 16 | m->sdram[at + 2] << 8 | m->sdram[at + 3];
}

void set_sdram_long(machine_t *m, uint32_t address, uint32_t v)
{
    const uint32_t at = address & (MACHINE_SDRAM_BYTES - 1);
    for (int i = 0; i < 4; i++) m->sdram[at + i] = (uint8_t)(v >> (24 - 8 * i));
}

uint32_t cached_read(machine_t *m, int sh2, uint32_t address)
{
    current = m;
    int32_t cycles = 0;
    return sh2_cache_read(&m->sh2[sh2].onchip, &m->sh2[sh2].bus, address, 4, 0, &cycles);
}

// Turns each processor's cache on, fills its line with the old value, then
// changes the memory behind it.
void hold_stale_lines(machine_t *m)
{
    for (const cached_line_t &l : LINES) {
        sh2_cache_ccr_write(&m->sh2[l.sh2].onchip.cache, SH2_CCR_CP | SH2_CCR_CE);
        set_sdram_long(m, l.address, l.old_value);
        EXPECT_EQ(cached_read(m, l.sh2, l.address), l.old_value);
        set_sdram_long(m, l.address, l.new_value);
    }
}

// A machine with lines of its own at the same sets, that a load must not keep.
void hold_other_lines(machine_t *m)
{
    for (const cached_line_t &l : LINES) {
        sh2_cache_ccr_write(&m->sh2[l.sh2].onchip.cache, SH2_CCR_CP | SH2_CCR_CE);
        for (uint32_t other = l.address + 0x400; other < l.address + 0x1400; other += 0x400)
            cached_read(m, l.sh2, other);
    }
}

TEST(MachineStateCache, ALineHeldOverChangedMemoryIsStillHeldAfterTheLoad)
{
    const std::vector<uint8_t> rom = drawing_cart();
    booted a(rom);
    machine_frame(a.m.get(), 0);
    hold_stale_lines(a.m.get());
    const std::vector<chunk_t> chunks = save_chunks(a.m.get());

    booted b(rom);
    machine_frame(b.m.get(), 0x80);
    hold_other_lines(b.m.get());
    load_chunks(b.m.get(), chunks);
    for (const cached_line_t &l : LINES) {
        EXPECT_EQ(sdram_long(b.m.get(), l.address), l.new_value) << l.sh2;
        EXPECT_EQ(cached_read(b.m.get(), l.sh2, l.address), l.old_value) << "the cached line, SH-2 " << l.sh2;
        EXPECT_EQ(cached_read(a.m.get(), l.sh2, l.address), l.old_value) << "as in the original, SH-2 " << l.sh2;
    }
}

TEST(MachineStateCache, WithoutTheTagChunksBothCachesComeBackPurged)
{
    // Without the registers' chunks too, nothing else purges the caches.
    const struct { const char *what; std::vector<int> left_out; } cases[] = {
        {"tags", {MACHINE_STATE_MSH2_TAGS_CHUNK, MACHINE_STATE_SSH2_TAGS_CHUNK}},
        {"tags and registers", {MACHINE_STATE_MSH2_TAGS_CHUNK, MACHINE_STATE_SSH2_TAGS_CHUNK, 28, 31}},
    };
    const std::vector<uint8_t> rom = drawing_cart();
    booted a(rom);
    machine_frame(a.m.get(), 0);
    hold_stale_lines(a.m.get());
    const std::vector<chunk_t> all = save_chunks(a.m.get());
    for (const auto &k : cases) {
        std::vector<chunk_t> chunks;
        for (const chunk_t &c : all)
            if (std::find(k.left_out.begin(), k.left_out.end(), c.id) == k.left_out.end())
                chunks.push_back(c);
        booted b(rom);
        machine_frame(b.m.get(), 0x80);
        hold_other_lines(b.m.get());
        load_chunks(b.m.get(), chunks);
        for (int sh2 = 0; sh2 < 2; sh2++)
            for (int set = 0; set < SH2_CACHE_SETS; set++)
                ASSERT_EQ(b.m->sh2[sh2].onchip.cache.valid[set], 0) << k.what << ": SH-2 " << sh2 << " set " << set;
        for (const cached_line_t &l : LINES)
            EXPECT_EQ(cached_read(b.m.get(), l.sh2, l.address), l.new_value) << k.what << ": SH-2 " << l.sh2;
    }
}

TEST(MachineStateCache, ADamagedTagChunkIsRefused)
{
    booted a(drawing_cart());
    machine_frame(a.m.get(), 0);
    hold_stale_lines(a.m.get());
    for (const chunk_t &c : save_chunks(a.m.get())) {
        if (c.id != MACHINE_STATE_MSH2_TAGS_CHUNK && c.id != MACHINE_STATE_SSH2_TAGS_CHUNK)
            continue;
        std::vector<uint8_t> bytes = c.bytes;
        EXPECT_EQ(0, machine_state_load_chunk(a.m.get(), c.id, bytes.data(), (uint32_t)bytes.size() - 4)) << c.id;
        bytes[0] |= 0x80;   // a bit outside tag, LRU and V
        EXPECT_EQ(0, machine_state_load_chunk(a.m.get(), c.id, bytes.data(), (uint32_t)bytes.size())) << c.id;
    }
}

} // namespace
