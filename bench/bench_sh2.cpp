// Speed of the SH-2 interpreter: two processors (as the 32X runs them, each in
// turn for a slice of cycles) running a mixed loop from cached SDRAM: a load
// and a store, ALU and shift work, MAC.W, DIV0U with three DIV1 steps, and a
// BF/S with a delay slot, 16 instructions a turn. Once with the access hook's
// handler installed (returning at once) and once without. The goal is at
// least 100 million instructions a second for both together ("instructions").
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "console/sh2/sh2.h"

namespace {

constexpr uint32_t SDRAM_BASE = 0x06000000;
constexpr uint32_t SDRAM_MASK = 0x3FFFF;
constexpr int32_t SDRAM_READ_WAIT = 11; // 12-cycle reads (burst line fills cost the same per access here)
constexpr int32_t SDRAM_WRITE_WAIT = 1;
constexpr uint32_t CODE = SDRAM_BASE + 0x100;
constexpr uint32_t CCR = 0xFFFFFE92;
constexpr uint32_t CCR_CE = 1;
constexpr int32_t SLICE = 2000; // cycles each processor runs before the other
constexpr uint32_t INSTRUCTIONS_PER_TURN = 16;

struct bench_sdram {
    uint8_t bytes[SDRAM_MASK + 1];
};

uint32_t rd(void *u, uint32_t a, int size, int32_t *cycles)
{
    const uint8_t *m = ((bench_sdram *)u)->bytes;
    uint32_t v = 0;
    for (int i = 0; i < size; i++)
        v = (v << 8) | m[(a + (uint32_t)i) & SDRAM_MASK];
    *cycles += SDRAM_READ_WAIT;
    return v;
}
void wr(void *u, uint32_t a, uint32_t v, int size, int32_t *cycles)
{
    uint8_t *m = ((bench_sdram *)u)->bytes;
    for (int i = 0; i < size; i++)
        m[(a + (uint32_t)i) & SDRAM_MASK] = (uint8_t)(v >> (8 * (size - 1 - i)));
    *cycles += SDRAM_WRITE_WAIT;
}
uint32_t rd8(void *u, uint32_t a, int32_t *c) { return rd(u, a, 1, c); }
uint32_t rd16(void *u, uint32_t a, int32_t *c) { return rd(u, a, 2, c); }
uint32_t rd32(void *u, uint32_t a, int32_t *c) { return rd(u, a, 4, c); }
void wr8(void *u, uint32_t a, uint32_t v, int32_t *c) { wr(u, a, v, 1, c); }
void wr16(void *u, uint32_t a, uint32_t v, int32_t *c) { wr(u, a, v, 2, c); }
void wr32(void *u, uint32_t a, uint32_t v, int32_t *c) { wr(u, a, v, 4, c); }

// loop: MOV R8,R6; MOV R9,R7; MOV.L @R1,R2; ADD R2,R5; MOV.L R5,@(4,R1);
//       MAC.W @R7+,@R6+; DIV0U; DIV1 R10,R11 (x3); XOR R2,R5; SHLL R5;
//       ADD #1,R3; DT R12; BF/S loop; ADD #1,R13 (slot)
const uint16_t LOOP[] = {0x6683, 0x6793, 0x6212, 0x352C, 0x1151, 0x467F, 0x0019, 0x3BA4,
                         0x3BA4, 0x3BA4, 0x252A, 0x4500, 0x7301, 0x4C10, 0x8FF0, 0x7D01};

void put16(bench_sdram *m, uint32_t a, uint32_t v)
{
    m->bytes[a & SDRAM_MASK] = (uint8_t)(v >> 8);
    m->bytes[(a + 1) & SDRAM_MASK] = (uint8_t)v;
}
void put32(bench_sdram *m, uint32_t a, uint32_t v)
{
    put16(m, a, v >> 16);
    put16(m, a + 2, v);
}

void ignore_access(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
const sh2_access_fn bench_hook = ignore_access;

struct bench_machine {
    bench_sdram sdram;
    sh2_t cpu[2];
};

void bench_setup(bench_machine *b, int hooked)
{
    std::memset(b->sdram.bytes, 0, sizeof b->sdram.bytes);
    put32(&b->sdram, 0, CODE);
    put32(&b->sdram, 4, SDRAM_BASE + 0x3F000);
    for (uint32_t i = 0; i < sizeof LOOP / sizeof LOOP[0]; i++)
        put16(&b->sdram, CODE + 2 * i, LOOP[i]);
    sh2_bus_t bus = {&b->sdram, rd8, rd16, rd32, wr8, wr16, wr32, nullptr};
    for (int id = 0; id < 2; id++) {
        sh2_t *s = &b->cpu[id];
        std::memset((void *)s, 0, sizeof *s);
        s->access_hook = hooked ? &bench_hook : nullptr;
        sh2_reset(s, id, &bus);
        sh2_onchip_write(&s->onchip, CCR, CCR_CE, 1);
        s->r[1] = SDRAM_BASE + 0x2000 + 0x100 * (uint32_t)id; // each its own data
        s->r[8] = SDRAM_BASE + 0x3040; // a cache set of its own
        s->r[9] = SDRAM_BASE + 0x3050;
        s->r[10] = 0x00012345;
        s->r[11] = 0x00ABCDEF;
        s->r[12] = 0x7FFFFFFF;
    }
}

void BM_Sh2TwoProcessors(benchmark::State &state)
{
    auto b = std::make_unique<bench_machine>();
    bench_setup(b.get(), (int)state.range(0));
    uint64_t turns = 0;
    for (auto _ : state) {
        for (int id = 0; id < 2; id++) {
            uint32_t before = b->cpu[id].r[3];
            sh2_run(&b->cpu[id], SLICE);
            turns += b->cpu[id].r[3] - before;
        }
    }
    state.counters["instructions"] =
        benchmark::Counter((double)(turns * INSTRUCTIONS_PER_TURN), benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) ? "access hook installed" : "no access hook");
}

} // namespace

BENCHMARK(BM_Sh2TwoProcessors)->Arg(0)->Arg(1);
