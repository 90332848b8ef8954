/*
 * Turns a command line into one RunOptions. A table gives each option its forms, value kind,
 * range, help line and a function that stores the value; the parser looks arguments up there and
 * the help list prints the same rows. Values collect in a scratch Parse, because some rules need
 * the whole line: after the last argument the combinations are checked, and benchmark, measured
 * and capture runs get their turbo, automation and frame limit. The caller's object is written on
 * success or for help; a refusal explains itself on standard error and leaves it alone.
 */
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

#include "files/outside_file.h"

// run_options_parse does not write this object by itself; it fills whichever RunOptions its caller
// passes.
RunOptions g_run_options;

namespace {

constexpr int kCaptureSizeMin = 64;
constexpr int kCaptureSizeMax = 16384;
constexpr uint32_t kMeasureFramesMax = 1000000;

constexpr uint64_t kFrameCountMax = 1000000;   // frames of a benchmark, a capture or a frame limit
// The upper limits in the table stay at or below this value, which lets the appliers narrow a
// parsed number to 32 bits without loss.
constexpr uint64_t kU32Max = 0xFFFFFFFFu;
constexpr double kTargetFpsMin = 1.0;
constexpr double kTargetFpsMax = 1000.0;

// Plain decimal digits, no sign, blanks or trailing text, within [lo, hi].
bool parse_whole(const char* s, uint64_t lo, uint64_t hi, uint64_t* out) {
    // Without this test the loop would not run for an empty value, and "" would pass as 0 wherever
    // lo is 0.
    if (!s || !*s) return false;
    uint64_t v = 0;
    for (const char* p = s; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        // Stopping at the first digit that passes hi also prevents overflow: v is at most hi
        // before the next multiplication, far below the 64-bit limit for the ranges used here.
        // With hi 64, "640" goes 6, 64, 640 and is refused at the last digit.
        if (v > hi) return false;
    }
    // The lower bound can be judged only after the last digit, since a valid number starts small.
    // Leading zeros are accepted: "007" is 7.
    if (v < lo) return false;
    *out = v;
    return true;
}

// parse_whole does not say whether the text was malformed or out of range, so one message covers
// both and quotes the text as it was given.
int range_error(const char* option, const char* value, uint64_t lo, uint64_t hi) {
    std::fprintf(stderr, "%s requires a whole number from %llu to %llu (got '%s')\n", option,
                 static_cast<unsigned long long>(lo), static_cast<unsigned long long>(hi), value);
    return kExitUsage;
}

// 1..1000000 written as plain digits: no sign, no blanks, no trailing text.
bool parse_measure_count(const char* s, uint32_t* out) {
    // take_option hands over a non-null text, so only the empty one needs a test here.
    if (!*s) return false;
    uint64_t v = 0;
    for (const char* p = s; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        if (v > kMeasureFramesMax) return false;
    }
    // Zero has to be refused: run_options_parse reads a measure_runtime of 0 as "no measured run",
    // so the option would be silently ignored.
    if (v < 1) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

// "WxH" as plain digits, each side saturating above 16384 so that any length of digits is seen as
// too large rather than as malformed; false for any other text.
bool parse_size(const char* s, int* w, int* h) {
    // One loop reads both sides. For "1920x1080" the first pass stores 1920 and stops at the 'x',
    // the second stores 1080 and stops at the end of the text.
    int* side[2] = {w, h};
    for (int k = 0; k < 2; ++k) {
        const char* start = s;
        int v = 0;
        // The cap of 16385 is one above the largest valid side, so the caller still sees it as too
        // large, and the next step reaches at most 163859, which fits an int.
        for (; *s >= '0' && *s <= '9'; ++s) v = std::min(v * 10 + (*s - '0'), kCaptureSizeMax + 1);
        // A side needs at least one digit and its own ending: 'x' after the width, the end of the
        // text after the height. "1920x" fails for lack of digits, "1920x1080p" at the 'p'. The
        // width may already be stored when the height fails, so the results count only when this
        // returns true.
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
    // An empty path means there is no such output, so it is skipped. The first refusal ends the
    // check, and one message names the option to blame.
    for (const auto& [option, path] : files)
        if (!path->empty() && !outside_file_writable(path->c_str(), &why)) {
            std::fprintf(stderr, "%s: %s\n", option, why.c_str());
            return kExitUsage;
        }
    // The capture output is a folder rather than a file, so it has a check of its own outside the
    // list.
    if (!o.capture_out.empty() && !outside_folder_writable(o.capture_out.c_str(), &why)) {
        std::fprintf(stderr, "--capture-out: %s\n", why.c_str());
        return kExitUsage;
    }
    return 0;
}

// The options the runner knows: one row each, read by the parser and by --help alike, so the list
// cannot fall behind the parser. An option missing here is refused as unknown.
enum : uint8_t { kSpaced = 1, kInline = 2 };  // "--name VALUE", "--name=VALUE"
// Tells take_option what to check before the row's function runs. Text gets no check there, so
// such a function must validate its own value, as the size, frame rate and measured-run ones do.
enum class Takes : uint8_t {
    kNothing,  // a switch
    kText,     // any text
    kPath,     // a path; a following option is refused instead of taken
    kWhole,    // plain digits within [lo, hi]
};

// Working state of one parse. The fields beside the options hold what the checks after the last
// argument need and RunOptions cannot tell, such as whether --max-frames was given with the value
// 0.
struct Parse {
    RunOptions o;
    bool max_frames_given = false;
    bool yes = false;                       // an option of the automation table is in force
    const char* capture_setting = nullptr;  // the first frame-range option, which needs an output
    bool capture_output = false;            // --capture-out or --capture-wav given
};

// Applies the option's value (null for a switch; n for a whole number); 0, or the exit code.
using Apply = int (*)(Parse& p, const char* s, uint64_t n);

// One row of the table. The function gets a null text for a switch, and n is 0 unless the row
// takes a whole number. It must return non-zero to stop the parse, after printing the reason
// itself. The last field has a default, so a row without a special refusal can leave it out.
struct RunOption {
    const char* name;
    const char* value;  // the value's word in --help; null for a switch
    uint8_t forms;
    Takes takes;
    uint64_t lo, hi;     // the range of a whole number
    const char* text;    // the --help line; a whole number's range follows it
    Apply apply;
    const char* missing = nullptr;  // the refusal when the value is missing; null: "requires a value"
};

// Only the first option is kept, so the later message names the one that comes first on the
// command line. The pointer refers to a string literal and needs no owner.
void note_capture_setting(Parse& p, const char* option) {
    if (!p.capture_setting) p.capture_setting = option;
}

// Size errors come in two kinds: text that is not WxH, and a well-formed size out of range, which
// is quoted back. "32x480" is the second kind because 32 is below 64. A valid size also turns
// capture mode on by itself, so the run then needs a known end frame.
int apply_capture_size(Parse& p, const char* s, uint64_t) {
    int w = 0, h = 0;
    if (!parse_size(s, &w, &h)) return usage_error("--capture-size requires WxH\n");
    if (w < kCaptureSizeMin || w > kCaptureSizeMax || h < kCaptureSizeMin || h > kCaptureSizeMax) {
        std::fprintf(stderr, "--capture-size requires WxH with each side from %d to %d (got '%s')\n", kCaptureSizeMin,
                     kCaptureSizeMax, s);
        return kExitUsage;
    }
    p.o.capture_width = w;
    p.o.capture_height = h;
    p.o.capture_mode = true;
    return 0;
}

int apply_measure_runtime(Parse& p, const char* s, uint64_t) {
    if (!parse_measure_count(s, &p.o.measure_runtime)) return usage_error("--measure-runtime requires 1..1000000 frames\n");
    return 0;
}

int apply_target_fps(Parse& p, const char* s, uint64_t) {
    char* end = nullptr;
    // strtod skips leading blanks and takes exponents, so "1e2" is accepted as 100. The test below
    // refuses text without a number (end did not move) and trailing text: "60fps" leaves end at
    // the 'f'. The range is written as a negated "inside" test because comparisons with NaN are
    // false, so NaN is refused too.
    const double fps = std::strtod(s, &end);
    // A finite rate in range, the whole text a number ("nan" and "1e9" are refused).
    if (end == s || *end || !(fps >= kTargetFpsMin && fps <= kTargetFpsMax)) {
        std::fprintf(stderr, "--target-fps requires a frame rate from %g to %g (got '%s')\n", kTargetFpsMin,
                     kTargetFpsMax, s);
        return kExitUsage;
    }
    p.o.target_fps = fps;
    p.yes = true;
    return 0;
}

// The --help row must stay first: run_options_parse maps "-h" to row 0 and recognises a help
// request by that row's address. The order of the other rows sets the order of the help list.
const RunOption kRunOptions[] = {
    {"--help", nullptr, kSpaced, Takes::kNothing, 0, 0, "print this list and exit (also -h)",
     [](Parse& p, const char*, uint64_t) { p.o.help = true; return 0; }},
    {"--launcher", nullptr, kSpaced, Takes::kNothing, 0, 0, "show the launcher even when a ROM is given",
     [](Parse& p, const char*, uint64_t) { p.o.launcher = true; return 0; }},
    {"--launcher-unless-skipped", nullptr, kSpaced, Takes::kNothing, 0, 0,
     "show the launcher unless \"Skip launcher on boot\" is ticked",
     [](Parse& p, const char*, uint64_t) { p.o.launcher_unless_skipped = true; return 0; }},
    {"--no-launcher", nullptr, kSpaced, Takes::kNothing, 0, 0, "run without the launcher",
     [](Parse& p, const char*, uint64_t) { p.o.no_launcher = p.o.automation = true; return 0; }},
    {"--max-frames", "N", kSpaced, Takes::kWhole, 0, kU32Max, "stop after N frames (0 = no limit)",
     [](Parse& p, const char*, uint64_t n) {
         // The row's upper limit is the largest 32-bit value, so this cast loses nothing; raising
         // the limit would break that.
         p.o.max_frames = static_cast<uint32_t>(n);
         // Recorded even for 0, so that --measure-runtime also refuses an explicit "--max-frames
         // 0", which the stored number alone could not show.
         p.max_frames_given = true;
         return 0;
     }},
    {"--exit-at-frame", "N", kSpaced, Takes::kWhole, 0, kFrameCountMax, "frame after which a capture run stops",
     [](Parse& p, const char*, uint64_t n) { p.o.exit_at_frame = static_cast<uint32_t>(n); return 0; }},
    {"--turbo", nullptr, kSpaced, Takes::kNothing, 0, 0, "fast-forward from the start",
     [](Parse& p, const char*, uint64_t) { p.o.turbo = p.yes = true; return 0; }},
    {"--target-fps", "F", kSpaced, Takes::kText, 0, 0, "target frame rate, a number from 1 to 1000", apply_target_fps},
    {"--pacing", "MODE", kSpaced | kInline, Takes::kText, 0, 0, "pacing: fiber or accurate",
     [](Parse& p, const char* s, uint64_t) {
         p.o.pacing = s;
         p.o.pacing_given = true;
         return 0;
     }},
    {"--interlace-display", "MODE", kSpaced | kInline, Takes::kText, 0, 0,
     "how interlaced frames are shown: tv (also original, squash) or raw (also full, expanded)",
     [](Parse& p, const char* s, uint64_t) {
         p.o.interlace_display = s;
         p.o.interlace_display_given = true;
         return 0;
     }},
    {"--load-state", "FILE", kSpaced, Takes::kPath, 0, 0, "start from a saved state",
     [](Parse& p, const char* s, uint64_t) { p.o.load_state = s; return 0; }},
    {"--input-script", "FILE", kSpaced, Takes::kPath, 0, 0, "drive the game from a script (see host/input_script.h)",
     [](Parse& p, const char* s, uint64_t) {
         p.o.input_script = s;
         p.yes = true;
         return 0;
     }},
    {"--replay-diagnostic", "FILE", kSpaced, Takes::kPath, 0, 0, "play a feedback replay back (needs GENESIS_USER_DIR)",
     [](Parse& p, const char* s, uint64_t) {
         p.o.replay_diagnostic = s;
         p.o.automation = true;
         return 0;
     }},
    {"--capture-out", "DIR", kSpaced, Takes::kPath, 0, 0, "write PNG frames into DIR",
     [](Parse& p, const char* s, uint64_t) {
         p.o.capture_out = s;
         p.o.capture_mode = p.capture_output = true;
         return 0;
     }},
    {"--capture-size", "WxH", kSpaced, Takes::kText, 0, 0,
     "size of the capture window, each side 64 to 16384 (default 1920x1080)", apply_capture_size},
    {"--capture-from", "N", kSpaced, Takes::kWhole, 0, kFrameCountMax, "first captured frame (default 0)",
     [](Parse& p, const char*, uint64_t n) {
         // A frame range does not turn capture mode on; it is only noted here, and the parse fails
         // at the end if neither --capture-out nor --capture-wav was given. The order on the
         // command line therefore does not matter.
         note_capture_setting(p, "--capture-from");
         p.o.capture_from = static_cast<uint32_t>(n);
         return 0;
     }},
    {"--capture-to", "N", kSpaced, Takes::kWhole, 0, kFrameCountMax, "last captured frame",
     [](Parse& p, const char*, uint64_t n) {
         note_capture_setting(p, "--capture-to");
         p.o.capture_to = static_cast<uint32_t>(n);
         // A flag is needed because 0 is a valid last frame: "--capture-to 0" captures frame 0
         // alone and gives a run of one frame.
         p.o.capture_to_given = true;
         return 0;
     }},
    {"--capture-every", "N", kSpaced, Takes::kWhole, 0, kFrameCountMax, "capture every N-th frame (0 is taken as 1)",
     [](Parse& p, const char*, uint64_t n) {
         note_capture_setting(p, "--capture-every");
         p.o.capture_every = n ? static_cast<uint32_t>(n) : 1;
         return 0;
     }},
    {"--capture-wav", "FILE", kSpaced, Takes::kPath, 0, 0, "write the capture window's sound as WAV",
     [](Parse& p, const char* s, uint64_t) {
         p.o.capture_wav = s;
         p.o.capture_mode = p.capture_output = true;
         return 0;
     }},
    {"--wav", "FILE", kSpaced, Takes::kPath, 0, 0, "write the whole run's sound as WAV",
     [](Parse& p, const char* s, uint64_t) {
         p.o.wav = s;
         p.yes = true;
         return 0;
     }},
    {"--benchmark", "N", kSpaced, Takes::kWhole, 1, kFrameCountMax,
     "unpaced run of N frames with a hidden window; prints one JSON line",
     [](Parse& p, const char*, uint64_t n) { p.o.benchmark = static_cast<uint32_t>(n); return 0; },
     "--benchmark requires a positive frame count\n"},
    {"--measure-runtime", "N", kSpaced, Takes::kText, 0, 0, "measured run of N frames, 1 to 1000000",
     apply_measure_runtime, "--measure-runtime requires a positive frame count\n"},
    {"--runtime-uncapped", nullptr, kSpaced, Takes::kNothing, 0, 0, "with --measure-runtime: no vsync and no pacing",
     [](Parse& p, const char*, uint64_t) { p.o.runtime_uncapped = true; return 0; }},
    {"--framelog", "FILE", kSpaced, Takes::kPath, 0, 0, "per-frame log of the first 10,000 frames",
     [](Parse& p, const char* s, uint64_t) { p.o.framelog = s; return 0; }},
    {"--hash-frames", "N", kSpaced, Takes::kWhole, 0, kU32Max, "print a frame hash every N frames (0 = never)",
     [](Parse& p, const char*, uint64_t n) {
         p.o.hash_frames = static_cast<uint32_t>(n);
         p.yes = true;
         return 0;
     }},
    {"--hash-on-mode", nullptr, kSpaced, Takes::kNothing, 0, 0, "marks the run as automated; nothing else",
     [](Parse& p, const char*, uint64_t) { p.o.hash_on_mode = p.yes = true; return 0; }},
    {"--exec-coverage-out", "FILE", kSpaced, Takes::kPath, 0, 0, "write the executed addresses at exit",
     [](Parse& p, const char* s, uint64_t) { p.o.exec_coverage_out = s; return 0; }},
    {"--yield-log", nullptr, kSpaced, Takes::kNothing, 0, 0, "log the game's yields",
     [](Parse& p, const char*, uint64_t) { p.o.yield_log = true; return 0; }},
    {"--fresh-evidence", nullptr, kSpaced, Takes::kNothing, 0, 0, "start the runtime evidence afresh",
     [](Parse& p, const char*, uint64_t) { p.o.fresh_evidence = true; return 0; }},
    {"--psg-vol-div", "N", kSpaced, Takes::kWhole, 1, 64, "PSG volume divisor (default 8)",
     [](Parse& p, const char*, uint64_t n) {
         p.o.psg_vol_div = static_cast<int>(n);
         std::printf("[audio] PSG vol div = %d\n", p.o.psg_vol_div);
         return 0;
     }},
    {"--snd-dump-frame", "N", kSpaced, Takes::kWhole, 0, kU32Max, "run the sound trace dumps at frame N",
     [](Parse& p, const char*, uint64_t n) {
         p.o.snd_dump_frame = static_cast<uint32_t>(n);
         p.yes = true;
         return 0;
     }},
    {"--snd-dump-vint", "N", kSpaced, Takes::kWhole, 0, kU32Max,
     "run the chip trace dump when the game's interrupt count reaches N",
     [](Parse& p, const char*, uint64_t n) {
         p.o.snd_dump_vint = static_cast<uint32_t>(n);
         p.yes = true;
         return 0;
     }},
    {"--script-start", "N", kSpaced, Takes::kWhole, 0, INT32_MAX, "press Start from frame N",
     [](Parse& p, const char*, uint64_t n) {
         p.o.script_start = static_cast<int32_t>(n);
         p.yes = true;
         return 0;
     }},
    {"--script-right", "N", kSpaced, Takes::kWhole, 0, INT32_MAX, "hold Right from frame N",
     [](Parse& p, const char*, uint64_t n) {
         p.o.script_right = static_cast<int32_t>(n);
         p.yes = true;
         return 0;
     }},
    {"--mem-write-log", "SPEC", kSpaced, Takes::kText, 0, 0,
     "kept for hosts with a memory-write logger: here SPEC (any text) is never armed; marks the run as automated",
     [](Parse& p, const char* s, uint64_t) {
         p.o.mem_write_log = s;
         p.yes = true;
         return 0;
     }},
    {"--port", "N", kSpaced, Takes::kText, 0, 0, "kept for other hosts: the value (any text) is not used; marks the run as automated",
     [](Parse& p, const char*, uint64_t) { p.yes = true; return 0; }},
    {"--widescreen", nullptr, kSpaced, Takes::kNothing, 0, 0,
     "kept for hosts with a custom renderer: refused in this build, whatever follows it",
     [](Parse&, const char*, uint64_t) {
         return usage_error("--widescreen is not available in this build: it needs a custom renderer\n");
     }},
    {"--audio-backend", "X", kInline, Takes::kText, 0, 0, "obsolete: one backend; X (any text) is ignored",
     [](Parse&, const char*, uint64_t) {
         std::printf("[audio] --audio-backend is obsolete (one backend)\n");
         return 0;
     }},
};

// The row of a known option in a form the table allows: "--name", or "--name=value" for an inline one.
const RunOption* find_option(const char* a, const char** inline_value) {
    // The name ends at the first '=', so "--pacing=fiber" gives the length 8 and the value
    // "fiber", and a later '=' belongs to the value.
    const char* eq = std::strchr(a, '=');
    const size_t n = eq ? static_cast<size_t>(eq - a) : std::strlen(a);
    *inline_value = eq ? eq + 1 : nullptr;
    // Lengths are compared as well as letters, so "--launcher" does not match
    // "--launcher-unless-skipped" and a shortened name is refused. A known name in a form its row
    // lacks, such as "--turbo=1", also returns null and is reported as unknown.
    for (const RunOption& r : kRunOptions)
        if (std::strlen(r.name) == n && !std::strncmp(r.name, a, n))
            return (r.forms & (eq ? kInline : kSpaced)) ? &r : nullptr;
    return nullptr;
}

void print_usage(FILE* to, const char* program) {
    std::fprintf(to, "Usage: %s [options] ROM\n", program);
}

void print_help(const char* program) {
    print_usage(stdout, program);
    for (const RunOption& r : kRunOptions) {
        char form[48];
        // The spelling shown follows the accepted forms: "=" for inline only, "[=]" for both, a
        // space for spaced only. The buffer must hold the longest name with its value word, or
        // snprintf cuts it.
        if (!r.value) std::snprintf(form, sizeof form, "%s", r.name);
        else if (r.forms == kInline) std::snprintf(form, sizeof form, "%s=%s", r.name, r.value);
        else if (r.forms & kInline) std::snprintf(form, sizeof form, "%s[=]%s", r.name, r.value);
        else std::snprintf(form, sizeof form, "%s %s", r.name, r.value);
        std::printf("  %-28s %s", form, r.text);
        // Only whole numbers get their range from the row, so the printed limits match the ones
        // parse_whole enforces. Rows of the text kind must spell their limits out in the help
        // line.
        if (r.takes == Takes::kWhole)
            std::printf("; %s is %llu to %llu", r.value, static_cast<unsigned long long>(r.lo),
                        static_cast<unsigned long long>(r.hi));
        std::printf("\n");
    }
}

// One argument at argv[*i] through its row: the value taken (spaced or inline), checked and applied.
int take_option(const RunOption& r, const char* a, const char* inline_value, int argc, char** argv, int* i, Parse& p) {
    // A switch returns before any value is looked for, so the argument after it is read as the
    // next option or the ROM.
    if (r.takes == Takes::kNothing) return r.apply(p, nullptr, 0);
    const char* v = inline_value;
    if (!v) {
        // At the end of the line there is no value and v stays null, which leads to the
        // missing-value message below.
        v = *i + 1 < argc ? argv[*i + 1] : nullptr;
        // A following option is the user's next option, not a file name (a file whose name begins
        // with '-' is written ./-name).
        if (r.takes == Takes::kPath && v && v[0] == '-') {
            std::fprintf(stderr, "%s requires a path (got the option %s)\n", a, v);
            return kExitUsage;
        }
        // For text and whole numbers the next argument is taken even if it starts with '-':
        // "--max-frames -5" is then refused by the digit check, with the allowed range in the
        // message.
        if (!v) return r.missing ? usage_error(r.missing) : missing_value(a);
        // Steps over the value just used, so the caller's loop does not read it again as an option
        // or a ROM path. An inline value sits in the same argument and must not move the index.
        ++*i;
    }
    if (r.takes != Takes::kWhole) return r.apply(p, v, 0);
    uint64_t n = 0;
    if (!parse_whole(v, r.lo, r.hi, &n)) return range_error(r.name, v, r.lo, r.hi);
    return r.apply(p, v, n);
}

}  // namespace

int run_options_parse(int argc, char** argv, RunOptions* out) {
    Parse p;
    RunOptions& o = p.o;
    const char* yield_env = std::getenv("GENESIS_YIELD_LOG");
    // Unset, empty or starting with '0' leaves the log off. --yield-log can then turn it on, but
    // no option turns it off again.
    o.yield_log = yield_env && *yield_env && *yield_env != '0';
    const char* program = argc > 0 && argv[0] && *argv[0] ? argv[0] : "gridholt";
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Anything not starting with '-' is the ROM path, in any position; if several are given,
        // the last one wins.
        if (a[0] != '-') {
            o.rom_path = a;
            o.rom_path_given = true;
            continue;
        }
        const char* inline_value = nullptr;
        const RunOption* r = std::strcmp(a, "-h") ? find_option(a, &inline_value) : &kRunOptions[0];
        if (!r) {
            std::fprintf(stderr, "unknown option %s\n", a);
            print_usage(stderr, program);
            return kExitUsage;
        }
        // Help is answered at once, so arguments after it are not read and the checks below are
        // skipped. A bad option before it has already ended the parse.
        if (r == &kRunOptions[0]) {
            print_help(program);
            o.help = true;
            *out = o;
            return 0;
        }
        if (int rc = take_option(*r, a, inline_value, argc, argv, &i, p)) return rc;
    }
    const bool max_frames_given = p.max_frames_given;
    const bool yes = p.yes;
    const char* capture_setting = p.capture_setting;
    const bool capture_output = p.capture_output;

    // These checks wait until all arguments are read, so an output option may come after the range
    // option that needs it.
    if (capture_setting && !capture_output) {
        std::fprintf(stderr, "%s requires --capture-out or --capture-wav\n", capture_setting);
        return kExitUsage;
    }
    // Compared only when an end was given, since the stored end means nothing otherwise. Equal
    // values pass and leave a range of one frame.
    if (o.capture_to_given && o.capture_from > o.capture_to) {
        std::fprintf(stderr, "--capture-from %u is after --capture-to %u: no frame would be captured\n", o.capture_from,
                     o.capture_to);
        return kExitUsage;
    }
    // A measured run sets its own length and speed, so options that would also set them are
    // refused rather than overridden. The frame count becomes the run's frame limit.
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
    // The benchmark count replaces any --max-frames value: "--benchmark 600 --max-frames 100" runs
    // 600 frames.
    if (o.benchmark) {
        if (o.capture_mode) return usage_error("--capture-* cannot combine with --benchmark/--measure-runtime\n");
        o.automation = true;
        o.turbo = true;
        o.max_frames = o.benchmark;
    }
    if (o.capture_mode && !o.benchmark && !o.measurement) {
        // The first non-zero source wins, so an explicit 0 counts as not given. "--capture-to 99"
        // alone gives a stop of 100, so frame 99 is still part of the run; the addition cannot
        // wrap because that option ends at 1000000.
        uint32_t stop = o.exit_at_frame     ? o.exit_at_frame
                        : o.max_frames      ? o.max_frames
                        : o.capture_to_given ? o.capture_to + 1
                                             : 0;
        if (!stop) return usage_error("capture mode needs --exit-at-frame, --capture-to or --max-frames\n");
        // The run's frames are 0 .. stop - 1.
        if (o.capture_from >= stop) {
            // With a stop of 100 the last frame is 99, so "--capture-from 99" passes and 100 is
            // refused.
            std::fprintf(stderr, "--capture-from %u is past the run's last frame %u: no frame would be captured\n",
                         o.capture_from, stop - 1);
            return kExitUsage;
        }
        if (!o.capture_out.empty()) {
            // All output paths are checked before the folder is created, so a refusal for a bad
            // --wav path, for example, does not leave a new capture folder behind.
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
    // A path of exactly kRomPathMax characters is still accepted. Only the path given on this
    // command line is measured here.
    if (o.rom_path.size() > kRomPathMax) {
        std::fprintf(stderr, "[rom] ROM path is longer than %zu characters: %s\n", kRomPathMax, o.rom_path.c_str());
        return kExitUsage;
    }
    // Covers runs without a capture folder, which have not had their output paths checked yet.
    if (int rc = check_output_paths(o)) return rc;
    // Uses the final frame limit, so "--max-frames 0" alone does not mark the run as automated,
    // while any real limit does.
    o.automation_option = yes || o.max_frames != 0;
    *out = o;
    return 0;
}

bool run_options_is_automation(const RunOptions& o) {
    // The environment variables count by being present, whatever they hold: GENESIS_NO_LAUNCHER
    // set to "0" or to nothing still makes the run automated, unlike GENESIS_YIELD_LOG, whose
    // value is read.
    return o.automation || o.automation_option || std::getenv("GENESIS_NO_LAUNCHER") ||
           std::getenv("GENESIS_NONINTERACTIVE") || std::getenv("WYX_SCRIPT") || std::getenv("WYX_TEST_HIDDEN");
}
