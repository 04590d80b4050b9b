// Storage of the machine's observation hook pointers; the firing points are in
// the bus and picture modules.
#include "core/hooks.h"

void (*zelk_comm_write_hook)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
void (*zelk_dreq_write_hook)(uint32_t, uint32_t, uint32_t);
void (*zelk_sh2_access_hook)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
void (*zelk_32x_layer_hook)(int32_t, int32_t, int32_t, int32_t);
