// The emulator's machine as the state file takes it (state_image.h): the
// chunks machine_state writes, in its order and at its lengths, held in a
// staging image. The chunk list is learnt once from the machine itself, so a
// chip whose packed size changes needs nothing here.
//
// A load is applied to a copy of the machine first: only when every chunk is
// accepted by its owner does the copy replace the running machine, so a file
// whose contents a chip refuses changes nothing. The copy is taken from the
// running machine, so what a file leaves out keeps its running value, but
// for what the machine starts afresh without its chunk (machine_state.h).
#include "core/emulator.h"
#include "core/emulator_state.h"

#include "console/machine/machine_state.h"
#include "core/core.h"
#include "core/plat_memory.h"

#include <cstring>

static constexpr uint32_t IMAGE_LIMIT = 0x100000;   // all chunks together (about 0.8 MB today)
static constexpr uint32_t EMULATOR_CONTEXT_FORMAT = 2;

static state_chunk_t chunks[STATE_IMAGE_CHUNK_LIMIT];
static uint32_t offsets[STATE_IMAGE_CHUNK_LIMIT];
static int chunk_total;
static uint8_t image[IMAGE_LIMIT];
static uint8_t scratch[MACHINE_STATE_CHUNK_LIMIT];
static machine_t *shadow;            // the copy a load is tried on (taken on the first load)
static int writer_at;                // next chunk the pack expects

// Learns the list from the first save: ids, lengths and places in the image.
static int learn_chunk(void *, int id, const uint8_t *, uint32_t size)
{
    const uint32_t at = chunk_total ? offsets[chunk_total - 1] + chunks[chunk_total - 1].length : 0;
    if (chunk_total == STATE_IMAGE_CHUNK_LIMIT || size > IMAGE_LIMIT - at)
        return 0;
    chunks[chunk_total] = {(uint8_t)id, size, state_chunk_variable(id)};
    offsets[chunk_total] = at;
    chunk_total++;
    return 1;
}

static int copy_chunk(void *, int id, const uint8_t *data, uint32_t size)
{
    if (writer_at >= chunk_total || chunks[writer_at].id != id || chunks[writer_at].length != size)
        return 0;
    std::memcpy(image + offsets[writer_at], data, size);
    writer_at++;
    return 1;
}

int emulator_state_prepare(void)
{
    if (chunk_total)
        return 1;
    if (machine_state_save(emulator, learn_chunk, nullptr, scratch))
        return 1;
    chunk_total = 0;
    lprintf("core: the machine's state does not fit the state image\n");
    return 0;
}

static int count(void) { return chunk_total; }
static const state_chunk_t *chunk(int k) { return &chunks[k]; }
static uint8_t *data(int k) { return image + offsets[k]; }

static int pack(void)
{
    writer_at = 0;
    return chunk_total && machine_state_save(emulator, copy_chunk, nullptr, scratch) && writer_at == chunk_total;
}

static int unpack(const uint8_t seen[STATE_ID_COUNT])
{
    if (!shadow) {
        shadow = static_cast<machine_t *>(plat_mmap(sizeof(machine_t)));
        if (!shadow)
            return 0;
    }
    std::memcpy((void *)shadow, (const void *)emulator, sizeof(machine_t));
    for (int k = 0; k < chunk_total; k++) {
        // A chunk the file lacks keeps the running machine's value, which
        // the copy already holds; and the machine starts afresh what must
        // not outlive its own chunk (the pad devices, the cache tags).
        if (!seen[chunks[k].id])
            continue;
        if (!machine_state_load_chunk(shadow, chunks[k].id, data(k), chunks[k].length))
            return 0;
    }
    if (!machine_state_consistent(shadow))
        return 0;
    // The copy's own pointers lead into the running machine, as the copy
    // was taken from it: copied back, they are right again.
    std::memcpy((void *)emulator, (const void *)shadow, sizeof(machine_t));
    machine_state_loaded(emulator);
    emulator_loaded();
    return 1;
}

static int frame(void) { return (int)(emulator->vdp.frame % 100000); }
static int line(void) { return emulator->vdp.row; }

const state_image_t emulator_state_image = {
    count, chunk, data, pack, unpack, EMULATOR_CONTEXT_FORMAT, frame, line,
};
