// Hook forwarders of the scene capture and the HUD detection; see forwarders.h.
#include "shell/forwarders.h"
#include "core/hooks.h"
#include "hle/capture.h"
#include "picture/hud.h"

void on_comm_write(uint32_t cpu, uint32_t, uint32_t offset, uint32_t value, uint32_t size)
{
    hle_on_comm_write(cpu, offset, value, size);
}

void on_dreq_write(uint32_t, uint32_t address, uint32_t)
{
    hle_on_dreq_write(address);
}

// Every SH2 access goes to the HUD detection, which returns at once for what
// it ignores.
void on_sh2_access(uint32_t sh2, uint32_t, uint32_t address, uint32_t value, uint32_t size, uint32_t direction)
{
    hud_note_sh2_access(sh2, address, value, size, direction);
}

void forwarders_install(void)
{
    zelk_comm_write_hook = on_comm_write;
    zelk_dreq_write_hook = on_dreq_write;
    zelk_sh2_access_hook = on_sh2_access;
}
