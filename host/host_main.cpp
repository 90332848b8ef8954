// Program start-up: folders, command line, settings, the ROM and its identity, then the session.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "diagnostics/console_capture.h"
#include "diagnostics/crash_report.h"
#include "diagnostics/evidence.h"
#include "settings/game_identity.h"
#include "host/host_session.h"
#include "host/input_script.h"
#include "host/rom_choice.h"
#include "host/rom_image.h"
#include "host/run_options.h"
#include "host/display_loss.h"
#include "host/stop_signals.h"
#include "mods/replay_mods.h"
#include "mods/video_mods.h"
#include "mods/preloaded_catalog.h"
#include "files/atomic_file.h"
#include "persist/feedback_replay.h"
#include "settings/app_config.h"
#include "settings/host_paths.h"
#include "sound/audio_flush.h"

namespace {

constexpr int kSweepDepth = 3;        // the data folder and three levels of folders below it
constexpr time_t kOldFormAge = 600;   // seconds after which no write of an earlier build is still on
constexpr char kOldSettingsTemp[] = "settings.ini.tmp.";

// An earlier build's "settings.ini.tmp.XXXXXX" (mkstemp's six letters and digits).
bool old_settings_temporary(const char* name) {
    if (std::strncmp(name, kOldSettingsTemp, sizeof kOldSettingsTemp - 1) != 0) return false;
    const char* tail = name + sizeof kOldSettingsTemp - 1;
    if (std::strlen(tail) != 6) return false;
    for (const char* p = tail; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p))) return false;
    return true;
}

// Temporaries of writes killed in earlier runs go before anything is written. The atomic store names
// each after its process, so only those of processes that are gone are removed; an earlier build's
// settings temporaries name none and go once they are older than any write could take.
// The same folder by two names is swept once.
std::string real_folder(const std::string& dir) {
    char real[PATH_MAX];
    return realpath(dir.c_str(), real) ? std::string(real) : dir;
}

void remove_stale_temporaries() {
    const std::string& base = host_base_dir();
    vantor_atomic_file_remove_stale_in(base.c_str(), kSweepDepth);
    // Every other folder the program writes into: beside the program and the current folder (the
    // launcher's rom.cfg in both).
    std::vector<std::string> swept = {real_folder(base)};
    for (const std::string& dir : {g_exe_dir, std::string(".")}) {
        if (dir.empty()) continue;
        const std::string real = real_folder(dir);
        if (std::find(swept.begin(), swept.end(), real) != swept.end()) continue;
        swept.push_back(real);
        vantor_atomic_file_remove_stale_in(dir.c_str(), 0);
    }
    DIR* dir = opendir(base.c_str());
    if (!dir) return;
    const time_t now = std::time(nullptr);
    while (const dirent* e = readdir(dir)) {
        if (!old_settings_temporary(e->d_name)) continue;
        const std::string path = base + e->d_name;
        struct stat st{};
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kOldFormAge) unlink(path.c_str());
    }
    closedir(dir);
}

}  // namespace

int host_main(int argc, char** argv) {
    console_capture_install();
    host_stop_signals_install();
    display_loss_install();
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    if (!host_paths_init(argv0)) return 1;
    app_config_input_defaults();

    RunOptions& opts = g_run_options;
    if (int rc = run_options_parse(argc, argv, &opts)) return rc;
    if (opts.help) return 0;
    s_psg_vol_div = opts.psg_vol_div;
    g_evidence_fresh = opts.fresh_evidence;
    if (!opts.replay_diagnostic.empty() && g_data_dir.empty()) {
        std::fputs("Replay needs a separate application storage folder.\n", stderr);
        return 1;
    }
    // A replay being played back writes nothing, not even the clean-up of old temporaries.
    if (opts.replay_diagnostic.empty()) remove_stale_temporaries();

    app_config_defaults();
    app_config_load(g_settings_path.c_str());
    if (*app_config_unusable())
        std::fprintf(stderr, "[settings] settings.ini cannot be used: %s; this run keeps its choices in memory and "
                     "saves none\n", app_config_unusable());
    genesis_preloaded_mod_initialize(g_settings_path.c_str(), kGameShortId);

    std::string rom_path;
    const int chose = host_choose_rom(opts, argv0, &rom_path);
    // A signal that closed the launcher ends the run before the game starts.
    if (g_host_stop_signal) return 128 + g_host_stop_signal;
    if (chose != kRomChosen) return chose;

    std::vector<uint8_t> image;
    if (!load_rom(rom_path.c_str(), &image)) return 1;
    if (!rom_identity_check(image, kGameTitle, kGameImageCrc32)) return 1;
    // Stored before anything that depends on it, the replay's mod choices included.
    rom_identity_store(kGameImageCrc32);

    if (!opts.replay_diagnostic.empty()) {
        const char* report = opts.replay_diagnostic.c_str();
        if (!genesis_replay_check_report(report, kGameImageCrc32, kGameImageBytes)) return kReplayUnreadableExit;
        // A choice that cannot be restored is named by the restore itself.
        if (!genesis_replay_mods(app_config_video_mods(nullptr, g_settings_path.c_str()), report))
            return kReplayUnreadableExit;
    }
    input_script_reset();
    // A script that cannot be taken whole ends the run here, never a run without it.
    if (!opts.input_script.empty() && !input_script_load(opts.input_script.c_str())) return 2;
    crash_report_load_symbols(rom_path.c_str());
    return host_run_session(image, rom_path);
}
