// Writes the harnesses' seed corpora, one folder per harness under the folder
// given, from valid inputs made the way the tests make them: saved states
// (plain and gzip), the settings file as the program writes it, cartridge
// images, scenes laid out with the scene kit (the block, the settings bytes
// and the model data as memory patches), the polygon records of a built
// scene, and command lines. Nothing binary is kept in the repository.
//
//   fuzz_seeds CORPUS_FOLDER
#include "fuzz_common.h"
#include "core/core.h"
#include "console/stand_in/stand_in.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/far_view.h"
#include "hle/options.h"
#include "hle/scene_block.h"
#include "shell/settings.h"
#include "support/rom_image.h"
#include "support/scene_kit.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <zlib.h>
#include <vector>

static std::string corpus;
static int seed_number = 0;

static void seed(const char *harness, const std::string &bytes)
{
    const std::string folder = corpus + "/" + harness;
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/seed-" + std::to_string(seed_number++);
    if (!fuzz_write_file(path, (const uint8_t *)bytes.data(), bytes.size()))
        abort();
}

static std::string file_bytes(const std::string &path)
{
    std::string out;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        abort();
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    fclose(f);
    return out;
}

// A saved state with every chunk cut to at most SHORT_CHUNK bytes: the
// loader takes a short chunk (it keeps the rest of that memory), so these
// few kilobytes reach every chunk's path where the whole file's 650 KB
// would make each run slow.
constexpr uint32_t SHORT_CHUNK = 256;

static std::string short_chunks(const std::string &state)
{
    std::string out = state.substr(0, 12);
    for (size_t at = 12; at + 5 <= state.size();) {
        const uint8_t *p = (const uint8_t *)state.data() + at;
        const uint32_t length = p[1] | (uint32_t)p[2] << 8 | (uint32_t)p[3] << 16 | (uint32_t)p[4] << 24;
        const uint32_t keep = length < SHORT_CHUNK ? length : SHORT_CHUNK;
        const uint8_t header[5] = {p[0], (uint8_t)keep, (uint8_t)(keep >> 8), 0, 0};
        out.append((const char *)header, 5);
        out.append(state, at + 5, keep);
        at += 5 + (size_t)length;
    }
    return out;
}

static std::string gzip_bytes(const std::string &bytes)
{
    const std::string path = fuzz_folder() + "/seed-short.gz";
    gzFile gz = gzopen(path.c_str(), "wb9");
    if (!gz || gzwrite(gz, bytes.data(), (unsigned)bytes.size()) != (int)bytes.size() || gzclose(gz) != Z_OK)
        abort();
    return file_bytes(path);
}

// States of the machine the image runs on, for that machine's harness.
static void state_seeds(const char *harness, int (*write_image)(const char *, uint32_t))
{
    const std::string folder = fuzz_folder();
    const std::string rom = folder + "/seed.32x";
    if (!write_image(rom.c_str(), 0x1000) || core_init(rom.c_str(), 48000) != 0)
        abort();
    core_run_frame(0);
    for (const char *name : {"seed.mds", "seed.gz"}) {
        const std::string path = folder + "/" + name;
        if (!core_save_state(path.c_str()))
            abort();
        seed(harness, std::string(1, name[5] == 'g' ? 1 : 0) + file_bytes(path));
    }
    const std::string cut = short_chunks(file_bytes(folder + "/seed.mds"));
    seed(harness, std::string(1, 0) + cut);
    seed(harness, std::string(1, 1) + gzip_bytes(cut));
    seed(harness, std::string(1, 0) + std::string("PicoSEXT\x91\x01\x00\x00", 12));
}

static void settings_seeds(void)
{
    settings_restore_defaults(settings, SETTINGS_COUNT);
    const std::string path = fuzz_folder() + "/seed.ini";
    settings_save(path.c_str(), SETTINGS_HEADER, settings, SETTINGS_COUNT);
    seed("settings", file_bytes(path));
    seed("settings", "\xEF\xBB\xBFview = 2\r\nsmooth=4 ; comment\nfar_tiles = -1\nhaze_end = 31\n");
}

static void cartridge_seeds(void)
{
    static uint8_t image[0x1000];
    rom_image_build_supported(image, sizeof image);
    seed("cartridge", std::string((const char *)image, sizeof image));
    rom_image_build(image, 0x200, 7);
    seed("cartridge", std::string((const char *)image, 0x200));
}

// The memory patches that turn the bare kit ROM into the scene's ROM.
static std::string rom_patches(const uint8_t *bare)
{
    std::string out;
    for (uint32_t at = 0; at < KIT_ROM_SIZE;) {
        if (machine.rom[at] == bare[at]) {
            at++;
            continue;
        }
        uint32_t length = 0;
        while (length < 255 && at + length < KIT_ROM_SIZE) length++;
        out += (char)0;
        out += (char)(at >> 16);
        out += (char)(at >> 8);
        out += (char)at;
        out += (char)length;
        out.append((const char *)machine.rom + at, length);
        at += length;
    }
    return out;
}

static hle_picture_t picture;

static void scene_seed(uint8_t switches, uint8_t far_tiles, const uint8_t *bare, int command)
{
    std::string bytes = {(char)switches, (char)far_tiles, (char)64};
    bytes.append((const char *)machine.sdram + KIT_SCENE_SDRAM, HLE_SCENE_BLOCK_BYTES);
    bytes += rom_patches(bare);
    seed("scene", bytes);
    // The same scene built gives the fill its polygon records.
    hle_scene_load(machine.sdram + KIT_SCENE_SDRAM);
    if (!hle_build(command, &picture))
        return;
    for (int i = 0; i < picture.polygon_count && i < 12; i++) {
        std::string fill((const char *)&picture.polygons[i], sizeof(hle_polygon_t));
        const int32_t lines[2] = {16, 207};
        fill.append((const char *)lines, sizeof lines);
        seed("fill", fill);
    }
}

static void scene_seeds(void)
{
    kit_reset();
    static uint8_t bare[KIT_ROM_SIZE];
    memcpy(bare, machine.rom, sizeof bare);
    // A race: a placed camera turned about all axes, opponents with parts,
    // props of one and two slots, a world object, the HUD's three elements.
    const uint32_t square = kit_square_model(0x40000, 0x1100);
    kit_camera_at(-8, 16, -48);
    kit_record(0, {2, -8, 16, -48, 120, -350, 60, 0, 0});
    kit_record(14, {1, 6, 3, 16, 140, 1500, -230, 0, square});
    kit_record(15, {1, 10, 4, -30, 700, 0, 0, 0, square});
    kit_record(59, {1, -5, 1, 12, 0, 2200, 0, 0x180, square});
    kit_record(60, {2, 3, 2, 24, 0, -1300, 0, 0, square});
    kit_record(61, {1, 20, 10, -5, 0, 0, 900, 0, square});
    kit_rom32(0x48000, kit_rom_address(0x40000));
    kit_record(75, {1, 2, -1, 28, 0, 0, 0, 0, kit_rom_address(0x48000)});
    kit_record(79, {1, 120, 80, -64, 0, 0, 0, 0, square});
    kit_record(80, {1, -100, 60, 0, 0, 0, 300, 0x100, square});
    kit_record(81, {1, 10, 20, 0x200, 200, 0, 0, 0, square});
    scene_seed(0, 12, bare, 2);
    // The far view on a straight track of one grid.
    kit_reset();
    kit_grid_clear(0x15E000);
    uint32_t tiles[3];
    for (int r = 15; r >= 2; r--) {
        const uint32_t t = kit_tile(0x15E000, r * 32 + 16, (uint16_t)(0x8000 + r * 0x100));
        if (r >= 13) tiles[15 - r] = t;
    }
    kit_tiles(tiles, 3);
    kit_camera_at(512, 0, 0);
    kit_record(1, {0, 512, 0, 0, 0, 0, 0, 0, 0});
    scene_seed(1 | 4, 16, bare, 2);
    scene_seed(1 | 2 | 4 | 8, 31, bare, 5);
}

// Arguments joined by zero bytes, as the harness splits them.
static std::string arguments(std::initializer_list<const char *> args)
{
    std::string out;
    for (const char *a : args) {
        if (!out.empty()) out += '\0';
        out += a;
    }
    return out;
}

static void command_line_seeds(void)
{
    seed("cmdline", arguments({"-d", "300", "-p", "0:S", "-p", "40:", "-p", "120:CR", "game.32x"}));
    seed("cmdline", arguments({"-v"}));
    seed("cmdline", arguments({"-g", "-l", "s.mds", "-o", "rec.txt", "-t", "3", "-r", "2", "-f", "-b", "game.32x"}));
    seed("cmdline", arguments({"game.32x", "-d", "5", "-p", "2147483647:UDLRBCASZYXM"}));
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 1;
    }
    corpus = argv[1];
    mkdir(corpus.c_str(), 0755);
    state_seeds("state_file", rom_image_write_supported);
    state_seeds("emulator_state", rom_image_write_emulated);
    settings_seeds();
    cartridge_seeds();
    scene_seeds();
    command_line_seeds();
    printf("%d seeds in %s\n", seed_number, corpus.c_str());
    return 0;
}
