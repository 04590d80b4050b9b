// The SH-2 against the outside single-instruction vectors: each file holds 100
// cases of one encoding. A case runs four instructions (NOP, the instruction,
// ADD R1,R1 in what may be its delay slot, NOP) through a flat test bus whose
// memory is the case's program and its one data value, then compares every
// register, SR under the SH-2's mask, every fetch address and the data access
// (address, and value for a write).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chip_support/vector_files.h"
#include "console/sh2/sh2.h"

namespace {

using nlohmann::json;

enum access_kind { KIND_FETCH, KIND_READ, KIND_WRITE };

struct vec_access {
    int kind;
    uint32_t address;
    uint32_t value;
};

// The case's world: five program words and the expected access sequence, which
// also decides whether a read is a fetch (program words) or the data read.
struct vec_bus {
    uint32_t pc0;
    uint32_t opcodes[5];
    std::vector<vec_access> expected;
    std::vector<vec_access> seen;
};

uint32_t vec_read(void *user, uint32_t address, int size)
{
    vec_bus *b = (vec_bus *)user;
    size_t k = b->seen.size();
    uint32_t value;
    int kind = KIND_FETCH;
    if (k < b->expected.size() && b->expected[k].kind == KIND_READ) {
        kind = KIND_READ;
        uint32_t mask = size == 4 ? 0xFFFFFFFFu : size == 2 ? 0xFFFFu : 0xFFu;
        value = b->expected[k].value & mask;
    } else {
        uint32_t offset = address - b->pc0;
        value = (offset < 8 && !(offset & 1)) ? b->opcodes[offset / 2] : b->opcodes[4];
    }
    b->seen.push_back({kind, address, value});
    return value;
}
uint32_t vec_read8(void *u, uint32_t a, int32_t *) { return vec_read(u, a, 1); }
uint32_t vec_read16(void *u, uint32_t a, int32_t *) { return vec_read(u, a, 2); }
uint32_t vec_read32(void *u, uint32_t a, int32_t *) { return vec_read(u, a, 4); }
void vec_write(void *user, uint32_t address, uint32_t value, int32_t *)
{
    ((vec_bus *)user)->seen.push_back({KIND_WRITE, address, value});
}

const sh2_bus_t VEC_BUS = {nullptr, vec_read8, vec_read16, vec_read32, vec_write, vec_write, vec_write, nullptr};

// The encodings that store SR: the SH-4 source keeps bits the SH-2 lacks, which
// read 0 on the SH-2.
bool stores_sr_to_register(const std::string &file) { return file.rfind("0000nnnn00000010", 0) == 0; }
bool stores_sr_to_memory(const std::string &file) { return file.rfind("0100nnnn00000011", 0) == 0; }

void load_state(sh2_t *s, const json &st)
{
    for (int i = 0; i < 16; i++)
        s->r[i] = st["R"][i].get<uint32_t>();
    s->pc = st["PC"].get<uint32_t>();
    s->gbr = st["GBR"].get<uint32_t>();
    s->sr = st["SR"].get<uint32_t>() & SH2_SR_MASK;
    s->vbr = st["VBR"].get<uint32_t>();
    s->mach = st["MACH"].get<uint32_t>();
    s->macl = st["MACL"].get<uint32_t>();
    s->pr = st["PR"].get<uint32_t>();
}

std::vector<vec_access> expected_accesses(const json &cycles, bool sr_write)
{
    std::vector<vec_access> out;
    for (const json &c : cycles) {
        int actions = c["actions"].get<int>();
        if (actions & 4)
            out.push_back({KIND_FETCH, c["fetch_addr"].get<uint32_t>(), 0});
        if (actions & 1)
            out.push_back({KIND_READ, c["read_addr"].get<uint32_t>(), c["read_val"].get<uint32_t>()});
        if (actions & 2) {
            uint32_t v = c["write_val"].get<uint32_t>();
            out.push_back({KIND_WRITE, c["write_addr"].get<uint32_t>(), sr_write ? v & SH2_SR_MASK : v});
        }
    }
    return out;
}

std::string hex(uint32_t v)
{
    std::ostringstream o;
    o << "0x" << std::hex << v;
    return o.str();
}

// Compares one case; returns "" when it matches, else what differs.
std::string run_case(sh2_t *s, vec_bus *bus, const sh2_bus_t *b, const json &c, const std::string &file)
{
    bus->expected = expected_accesses(c["cycles"], stores_sr_to_memory(file));
    bus->seen.clear();
    bus->pc0 = c["initial"]["PC"].get<uint32_t>();
    for (int i = 0; i < 5; i++)
        bus->opcodes[i] = c["opcodes"][i].get<uint32_t>();
    sh2_reset(s, 0, b);
    s->address_errors = 0;
    bus->seen.clear();
    load_state(s, c["initial"]);
    for (int done = 0; done < 4;)
        done += sh2_step(s);

    std::string diff;
    const json &f = c["final"];
    uint32_t op = bus->opcodes[1];
    for (int i = 0; i < 16; i++) {
        uint32_t want = f["R"][i].get<uint32_t>();
        // R1 is doubled afterwards by the ADD R1,R1 of the program.
        if (stores_sr_to_register(file) && (uint32_t)i == ((op >> 8) & 15))
            want &= i == 1 ? SH2_SR_MASK << 1 : SH2_SR_MASK;
        if (s->r[i] != want)
            diff += " R" + std::to_string(i) + "=" + hex(s->r[i]) + " want " + hex(want);
    }
    struct { const char *name; uint32_t got, want; } regs[] = {
        {"PC", s->pc, f["PC"].get<uint32_t>()},
        {"GBR", s->gbr, f["GBR"].get<uint32_t>()},
        {"SR", s->sr, f["SR"].get<uint32_t>() & SH2_SR_MASK},
        {"VBR", s->vbr, f["VBR"].get<uint32_t>()},
        {"MACH", s->mach, f["MACH"].get<uint32_t>()},
        {"MACL", s->macl, f["MACL"].get<uint32_t>()},
        {"PR", s->pr, f["PR"].get<uint32_t>()},
    };
    for (const auto &r : regs)
        if (r.got != r.want)
            diff += std::string(" ") + r.name + "=" + hex(r.got) + " want " + hex(r.want);
    if (bus->seen.size() != bus->expected.size())
        diff += " accesses " + std::to_string(bus->seen.size()) + " want " + std::to_string(bus->expected.size());
    for (size_t i = 0; i < bus->seen.size() && i < bus->expected.size(); i++) {
        const vec_access &g = bus->seen[i], &w = bus->expected[i];
        bool same = g.kind == w.kind && g.address == w.address && (g.kind != KIND_WRITE || g.value == w.value);
        if (!same)
            diff += " access " + std::to_string(i) + " kind " + std::to_string(g.kind) + " " + hex(g.address) +
                    "=" + hex(g.value) + " want kind " + std::to_string(w.kind) + " " + hex(w.address) + "=" +
                    hex(w.value);
    }
    return diff;
}

class Sh2Vectors : public testing::TestWithParam<std::string> {};

TEST_P(Sh2Vectors, EveryCaseMatches)
{
    std::string text;
    ASSERT_TRUE(vector_read("sh2", GetParam(), &text)) << GetParam();
    json cases = json::parse(text);
    auto bus = std::make_unique<vec_bus>();
    auto s = std::make_unique<sh2_t>();
    s->flat = 1;
    s->access_hook = nullptr;
    sh2_bus_t b = VEC_BUS;
    b.user = bus.get();
    int failures = 0;
    std::string first;
    for (const json &c : cases) {
        std::string d = run_case(s.get(), bus.get(), &b, c, GetParam());
        if (!d.empty() && failures++ < 3)
            first += "\n  op " + hex(bus->opcodes[1]) + ":" + d;
    }
    EXPECT_EQ(failures, 0) << GetParam() << first;
    EXPECT_EQ(cases.size(), 100u);
}

std::vector<std::string> sh2_files() { return vector_files("sh2"); }

INSTANTIATE_TEST_SUITE_P(Files, Sh2Vectors, testing::ValuesIn(sh2_files()),
                         [](const testing::TestParamInfo<std::string> &i) { return vector_test_name(i.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Sh2Vectors);

TEST(Sh2VectorFolder, Present)
{
    if (sh2_files().empty())
        GTEST_SKIP() << "SH-2 vectors not found in " << vector_folder() << "/sh2: skipped";
    EXPECT_EQ(sh2_files().size(), 135u);
}

} // namespace
