#include "host/rom_choice.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "settings/game_identity.h"
#include "host/rom_image.h"
#include "host/run_options.h"
#include "host/stop_signals.h"
#include "launcher/launcher.h"
#include "launcher/script_driver.h"
#include "files/outside_file.h"
#include "settings/app_config.h"
#include "settings/host_paths.h"

namespace {

// A regular file that opens, checked without reading it: a FIFO or a folder is refused at once.
// Prints why not when told to.
bool readable(const std::string& path, bool report = false) {
    if (path.empty()) return false;
    std::string why;
    const int fd = outside_file_open(path.c_str(), &why, "ROM");
    if (fd < 0) {
        if (report) std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    close(fd);
    return true;
}

int stop_signalled() { return g_host_stop_signal != 0; }

std::string cached_rom_path() {
    char buf[kRomCfgBufferSize];
    return rom_cfg_read(g_rom_cfg_path.c_str(), buf) ? std::string(buf) : std::string();
}

// Shows the launcher prefilled with a path; *chosen gets the ROM it named (or stays empty). Returns
// the launcher's result, with the self-test's "no window" turned into a quit: that run is done.
// Without a window a ROM from the command line is played, after a line saying why.
int show_launcher(const RunOptions& o, const std::string& prefill, std::string* chosen) {
    const char* out = nullptr;
    // With a ROM to fall back on, the "[rom]" line below is the one line that names the reason.
    const bool fallback = o.rom_path_given && readable(o.rom_path);
    launcher_no_window_reported_by_caller(fallback);
    launcher_set_stop_check(stop_signalled);
    int r = run_vantor_launcher(kGameTitle, prefill.c_str(), &out, g_settings_path.c_str(), g_rom_cfg_path.c_str());
    launcher_no_window_reported_by_caller(false);
    if (r == kLauncherNoWindow && launcher_picker_selftest_ran()) return kLauncherQuit;
    *chosen = (r == kLauncherPlay && out) ? out : "";
    if (r == kLauncherNoWindow && fallback) {
        const char* why = launcher_no_window_reason();
        std::fprintf(stderr, "[rom] The launcher did not open (%s); playing %s from the command line.\n",
                     why && *why ? why : "no window", o.rom_path.c_str());
        *chosen = o.rom_path;
    }
    return r;
}

// Leaving the launcher is a clean end, unless its script failed: what it asked for did not happen.
int quit_status() { return launcher_script_failed() ? kExitUsage : 0; }

}  // namespace

int host_choose_rom(const RunOptions& o, const char* argv0, std::string* rom) {
    std::string chosen;
    // The play command's launcher gives way to "Skip launcher on boot"; --launcher never does.
    const bool launcher = o.launcher || (o.launcher_unless_skipped && !g_app_config.skip_launcher);
    if (run_options_is_automation(o)) {
        std::string path = o.rom_path_given ? o.rom_path : cached_rom_path();
        if (!path.empty() && !readable(path, true)) return 1;
        if (path.empty()) {
            std::fprintf(stderr,
                         "[rom] Noninteractive launch requires a readable ROM path; pass the original image on the "
                         "command line or prefill %s.\n",
                         g_rom_cfg_path.c_str());
            return 1;
        }
        if (!launcher) {
            *rom = path;
            return kRomChosen;
        }
        if (show_launcher(o, path, &chosen) == kLauncherQuit) return quit_status();
        if (chosen.empty()) {
            std::fputs("[rom] Noninteractive launch has no ROM; file picker suppressed.\n", stderr);
            return 1;
        }
        *rom = chosen;
        return kRomChosen;
    }

    std::string prefill;
    if (launcher) {
        prefill = o.rom_path_given ? o.rom_path : cached_rom_path();
    } else if (o.rom_path_given) {
        *rom = o.rom_path;
        return kRomChosen;
    } else {
        prefill = cached_rom_path();
        if (g_app_config.skip_launcher && readable(prefill)) {
            *rom = prefill;
            return kRomChosen;
        }
    }
    if (show_launcher(o, prefill, &chosen) == kLauncherQuit) return quit_status();
    if (!chosen.empty()) {
        *rom = chosen;
        return kRomChosen;
    }
    if (rom_pick_with_desktop_dialog(&chosen)) {
        *rom = chosen;
        return kRomChosen;
    }
    // A stop signal ended the dialog: the caller ends the run with 128 + it, without the usage line.
    if (stop_signalled()) return 1;
    std::fprintf(stderr, "Usage: %s <rom.bin>  (or install zenity/kdialog for a file picker)\n", argv0 ? argv0 : "gridholt");
    return 1;
}
