// Neutral stand-ins for the services the frame step calls whose modules are not part of this build
// yet: the feedback replay and the mixer jobs. Each is weak, so the real one replaces it once linked.
#include "host/sim_step.h"
#include "sound/mixer.h"

__attribute__((weak)) int genesis_replay_begin(SimInput*) { return 1; }
__attribute__((weak)) void genesis_replay_checkpoint() {}

__attribute__((weak)) bool s_filter_bypass = false;
__attribute__((weak)) bool s_filter_started = false;
__attribute__((weak)) uint32_t s_fm_filter_span = 266;
__attribute__((weak)) uint32_t s_psg_filter_span = 1118;
__attribute__((weak)) uint32_t s_fm_filter_mix = 0;
__attribute__((weak)) uint32_t s_psg_filter_mix = 0;

// Without chips a block produces no samples.
__attribute__((weak)) uint64_t mixer_main_job(MixerJob* fm, MixerJob* psg) {
    fm->produced = 0;
    psg->produced = 0;
    return 0;
}
__attribute__((weak)) void mixer_shadow_job(MixerJob*) {}
__attribute__((weak)) void fm_shadow_verify_and_substitute(int16_t*, uint64_t) {}
__attribute__((weak)) void filter_present(int16_t*, const int16_t*, uint64_t, uint32_t, int) {}
