// The bridge as a heap object behind plain null-safe functions.
#include <cstdlib>

#include "sound/vantor_audio.h"

// Ties a bridge's lifetime to one heap block: creation zeroes it and hands it to vab_init, and a
// failed init frees the block and returns null. The functions after destroy forward their
// arguments unchanged to the vab_ calls.
VabBridge* vantor_audio_create(const VabConfig* cfg) {
    if (!cfg || cfg->mode > 2) return nullptr;
    VabBridge* b = static_cast<VabBridge*>(std::calloc(1, sizeof(VabBridge)));
    if (!b) return nullptr;
    if (vab_init(b, cfg) != 0) {
        std::free(b);
        return nullptr;
    }
    return b;
}

void vantor_audio_destroy(VabBridge* b) {
    if (!b) return;
    // The table and ring go first, because their pointers live inside b.
    vab_free(b);
    std::free(b);
}

void vantor_audio_reset(VabBridge* b) {
    vab_reset(b);
}

void vantor_audio_push(VabBridge* b, const int16_t* frames, int n) {
    vab_push(b, frames, n);
}

void vantor_audio_pull(VabBridge* b, int16_t* out, int n) {
    vab_pull(b, out, n);
}

double vantor_audio_fill_ms(const VabBridge* b) {
    return vab_fill_ms(b);
}

void vantor_audio_stats(const VabBridge* b, VabStats* out) {
    vab_get_stats(b, out);
}
