// See state_load_check.h.
#include "state_load_check.h"
#include "fuzz_common.h"
#include "core/core.h"

#include <cstdlib>
#include <vector>

static constexpr uint32_t IMAGE_SIZE = 0x1000;

void state_load_start(int (*write_image)(const char *path, uint32_t size))
{
    const std::string rom = fuzz_folder() + "/game.32x";
    if (!write_image(rom.c_str(), IMAGE_SIZE) || core_init(rom.c_str(), 48000) != 0)
        abort();
    core_run_frame(0);
}

// Every chunk's data as the running machine would save it.
static void machine_image(const state_image_t *image, std::vector<uint8_t> &out)
{
    FUZZ_CHECK(image->pack() == 1);
    out.resize(0);
    for (int k = 0; k < image->chunk_count(); k++)
        out.insert(out.end(), image->data(k), image->data(k) + image->chunk(k)->length);
}

int state_load_check(const state_image_t *image, const uint8_t *data, size_t size)
{
    // The machine's image before this run: taken again only after a load
    // that succeeded (a failed load must leave the machine as it was, which
    // the check after every failure makes sure of).
    static std::vector<uint8_t> before, after;
    if (size < 1)
        return 0;
    static const std::string plain = fuzz_folder() + "/state.mds", gzip = fuzz_folder() + "/state.gz";
    const std::string &path = data[0] & 1 ? gzip : plain;
    if (!fuzz_write_file(path, data + 1, size - 1))
        return 0;
    if (before.empty())
        machine_image(image, before);
    if (core_load_state(path.c_str()) == 0) {
        machine_image(image, after);
        FUZZ_CHECK(before == after);
        return 0;
    }
    // A loaded machine runs a frame and saves again.
    core_run_frame(0);
    static const std::string saved = fuzz_folder() + "/saved.mds";
    FUZZ_CHECK(core_save_state(saved.c_str()) == 1);
    machine_image(image, before);
    return 0;
}
