// The processor's packed context in a state file (the "MSH2"/"SSH2" chunks,
// 160 bytes). Little-endian; the on-chip modules pack their own chunks.
//
//   offset  size  field
//     0      64   R0-R15
//    64       4   PC (the next instruction)     68  PR     72  GBR    76  VBR
//    80       4   MACH                           84  MACL   88  SR (only bits 0x3F3)
//    92       4   the delayed-branch target (unused between instructions; kept for completeness)
//    96       1   sleeping (after SLEEP)         97  interrupt hold   98  address error pending
//    99       1   layout number (1)
//   100       8   cycles run since reset
//   108      52   zero
//
// Example: a processor with PC 0x06000140 and SR 0x0F1 packs 40 01 00 06 at 64
// and F1 00 00 00 at 88.
#pragma once
#include <cstdint>

struct sh2_t;

constexpr int SH2_STATE_BYTES = 160;

void sh2_state_pack(const sh2_t *s, uint8_t out[SH2_STATE_BYTES]);
// Fails (0, nothing changed) on another layout number or flag bytes other than 0 or 1.
int sh2_state_unpack(sh2_t *s, const uint8_t in[SH2_STATE_BYTES]);
