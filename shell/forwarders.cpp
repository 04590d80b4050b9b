// Hook forwarders of the scene capture; see forwarders.h.
#include "shell/forwarders.h"
#include "core/hooks.h"
#include "hle/capture.h"

void on_comm_write(uint32_t cpu, uint32_t, uint32_t offset, uint32_t value, uint32_t size)
{
    hle_on_comm_write(cpu, offset, value, size);
}

void on_dreq_write(uint32_t, uint32_t address, uint32_t)
{
    hle_on_dreq_write(address);
}

void forwarders_install(void)
{
    zelk_comm_write_hook = on_comm_write;
    zelk_dreq_write_hook = on_dreq_write;
}
