// The Z80 against the outside single-instruction vectors: one test per opcode
// file (20 cases each). Every register is compared, F's bits 5 and 3, WZ
// (MEMPTR), R, the IFFs, IM, the EI mark, P and Q included, then every RAM
// byte the case lists, every port access (address, value, direction) and
// the T-state count (the length of the case's cycle list).
#include "chip_support/vector_files.h"
#include "console_z80/z80_test_bus.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

namespace {

using nlohmann::json;

constexpr int max_reported = 8;   // mismatches shown per file; the rest are counted

void load_state(z80 *c, z80_test_machine *m, const json &s)
{
    c->pc = s["pc"]; c->sp = s["sp"];
    c->a = s["a"]; c->f = s["f"];
    c->bc = (uint16_t)(((int)s["b"] << 8) | (int)s["c"]);
    c->de = (uint16_t)(((int)s["d"] << 8) | (int)s["e"]);
    c->hl = (uint16_t)(((int)s["h"] << 8) | (int)s["l"]);
    c->i = s["i"]; c->r = s["r"];
    c->ix = s["ix"]; c->iy = s["iy"];
    c->af2 = s["af_"]; c->bc2 = s["bc_"]; c->de2 = s["de_"]; c->hl2 = s["hl_"];
    c->wz = s["wz"]; c->im = s["im"];
    c->iff1 = s["iff1"]; c->iff2 = s["iff2"];
    c->ei_delay = s["ei"]; c->p = s["p"]; c->q = s["q"];
    for (const auto &cell : s["ram"])
        m->memory[(int)cell[0]] = (uint8_t)(int)cell[1];
}

struct field {
    const char *name;
    int value;
};

// The chip's registers in the vectors' names.
std::vector<field> registers_of(const z80 *c)
{
    return {{"pc", c->pc}, {"sp", c->sp}, {"a", c->a}, {"f", c->f},
            {"b", c->bc >> 8}, {"c", c->bc & 0xFF}, {"d", c->de >> 8}, {"e", c->de & 0xFF},
            {"h", c->hl >> 8}, {"l", c->hl & 0xFF}, {"i", c->i}, {"r", c->r},
            {"ix", c->ix}, {"iy", c->iy}, {"af_", c->af2}, {"bc_", c->bc2},
            {"de_", c->de2}, {"hl_", c->hl2}, {"wz", c->wz}, {"im", c->im},
            {"iff1", c->iff1}, {"iff2", c->iff2}, {"ei", c->ei_delay}, {"p", c->p}, {"q", c->q}};
}

// Runs one case; returns the differences as text (empty when it matches).
std::string run_case(const json &t, z80 *c, z80_test_machine *m)
{
    *c = z80{};
    z80_test_attach(c, m);
    load_state(c, m, t["initial"]);
    if (t.contains("ports"))
        for (const auto &p : t["ports"])
            if (p[2] == "r")
                m->inputs.push_back((uint8_t)(int)p[1]);
    int cycles = z80_step(c);

    std::ostringstream out;
    const json &fin = t["final"];
    for (const field &f : registers_of(c))
        if (f.value != (int)fin[f.name])
            out << " " << f.name << "=" << f.value << " want " << (int)fin[f.name];
    for (const auto &cell : fin["ram"])
        if (m->memory[(int)cell[0]] != (int)cell[1])
            out << " ram[" << (int)cell[0] << "]=" << (int)m->memory[(int)cell[0]] << " want " << (int)cell[1];
    std::vector<z80_test_port> want;
    if (t.contains("ports"))
        for (const auto &p : t["ports"])
            want.push_back({(uint16_t)(int)p[0], (uint8_t)(int)p[1], p[2] == "w"});
    bool ports_match = want.size() == m->port_log.size();
    for (size_t i = 0; ports_match && i < want.size(); i++)
        ports_match = want[i].port == m->port_log[i].port && want[i].value == m->port_log[i].value &&
                      want[i].write == m->port_log[i].write;
    if (!ports_match)
        out << " ports differ (" << m->port_log.size() << " accesses, want " << want.size() << ")";
    if (cycles != (int)t["cycles"].size())
        out << " cycles=" << cycles << " want " << t["cycles"].size();
    return out.str();
}

class Z80Vectors : public testing::TestWithParam<std::string> {};

TEST_P(Z80Vectors, File)
{
    std::string text;
    ASSERT_TRUE(vector_read("z80", GetParam(), &text)) << GetParam();
    json cases = json::parse(text);
    ASSERT_FALSE(cases.empty());
    static z80_test_machine machine;
    z80 cpu{};
    int failed = 0;
    for (const auto &t : cases) {
        std::string diff = run_case(t, &cpu, &machine);
        if (diff.empty())
            continue;
        if (++failed <= max_reported)
            ADD_FAILURE() << t["name"].get<std::string>() << ":" << diff;
    }
    EXPECT_EQ(failed, 0) << failed << " of " << cases.size() << " cases differ in " << GetParam();
}

std::string file_test_name(const testing::TestParamInfo<std::string> &info)
{
    return vector_test_name(info.param);
}

INSTANTIATE_TEST_SUITE_P(Z80, Z80Vectors, testing::ValuesIn(vector_files("z80")), file_test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Z80Vectors);

TEST(Z80VectorFolder, Present)
{
    if (vector_files("z80").empty())
        GTEST_SKIP() << "no Z80 vectors in " << vector_folder() << "/z80: vector tests skipped";
}

}  // namespace
