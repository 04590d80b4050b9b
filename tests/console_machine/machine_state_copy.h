// A machine's state carried through machine_state_save into memory (the
// chunks in the order written) and loaded into another machine.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "console/machine/machine_state.h"

namespace machine_state_copy {

struct chunk_t { int id; std::vector<uint8_t> bytes; };

inline int collect_chunk(void *user, int id, const uint8_t *data, uint32_t size)
{
    ((std::vector<chunk_t> *)user)->push_back({id, std::vector<uint8_t>(data, data + size)});
    return 1;
}

inline std::vector<chunk_t> save_chunks(const machine_t *m)
{
    std::vector<chunk_t> chunks;
    std::vector<uint8_t> scratch(MACHINE_STATE_CHUNK_LIMIT);
    EXPECT_EQ(1, machine_state_save(m, collect_chunk, &chunks, scratch.data()));
    return chunks;
}

// Every chunk loaded (each must be taken), then the rebuild.
inline void load_chunks(machine_t *m, const std::vector<chunk_t> &chunks)
{
    for (const chunk_t &c : chunks)
        EXPECT_EQ(1, machine_state_load_chunk(m, c.id, c.bytes.data(), (uint32_t)c.bytes.size())) << c.id;
    machine_state_loaded(m);
}

} // namespace machine_state_copy
