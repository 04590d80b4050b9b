// The Mega Drive side of the Z80: the address decoding of z80_md_bus.h, the
// bus request and reset lines, and the run slice that honours them.
#include "console/z80/z80_md_bus.h"

#include <cstring>

namespace {

// RAM fills 0x0000-0x3FFF; masking with z80_md_ram_size - 1 mirrors 0x2000-0x3FFF onto it, e.g.
// 0x2005 reads byte 0x0005.
constexpr uint16_t ram_end = 0x4000;        // RAM and its repeat
constexpr uint16_t ym_end = 0x6000;
constexpr uint16_t bank_end = 0x6100;
constexpr uint16_t vdp_start = 0x7F00;
constexpr uint16_t vdp_end = 0x7F20;
constexpr uint16_t window_start = 0x8000;
constexpr uint32_t vdp_base = 0xC00000;     // the VDP in the 68000's map
constexpr uint16_t psg_first = 0x7F11, psg_last = 0x7F17;
constexpr uint16_t bank_mask = 0x1FF;
constexpr uint8_t open_bus = 0xFF;
constexpr uint8_t vint_data = 0xFF;         // RST 38h

uint32_t window_address(const z80_md *md, uint16_t address)
{
    // The nine bank bits become 68000 address bits 15-23, e.g. bank 0x015 with 0x8123 gives
    // 0x0A8123.
    return ((uint32_t)md->bank << 15) | (address & 0x7FFFu);
}

// RAM, YM2612, bank register and VDP: what both processors reach below 0x8000.
uint8_t low_read(z80_md *md, uint16_t address)
{
    if (address < ram_end)
        return md->ram[address & (z80_md_ram_size - 1)];
    if (address < ym_end)
        return md->links.ym_read(md->links.machine, address & 3);
    if (address >= vdp_start && address < vdp_end)
        return md->links.m68k_read(md->links.machine, vdp_base | (address & 0x1F));
    return open_bus;
}

void low_write(z80_md *md, uint16_t address, uint8_t value)
{
    if (address < ram_end) {
        md->ram[address & (z80_md_ram_size - 1)] = value;
    } else if (address < ym_end) {
        md->links.ym_write(md->links.machine, address & 3, value);
    } else if (address < bank_end) {
        // Each write shifts the register right and puts bit 0 of the value at bit 8, e.g. bank 0
        // written with 1 becomes 0x100; the mask keeps nine bits.
        md->bank = (uint16_t)(((md->bank >> 1) | ((value & 1) << 8)) & bank_mask);
    } else if (address >= psg_first && address <= psg_last && (address & 1)) {
        md->links.psg_write(md->links.machine, value);
    } else if (address >= vdp_start && address < vdp_end) {
        md->links.m68k_write(md->links.machine, vdp_base | (address & 0x1F), value);
    }
}

uint8_t z80_side_read(void *user, uint16_t address)
{
    auto *md = static_cast<z80_md *>(user);
    if (address < window_start)
        return low_read(md, address);
    md->window_accesses++;
    // z80_step adds bus_wait to the instruction's T-states and then clears it, so each window
    // access lengthens the current instruction by z80_md_window_wait.
    md->cpu.bus_wait += z80_md_window_wait;
    return md->links.m68k_read(md->links.machine, window_address(md, address));
}

void z80_side_write(void *user, uint16_t address, uint8_t value)
{
    auto *md = static_cast<z80_md *>(user);
    if (address < window_start) {
        low_write(md, address, value);
        return;
    }
    md->window_accesses++;
    md->cpu.bus_wait += z80_md_window_wait;
    md->links.m68k_write(md->links.machine, window_address(md, address), value);
}

uint8_t unconnected_in(void *, uint16_t) { return open_bus; }
void unconnected_out(void *, uint16_t, uint8_t) {}

bool z80_stopped(const z80_md *md) { return md->bus_requested || md->reset_held; }

}  // namespace

void z80_md_init(z80_md *md, const z80_md_links *links)
{
    std::memset(md->ram, 0, sizeof md->ram);
    // Zeroing the whole z80 also clears int_line, int_data and cycles, which z80_reset leaves
    // alone; the bus must be set after this, or it would be wiped.
    md->cpu = z80{};
    md->cpu.bus = {md, z80_side_read, z80_side_write, unconnected_in, unconnected_out};
    z80_reset(&md->cpu);
    md->links = *links;
    md->bank = 0;
    md->bus_requested = 0;
    md->reset_held = 1;
    md->window_accesses = 0;
}

int32_t z80_md_run(z80_md *md, int32_t budget)
{
    if (budget <= 0)
        return 0;
    if (z80_stopped(md)) {
        // A stopped Z80 still lets the budget pass in cycles, so its count keeps pace with the
        // machine.
        md->cpu.cycles += (uint64_t)budget;
        return budget;
    }
    return z80_run(&md->cpu, budget);
}

void z80_md_bus_request(z80_md *md, int request) { md->bus_requested = request ? 1 : 0; }

int z80_md_bus_granted(const z80_md *md) { return md->bus_requested; }

void z80_md_reset_line(z80_md *md, int held)
{
    // Only the change from released to held resets the Z80 and YM2612; holding it again while
    // already held does nothing.
    if (held && !md->reset_held) {
        z80_reset(&md->cpu);
        if (md->links.ym_reset)
            md->links.ym_reset(md->links.machine);
    }
    md->reset_held = held ? 1 : 0;
}

void z80_md_vint(z80_md *md, int asserted) { z80_set_int(&md->cpu, asserted, vint_data); }

uint8_t z80_md_m68k_read(z80_md *md, uint16_t offset)
{
    // The 68000 reaches Z80 space only while the Z80 is stopped, and never through the window.
    if (!z80_stopped(md) || offset >= window_start)
        return open_bus;
    return low_read(md, offset);
}

void z80_md_m68k_write(z80_md *md, uint16_t offset, uint8_t value)
{
    if (z80_stopped(md) && offset < window_start)
        low_write(md, offset, value);
}
