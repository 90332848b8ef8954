#include "host/run_options.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <system_error>

#include "persist/outside_file.h"

RunOptions g_run_options;

namespace {

constexpr int kCaptureSizeMin = 64;
constexpr int kCaptureSizeMax = 16384;
constexpr uint32_t kMeasureFramesMax = 1000000;

constexpr uint64_t kFrameCountMax = 1000000;   // frames of a benchmark, a capture or a frame limit
constexpr uint64_t kU32Max = 0xFFFFFFFFu;
constexpr double kTargetFpsMin = 1.0;
constexpr double kTargetFpsMax = 1000.0;

// Plain decimal digits, no sign, blanks or trailing text, within [lo, hi].
bool parse_whole(const char* s, uint64_t lo, uint64_t hi, uint64_t* out) {
    if (!s || !*s) return false;
    uint64_t v = 0;
    for (const char* p = s; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        if (v > hi) return false;
    }
    if (v < lo) return false;
    *out = v;
    return true;
}

int range_error(const char* option, const char* value, uint64_t lo, uint64_t hi) {
    std::fprintf(stderr, "%s requires a whole number from %llu to %llu (got '%s')\n", option,
                 static_cast<unsigned long long>(lo), static_cast<unsigned long long>(hi), value);
    return kExitUsage;
}

// 1..1000000 written as plain digits: no sign, no blanks, no trailing text.
bool parse_measure_count(const char* s, uint32_t* out) {
    if (!*s) return false;
    uint64_t v = 0;
    for (const char* p = s; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        if (v > kMeasureFramesMax) return false;
    }
    if (v < 1) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

// The options the runner knows, one help line each; an option missing here is refused as unknown,
// so the help cannot fall behind the parser.
enum : uint8_t { kSpaced = 1, kInline = 2 };  // "--name VALUE", "--name=VALUE"
struct OptionHelp {
    const char* name;
    const char* value;  // null for a switch
    uint8_t forms;
    const char* text;
};
constexpr OptionHelp kOptionHelp[] = {
    {"--help", nullptr, kSpaced, "print this list and exit (also -h)"},
    {"--launcher", nullptr, kSpaced, "show the launcher even when a ROM is given"},
    {"--launcher-unless-skipped", nullptr, kSpaced, "show the launcher unless \"Skip launcher on boot\" is ticked"},
    {"--no-launcher", nullptr, kSpaced, "run without the launcher"},
    {"--max-frames", "N", kSpaced, "stop after N frames (0 = no limit)"},
    {"--exit-at-frame", "N", kSpaced, "frame after which a capture run stops"},
    {"--turbo", nullptr, kSpaced, "fast-forward from the start"},
    {"--target-fps", "F", kSpaced, "target frame rate, 1 to 1000"},
    {"--pacing", "MODE", kSpaced | kInline, "pacing: fiber or accurate"},
    {"--interlace-display", "MODE", kSpaced | kInline, "how interlaced frames are shown"},
    {"--load-state", "FILE", kSpaced, "start from a saved state"},
    {"--input-script", "FILE", kSpaced, "drive the game from a script (see host/input_script.h)"},
    {"--replay-diagnostic", "FILE", kSpaced, "play a feedback replay back (needs GENESIS_USER_DIR)"},
    {"--capture-out", "DIR", kSpaced, "write PNG frames into DIR"},
    {"--capture-size", "WxH", kSpaced, "size of the capture window, each side 64 to 16384 (default 1920x1080)"},
    {"--capture-from", "N", kSpaced, "first captured frame (default 0)"},
    {"--capture-to", "N", kSpaced, "last captured frame"},
    {"--capture-every", "N", kSpaced, "capture every N-th frame (0 is taken as 1)"},
    {"--capture-wav", "FILE", kSpaced, "write the capture window's sound as WAV"},
    {"--wav", "FILE", kSpaced, "write the whole run's sound as WAV"},
    {"--benchmark", "N", kSpaced, "unpaced run of N frames with a hidden window; prints one JSON line"},
    {"--measure-runtime", "N", kSpaced, "measured run of N frames, 1 to 1000000"},
    {"--runtime-uncapped", nullptr, kSpaced, "with --measure-runtime: no vsync and no pacing"},
    {"--framelog", "FILE", kSpaced, "per-frame log of the first 10,000 frames"},
    {"--hash-frames", "N", kSpaced, "print a frame hash every N frames"},
    {"--hash-on-mode", nullptr, kSpaced, "marks the run as automated"},
    {"--exec-coverage-out", "FILE", kSpaced, "write the executed addresses at exit"},
    {"--yield-log", nullptr, kSpaced, "log the game's yields"},
    {"--fresh-evidence", nullptr, kSpaced, "start the runtime evidence afresh"},
    {"--psg-vol-div", "N", kSpaced, "PSG volume divisor, 1 to 64 (default 8)"},
    {"--snd-dump-frame", "N", kSpaced, "run the sound trace dumps at frame N"},
    {"--snd-dump-vint", "N", kSpaced, "run the chip trace dump when the game's interrupt count reaches N"},
    {"--script-start", "N", kSpaced, "press Start from frame N"},
    {"--script-right", "N", kSpaced, "hold Right from frame N"},
    {"--mem-write-log", "SPEC", kSpaced, "not available in this build (marks the run as automated)"},
    {"--port", "N", kSpaced, "not used (marks the run as automated)"},
    {"--widescreen", "MODE", kSpaced, "not available in this build (always refused)"},
    {"--audio-backend", "X", kInline, "obsolete (one backend)"},
};

// A known option in a form the table allows: "--name", or "--name=value" for an inline one.
bool known_option(const char* a) {
    if (!std::strcmp(a, "-h")) return true;
    const char* eq = std::strchr(a, '=');
    const size_t n = eq ? static_cast<size_t>(eq - a) : std::strlen(a);
    for (const OptionHelp& h : kOptionHelp)
        if (std::strlen(h.name) == n && !std::strncmp(h.name, a, n)) return (h.forms & (eq ? kInline : kSpaced)) != 0;
    return false;
}

void print_usage(FILE* to, const char* program) {
    std::fprintf(to, "Usage: %s [options] ROM\n", program);
}

void print_help(const char* program) {
    print_usage(stdout, program);
    for (const OptionHelp& h : kOptionHelp) {
        char form[48];
        if (!h.value) std::snprintf(form, sizeof form, "%s", h.name);
        else if (h.forms == kInline) std::snprintf(form, sizeof form, "%s=%s", h.name, h.value);
        else if (h.forms & kInline) std::snprintf(form, sizeof form, "%s[=]%s", h.name, h.value);
        else std::snprintf(form, sizeof form, "%s %s", h.name, h.value);
        std::printf("  %-28s %s\n", form, h.text);
    }
}

// "WxH" as plain digits, each side saturating above 16384 so that any length of digits is seen as
// too large rather than as malformed; false for any other text.
bool parse_size(const char* s, int* w, int* h) {
    int* side[2] = {w, h};
    for (int k = 0; k < 2; ++k) {
        const char* start = s;
        int v = 0;
        for (; *s >= '0' && *s <= '9'; ++s) v = std::min(v * 10 + (*s - '0'), kCaptureSizeMax + 1);
        if (s == start || *s != (k == 0 ? 'x' : '\0')) return false;
        *side[k] = v;
        ++s;
    }
    return true;
}

int usage_error(const char* text) {
    std::fputs(text, stderr);
    return kExitUsage;
}

int missing_value(const char* option) {
    std::fprintf(stderr, "%s requires a value\n", option);
    return kExitUsage;
}

int check_output_paths(const RunOptions& o) {
    // Files the run writes: a FIFO there would hold the run at its first write, a folder or device
    // would take the output somewhere it cannot be read back.
    const std::pair<const char*, const std::string*> files[] = {
        {"--capture-wav", &o.capture_wav}, {"--wav", &o.wav}, {"--framelog", &o.framelog},
        {"--exec-coverage-out", &o.exec_coverage_out}};
    std::string why;
    for (const auto& [option, path] : files)
        if (!path->empty() && !outside_file_writable(path->c_str(), &why)) {
            std::fprintf(stderr, "%s: %s\n", option, why.c_str());
            return kExitUsage;
        }
    if (!o.capture_out.empty() && !outside_folder_writable(o.capture_out.c_str(), &why)) {
        std::fprintf(stderr, "--capture-out: %s\n", why.c_str());
        return kExitUsage;
    }
    return 0;
}

}  // namespace

int run_options_parse(int argc, char** argv, RunOptions* out) {
    RunOptions o;
    const char* yield_env = std::getenv("GENESIS_YIELD_LOG");
    o.yield_log = yield_env && *yield_env && *yield_env != '0';
    bool max_frames_given = false;
    bool yes = false;  // an option of the automation table is in force
    const char* capture_setting = nullptr;  // the first frame-range option, which needs an output
    bool capture_output = false;             // --capture-out or --capture-wav given
    const char* program = argc > 0 && argv[0] && *argv[0] ? argv[0] : "gridholt";
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (a[0] == '-' && !known_option(a)) {
            std::fprintf(stderr, "unknown option %s\n", a);
            print_usage(stderr, program);
            return kExitUsage;
        }
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            print_help(program);
            o.help = true;
            *out = o;
            return 0;
        }
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        auto is = [a](const char* name) { return std::strcmp(a, name) == 0; };
        // Options taking a value consume it; a missing value is refused.
        int refused = 0;
        auto take = [&](auto&& apply) {
            if (!v) {
                refused = missing_value(a);
                return;
            }
            apply(v);
            ++i;
        };
        // A path option takes a path: a following option is the user's next option, not a file name
        // (a file whose name begins with '-' is written ./-name).
        auto take_path = [&](auto&& apply) {
            if (v && v[0] == '-') {
                std::fprintf(stderr, "%s requires a path (got the option %s)\n", a, v);
                refused = kExitUsage;
                return;
            }
            take(apply);
        };
        // A number option: parsed strictly and range-checked, else the run is refused.
        auto take_number = [&](uint64_t lo, uint64_t hi, auto&& apply) {
            take([&](const char* s) {
                uint64_t n = 0;
                if (!parse_whole(s, lo, hi, &n)) refused = range_error(a, s, lo, hi);
                else apply(n);
            });
        };
        if (is("--widescreen")) {
            return usage_error("--widescreen requires off, fit, stage, or W:H and a custom renderer\n");
        } else if (is("--capture-out")) {
            take_path([&](const char* s) { o.capture_out = s; o.capture_mode = capture_output = true; });
        } else if (is("--capture-size")) {
            if (!v) return missing_value(a);
            int w = 0, h = 0;
            if (!parse_size(v, &w, &h)) return usage_error("--capture-size requires WxH\n");
            if (w < kCaptureSizeMin || w > kCaptureSizeMax || h < kCaptureSizeMin || h > kCaptureSizeMax) {
                std::fprintf(stderr, "--capture-size requires WxH with each side from %d to %d (got '%s')\n",
                             kCaptureSizeMin, kCaptureSizeMax, v);
                return kExitUsage;
            }
            o.capture_width = w;
            o.capture_height = h;
            o.capture_mode = true;
            ++i;
        } else if (is("--capture-from")) {
            capture_setting = capture_setting ? capture_setting : "--capture-from";
            take_number(0, kFrameCountMax, [&](uint64_t n) { o.capture_from = static_cast<uint32_t>(n); });
        } else if (is("--capture-to")) {
            capture_setting = capture_setting ? capture_setting : "--capture-to";
            take_number(0, kFrameCountMax, [&](uint64_t n) { o.capture_to = static_cast<uint32_t>(n); o.capture_to_given = true; });
        } else if (is("--capture-every")) {
            capture_setting = capture_setting ? capture_setting : "--capture-every";
            take_number(0, kFrameCountMax, [&](uint64_t n) { o.capture_every = n ? static_cast<uint32_t>(n) : 1; });
        } else if (is("--capture-wav")) {
            take_path([&](const char* s) { o.capture_wav = s; o.capture_mode = capture_output = true; });
        } else if (is("--exit-at-frame")) {
            take_number(0, kFrameCountMax, [&](uint64_t n) { o.exit_at_frame = static_cast<uint32_t>(n); });
        } else if (is("--load-state")) {
            take_path([&](const char* s) { o.load_state = s; });
        } else if (is("--max-frames")) {
            take_number(0, kU32Max, [&](uint64_t n) { o.max_frames = static_cast<uint32_t>(n); max_frames_given = true; });
        } else if (is("--runtime-uncapped")) {
            o.runtime_uncapped = true;
        } else if (is("--measure-runtime")) {
            if (!v) return usage_error("--measure-runtime requires a positive frame count\n");
            if (!parse_measure_count(v, &o.measure_runtime))
                return usage_error("--measure-runtime requires 1..1000000 frames\n");
            ++i;
        } else if (is("--benchmark")) {
            if (!v) return usage_error("--benchmark requires a positive frame count\n");
            take_number(1, kFrameCountMax, [&](uint64_t n) { o.benchmark = static_cast<uint32_t>(n); });
        } else if (is("--framelog")) {
            take_path([&](const char* s) { o.framelog = s; });
        } else if (is("--turbo")) {
            o.turbo = true;
            yes = true;
        } else if (is("--launcher")) {
            o.launcher = true;
        } else if (is("--launcher-unless-skipped")) {
            o.launcher_unless_skipped = true;
        } else if (is("--replay-diagnostic")) {
            take_path([&](const char* s) { o.replay_diagnostic = s; o.automation = true; });
        } else if (is("--no-launcher")) {
            o.no_launcher = true;
            o.automation = true;
        } else if (is("--port")) {
            take([&](const char*) { yes = true; });
        } else if (is("--target-fps")) {
            take([&](const char* s) {
                char* end = nullptr;
                const double fps = std::strtod(s, &end);
                // A finite rate in range, the whole text a number ("nan" and "1e9" are refused).
                if (end == s || *end || !(fps >= kTargetFpsMin && fps <= kTargetFpsMax)) {
                    std::fprintf(stderr, "--target-fps requires a frame rate from %g to %g (got '%s')\n", kTargetFpsMin,
                                 kTargetFpsMax, s);
                    refused = kExitUsage;
                    return;
                }
                o.target_fps = fps;
                yes = true;
            });
        } else if (is("--snd-dump-frame")) {
            take_number(0, kU32Max, [&](uint64_t n) { o.snd_dump_frame = static_cast<uint32_t>(n); yes = true; });
        } else if (is("--snd-dump-vint")) {
            take_number(0, kU32Max, [&](uint64_t n) { o.snd_dump_vint = static_cast<uint32_t>(n); yes = true; });
        } else if (is("--psg-vol-div")) {
            take_number(1, 64, [&](uint64_t n) {
                o.psg_vol_div = static_cast<int>(n);
                std::printf("[audio] PSG vol div = %d\n", o.psg_vol_div);
            });
        } else if (is("--script-start")) {
            take_number(0, INT32_MAX, [&](uint64_t n) { o.script_start = static_cast<int32_t>(n); yes = true; });
        } else if (is("--script-right")) {
            take_number(0, INT32_MAX, [&](uint64_t n) { o.script_right = static_cast<int32_t>(n); yes = true; });
        } else if (is("--mem-write-log")) {
            take([&](const char* s) { o.mem_write_log = s; yes = true; });
        } else if (is("--wav")) {
            take_path([&](const char* s) { o.wav = s; yes = true; });
        } else if (is("--pacing")) {
            take([&](const char* s) { o.pacing = s; o.pacing_given = true; });
        } else if (!std::strncmp(a, "--pacing=", 9)) {
            o.pacing = a + 9;
            o.pacing_given = true;
        } else if (is("--interlace-display")) {
            take([&](const char* s) { o.interlace_display = s; o.interlace_display_given = true; });
        } else if (!std::strncmp(a, "--interlace-display=", 20)) {
            o.interlace_display = a + 20;
            o.interlace_display_given = true;
        } else if (is("--hash-frames")) {
            take_number(0, kU32Max, [&](uint64_t n) { o.hash_frames = static_cast<uint32_t>(n); yes = true; });
        } else if (is("--hash-on-mode")) {
            o.hash_on_mode = true;
            yes = true;
        } else if (is("--input-script")) {
            take_path([&](const char* s) { o.input_script = s; yes = true; });
        } else if (is("--exec-coverage-out")) {
            take_path([&](const char* s) { o.exec_coverage_out = s; });
        } else if (is("--yield-log")) {
            o.yield_log = true;
        } else if (is("--fresh-evidence")) {
            o.fresh_evidence = true;
        } else if (!std::strncmp(a, "--audio-backend=", 16)) {
            std::printf("[audio] --audio-backend is obsolete (one backend)\n");
        } else if (a[0] != '-') {
            o.rom_path = a;
            o.rom_path_given = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a);
            print_usage(stderr, program);
            return kExitUsage;
        }
        if (refused) return refused;
    }

    if (capture_setting && !capture_output) {
        std::fprintf(stderr, "%s requires --capture-out or --capture-wav\n", capture_setting);
        return kExitUsage;
    }
    if (o.capture_to_given && o.capture_from > o.capture_to) {
        std::fprintf(stderr, "--capture-from %u is after --capture-to %u: no frame would be captured\n", o.capture_from,
                     o.capture_to);
        return kExitUsage;
    }
    if (o.measure_runtime) {
        if (o.benchmark || max_frames_given || o.turbo)
            return usage_error("--measure-runtime cannot combine with --benchmark, --turbo or --max-frames\n");
        if (o.capture_mode) return usage_error("--capture-* cannot combine with --benchmark/--measure-runtime\n");
        o.measurement = true;
        o.automation = true;
        o.turbo = false;
        o.max_frames = o.measure_runtime;
    } else if (o.runtime_uncapped) {
        return usage_error("--runtime-uncapped requires --measure-runtime\n");
    }
    if (o.benchmark) {
        if (o.capture_mode) return usage_error("--capture-* cannot combine with --benchmark/--measure-runtime\n");
        o.automation = true;
        o.turbo = true;
        o.max_frames = o.benchmark;
    }
    if (o.capture_mode && !o.benchmark && !o.measurement) {
        uint32_t stop = o.exit_at_frame     ? o.exit_at_frame
                        : o.max_frames      ? o.max_frames
                        : o.capture_to_given ? o.capture_to + 1
                                             : 0;
        if (!stop) return usage_error("capture mode needs --exit-at-frame, --capture-to or --max-frames\n");
        // The run's frames are 0 .. stop - 1.
        if (o.capture_from >= stop) {
            std::fprintf(stderr, "--capture-from %u is past the run's last frame %u: no frame would be captured\n",
                         o.capture_from, stop - 1);
            return kExitUsage;
        }
        if (!o.capture_out.empty()) {
            if (int rc = check_output_paths(o)) return rc;
            // Straight to the file system, never through a shell; a failure shows at the first write.
            std::error_code ec;
            std::filesystem::create_directories(o.capture_out, ec);
        }
        o.measurement = false;
        o.automation = true;
        o.turbo = true;
        o.max_frames = stop;
    }
    if (o.rom_path.size() > kRomPathMax) {
        std::fprintf(stderr, "[rom] ROM path is longer than %zu characters: %s\n", kRomPathMax, o.rom_path.c_str());
        return kExitUsage;
    }
    if (int rc = check_output_paths(o)) return rc;
    o.automation_option = yes || o.max_frames != 0;
    *out = o;
    return 0;
}

bool run_options_is_automation(const RunOptions& o) {
    return o.automation || o.automation_option || std::getenv("GENESIS_NO_LAUNCHER") ||
           std::getenv("GENESIS_NONINTERACTIVE") || std::getenv("WYX_SCRIPT") || std::getenv("WYX_TEST_HIDDEN");
}
