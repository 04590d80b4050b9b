// The 68000 against the outside single-instruction vectors: each case's state
// is loaded (registers, SR, the two prefetch words, the RAM it touches), one
// instruction runs with any exception it raises, and every register, SR, PC,
// the prefetch queue, every final RAM byte and the duration must match.
// Every case matches, TAS and TRAPV included (upstream could not verify those
// two against hardware; their recorded results are taken as they stand).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "chip_support/vector_files.h"
#include "console_m68k/m68k_test_bus.h"

using nlohmann::json;

namespace {

m68k_test_memory_t &memory()
{
    static m68k_test_memory_t m;
    return m;
}

const char *const dnames[8] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7"};
const char *const anames[7] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6"};

void load(m68k_cpu_t *c, const json &s)
{
    m68k_test_memory_t &m = memory();
    test_memory_clear(&m);
    m68k_bus_t bus = test_memory_bus(&m);
    std::memset(c, 0, sizeof *c);
    c->bus = bus;
    for (int i = 0; i < 8; i++)
        c->ctx.d[i] = s[dnames[i]].get<uint32_t>();
    for (int i = 0; i < 7; i++)
        c->ctx.a[i] = s[anames[i]].get<uint32_t>();
    c->sr = (uint16_t)s["sr"].get<uint32_t>();
    c->usp = s["usp"].get<uint32_t>();
    c->ssp = s["ssp"].get<uint32_t>();
    c->ctx.a[7] = (c->sr & 0x2000) ? c->ssp : c->usp;
    c->pc = s["pc"].get<uint32_t>();
    c->ir = (uint16_t)s["prefetch"][0].get<uint32_t>();
    c->irc = (uint16_t)s["prefetch"][1].get<uint32_t>();
    c->irq_vector = M68K_AUTOVECTOR;
    for (const auto &b : s["ram"])
        test_memory_set(&m, b[0].get<uint32_t>(), (uint8_t)b[1].get<uint32_t>());
}

// Differences between the processor and a final state, as text ("" if none).
std::string compare(const m68k_cpu_t *c, const json &f, int32_t cycles, int32_t length)
{
    std::string out;
    char buf[160];
    auto check = [&](const char *what, uint32_t got, uint32_t want) {
        if (got != want) {
            std::snprintf(buf, sizeof buf, " %s=%X(want %X)", what, got, want);
            out += buf;
        }
    };
    for (int i = 0; i < 8; i++)
        check(dnames[i], c->ctx.d[i], f[dnames[i]].get<uint32_t>());
    for (int i = 0; i < 7; i++)
        check(anames[i], c->ctx.a[i], f[anames[i]].get<uint32_t>());
    int super = (c->sr & 0x2000) != 0;
    check("usp", super ? c->usp : c->ctx.a[7], f["usp"].get<uint32_t>());
    check("ssp", super ? c->ctx.a[7] : c->ssp, f["ssp"].get<uint32_t>());
    check("sr", c->sr, f["sr"].get<uint32_t>());
    check("pc", c->pc, f["pc"].get<uint32_t>());
    check("ir", c->ir, f["prefetch"][0].get<uint32_t>());
    check("irc", c->irc, f["prefetch"][1].get<uint32_t>());
    for (const auto &b : f["ram"]) {
        uint32_t a = b[0].get<uint32_t>();
        uint32_t got = memory().bytes[a & 0xFFFFFF];
        if (got != b[1].get<uint32_t>()) {
            std::snprintf(buf, sizeof buf, " ram[%X]=%02X(want %02X)", a, got, b[1].get<uint32_t>());
            out += buf;
        }
    }
    check("cycles", (uint32_t)cycles, (uint32_t)length);
    return out;
}

class m68k_vectors : public testing::TestWithParam<std::string> {};

TEST_P(m68k_vectors, every_case_matches)
{
    std::string text;
    ASSERT_TRUE(vector_read("m68000", GetParam(), &text)) << GetParam();
    json cases = json::parse(text);
    ASSERT_FALSE(cases.empty());
    m68k_cpu_init_tables();
    int failed = 0;
    std::string report;
    for (const auto &k : cases) {
        m68k_cpu_t cpu;
        load(&cpu, k["initial"]);
        int32_t cycles = m68k_cpu_step(&cpu);
        std::string diff = compare(&cpu, k["final"], cycles, k["length"].get<int32_t>());
        if (diff.empty())
            continue;
        if (failed++ < 12)
            report += "\n  " + k["name"].get<std::string>() + ":" + diff;
    }
    EXPECT_EQ(failed, 0) << GetParam() << ": " << failed << " of " << cases.size() << " cases differ" << report;
}

std::vector<std::string> files()
{
    std::vector<std::string> f = vector_files("m68000");
    if (f.empty())
        std::printf("m68000 vectors not found in %s: vector tests skipped\n", vector_folder().c_str());
    return f;
}

INSTANTIATE_TEST_SUITE_P(files, m68k_vectors, testing::ValuesIn(files()),
                         [](const testing::TestParamInfo<std::string> &p) { return vector_test_name(p.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(m68k_vectors);

}  // namespace
