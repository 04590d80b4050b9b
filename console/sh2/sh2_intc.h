// The SH7604's interrupt controller: NMI, the external IRL request the
// machine raises (auto-vectored or with its own vector, by ICR.VECMD), and the
// on-chip sources, each with a priority from IPRA/IPRB and a vector from the
// vector registers. It chooses the one request the processor sees.
//
// Registers it owns (offsets from FFFFFE00, 16 bit):
//   60 IPRB  15-12 SCI, 11-8 FRT        62 VCRA  14-8 SCI ERI, 6-0 SCI RXI
//   64 VCRB  14-8 SCI TXI, 6-0 SCI TEI  66 VCRC  14-8 FRT ICI, 6-0 FRT OCI
//   68 VCRD  14-8 FRT OVI               E0 ICR   15 NMIL, 8 NMIE, 0 VECMD
//   E2 IPRA  15-12 DIVU, 11-8 DMAC, 7-4 WDT and BSC
//   E4 VCRWDT 14-8 WDT ITI, 6-0 BSC CMI
//
// Equal priorities are settled by the chip's fixed order: NMI, IRL, then the
// on-chip sources in the order of sh2_intc_source below (DIVU first, FRT OVI
// last). Example: IPRA = 0x0550 (DMAC 5, WDT 5) with DMA channel 1's end and
// the WDT interval both pending gives DMA channel 1 at level 5.
#pragma once
#include <cstdint>

enum sh2_intc_source {
    SH2_INT_DIVU, SH2_INT_DMA0, SH2_INT_DMA1, SH2_INT_WDT_ITI, SH2_INT_BSC_CMI,
    SH2_INT_SCI_ERI, SH2_INT_SCI_RXI, SH2_INT_SCI_TXI, SH2_INT_SCI_TEI,
    SH2_INT_FRT_ICI, SH2_INT_FRT_OCI, SH2_INT_FRT_OVI, SH2_INT_SOURCES
};

// Register offsets from FFFFFE00 (16 bit each).
constexpr uint32_t SH2_IPRB = 0x60, SH2_VCRA = 0x62, SH2_VCRB = 0x64, SH2_VCRC = 0x66, SH2_VCRD = 0x68;
constexpr uint32_t SH2_ICR = 0xE0, SH2_IPRA = 0xE2, SH2_VCRWDT = 0xE4;
constexpr int SH2_NMI_LEVEL = 16;
constexpr uint32_t SH2_NMI_VECTOR = 11;
constexpr uint32_t SH2_AUTO_VECTOR_BASE = 64;
constexpr uint16_t SH2_ICR_VECMD = 0x0001;
constexpr uint16_t SH2_ICR_NMIE = 0x0100;

struct sh2_intc_t {
    uint16_t icr, ipra, iprb, vcra, vcrb, vcrc, vcrd, vcrwdt;
    int irl_level;        // the machine's external request, 0 none
    int irl_vector;       // the vector it gives when VECMD = 1
    int nmi_pending;      // an NMI edge not yet taken
};

// The on-chip requests as the modules report them: which sources are active,
// and the vectors the modules hold themselves (DIVU, DMA channels).
struct sh2_intc_requests_t {
    uint32_t active;                       // bit s: source s requests
    uint8_t vector[SH2_INT_SOURCES];       // filled by sh2_intc_choose from INTC's registers where INTC owns them
};

void sh2_intc_reset(sh2_intc_t *c);
// Priority of an on-chip source from IPRA/IPRB (0 means masked for good).
int sh2_intc_source_level(const sh2_intc_t *c, int source);
// The request the processor sees: level (0 none) and *vector.
int sh2_intc_choose(const sh2_intc_t *c, sh2_intc_requests_t *requests, uint32_t *vector);
uint32_t sh2_intc_read16(const sh2_intc_t *c, uint32_t offset);
void sh2_intc_write16(sh2_intc_t *c, uint32_t offset, uint32_t value);
