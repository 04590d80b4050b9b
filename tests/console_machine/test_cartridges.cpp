// The project's own test cartridges, built from source by the build, run on
// the machine: each reports pass words in SDRAM and the comm ports that the
// cartridge's table in cartridges/cartridges.h names. Skipped with one line
// when the cross tools were missing and nothing was built.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cartridges/cartridges.h"
#include "console/machine/machine.h"
#include "console/machine/machine_boot.h"
#include "console/machine/machine_frame.h"

namespace {

constexpr int CART_TEST_FRAMES = 10;   // every cartridge is done within a frame or two

std::vector<uint8_t> read_cartridge(const char *name)
{
    std::vector<uint8_t> rom;
#ifdef ZELK_CARTRIDGE_DIR
    const std::string path = std::string(CART_DIR) + "/" + name;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return rom;
    uint8_t chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
        rom.insert(rom.end(), chunk, chunk + got);
    fclose(f);
#else
    (void)name;
#endif
    return rom;
}

uint32_t sdram_long(const machine_t *m, uint32_t at)
{
    return (uint32_t)m->sdram[at] << 24 | (uint32_t)m->sdram[at + 1] << 16 | (uint32_t)m->sdram[at + 2] << 8 |
           m->sdram[at + 3];
}

uint32_t observed(const machine_t *m, const cart_expect_t &e)
{
    if (!e.is_port)
        return sdram_long(m, e.where);
    if (e.is_word)
        return m->x32.sys.comm[e.where];
    return (uint32_t)m->x32.sys.comm[e.where] << 16 | m->x32.sys.comm[e.where + 1];
}

class TestCartridge : public ::testing::TestWithParam<cart_case_t> {};

TEST_P(TestCartridge, ReportsItsPassWords)
{
    const cart_case_t &c = GetParam();
    const std::vector<uint8_t> rom = read_cartridge(c.name);
    if (rom.empty())
        GTEST_SKIP() << "test cartridge " << c.name << " not built (cross tools missing)";
    std::unique_ptr<machine_t> m(new machine_t);
    machine_init(m.get(), nullptr, nullptr);
    ASSERT_EQ(1, machine_load_rom(m.get(), rom.data(), (uint32_t)rom.size()));
    ASSERT_EQ(1, machine_boot(m.get()));
    for (int i = 0; i < CART_TEST_FRAMES; i++)
        machine_frame(m.get(), 0);
    EXPECT_EQ(0u, sdram_long(m.get(), CART_FAULT_AT)) << "an SH-2 took an unexpected exception";
    for (int i = 0; i < c.expect_count; i++)
        EXPECT_EQ(c.expect[i].value, observed(m.get(), c.expect[i]))
            << std::hex << (c.expect[i].is_port ? "port " : "SDRAM ") << c.expect[i].where;
}

INSTANTIATE_TEST_SUITE_P(Cartridges, TestCartridge, ::testing::ValuesIn(CART_CASES),
                         [](const ::testing::TestParamInfo<cart_case_t> &info) {
                             std::string n = info.param.name;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
