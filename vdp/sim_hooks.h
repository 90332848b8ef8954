// What the sim step calls around one frame: the caller's raster set-up, row sink and closing check.
#pragma once
#include <cstdint>

#include "vdp/vdp_render.h"

struct SimHooks {
    void (*pre_raster)(void* user, const SimHooks* hooks, uint32_t pads); // before the frame; pads = p1 | p2 << 16
    GenesisArgbRowFn row_sink;              // null: the frame is not drawn
    void* sink_ctx;
    int (*post_drain)(void* user, const SimHooks* hooks);                 // after mixing; 0 stops the tick
    void* user;
    const GenesisRowProducer* producer;     // high-resolution row producer, or null
};
