// The audio device step of the host set-up: the device with its bridge, the master volume and
// the rule for measurement runs that get no sound.
#pragma once
#include "host/run_options.h"
#include "settings/app_config.h"

int audio_setup_device(const AppConfig& cfg, const RunOptions& opts); // 0, or 2 for a measurement run without sound
