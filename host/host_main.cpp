// Program start-up: folders, command line, settings, the ROM and its identity, then the session.
#include <cstdio>
#include <string>
#include <vector>

#include "diagnostics/console_capture.h"
#include "diagnostics/crash_report.h"
#include "generated/game_identity.h"
#include "host/host_session.h"
#include "host/input_script.h"
#include "host/rom_choice.h"
#include "host/rom_image.h"
#include "host/run_options.h"
#include "host/stop_signals.h"
#include "mods/video_mods.h"
#include "mods/preloaded_catalog.h"
#include "persist/feedback_replay.h"
#include "settings/app_config.h"
#include "settings/host_paths.h"
#include "sound/audio_flush.h"

int host_main(int argc, char** argv) {
    console_capture_install();
    host_stop_signals_install();
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    if (!host_paths_init(argv0)) return 1;
    app_config_input_defaults();

    RunOptions& opts = g_run_options;
    if (int rc = run_options_parse(argc, argv, &opts)) return rc;
    s_psg_vol_div = opts.psg_vol_div;
    if (!opts.replay_diagnostic.empty() && g_data_dir.empty()) {
        std::fputs("Replay needs a separate application storage folder.\n", stderr);
        return 1;
    }

    app_config_defaults();
    app_config_load(g_settings_path.c_str());
    genesis_preloaded_mod_initialize(g_settings_path.c_str(), kGameShortId);

    std::string rom_path;
    if (int rc = host_choose_rom(opts, argv0, &rom_path); rc != kRomChosen) return rc;

    std::vector<uint8_t> image;
    if (!load_rom(rom_path.c_str(), &image)) return 1;
    if (!rom_identity_check(image, kGameTitle, kGameImageCrc32)) return 1;
    // Stored before anything that depends on it, the replay's mod choices included.
    rom_identity_store(kGameImageCrc32);

    if (!opts.replay_diagnostic.empty()) {
        const char* report = opts.replay_diagnostic.c_str();
        if (!genesis_replay_check_report(report, kGameImageCrc32, kGameImageBytes)) return kReplayUnreadableExit;
        if (!genesis_replay_mods(app_config_video_mods(nullptr, g_settings_path.c_str()), report)) {
            std::fprintf(stderr, "[feedback-replay] %s.mods.txt: cannot restore recorded mods\n", report);
            return kReplayUnreadableExit;
        }
    }
    input_script_reset();
    // A script that cannot be taken whole ends the run here, never a run without it.
    if (!opts.input_script.empty() && !input_script_load(opts.input_script.c_str())) return 2;
    crash_report_load_symbols(rom_path.c_str());
    return host_run_session(image, rom_path);
}
