/*
 * Opens the audio device, then sets the mixer volume; a failed open stops only measurement runs,
 * others go on.
 */
#include "host/audio_setup.h"

#include <cstdio>

#include "sound/audio_device.h"
#include "sound/audio_flush.h"

int audio_setup_device(const AppConfig& cfg, const RunOptions& opts) {
    if (!audio_device_open(cfg.frequency) && opts.measurement) {
        std::fputs("--measure-runtime requires a working audio device/mixer\n", stderr);
        return 2;
    }
    audio_mixer_set_master_volume(cfg.volume);
    return 0;
}
