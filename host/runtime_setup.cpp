/*
 * Brings the machine and its host services up before the first frame, and releases some of them
 * afterwards. runtime_setup runs the steps in a fixed order: ROM copy, video and sound, battery
 * RAM, mod identity, display and pacing choices, replay, an optional saved state, logs, rewind and
 * finally the clocks. Later steps read what earlier ones left in g_runtime and other globals, so
 * the order matters. Settings come from the command line, debug.ini and environment variables. A
 * step that must not fail hands back a nonzero exit code; the others print a message and the run
 * goes on without them.
 */
#include "host/runtime_setup.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "diagnostics/evidence.h"
#include "settings/game_identity.h"
#include "host/benchmark.h"
#include "host/pacing.h"
#include "host/runtime_setup_services.h"
#include "mods/replay_mods.h"
#include "mods/video_mods.h"
#include "host/video_setup.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "guest/guest_state.h"
#include "machine/machine_reset.h"
#include "machine/machine_reports.h"
#include "mods/preloaded_catalog.h"
#include "mods/vmod_sha256.h"
#include "files/atomic_file.h"
#include "persist/feedback_replay.h"
#include "files/outside_file.h"
#include "persist/runner_sram.h"
#include "persist/runner_state.h"
#include "settings/host_paths.h"
#include "sound/audio_device.h"
#include "sound/fm_shadow.h"
#include "sound/mixer.h"
#include "sound/sega_psg.h"
#include "sound/wav_capture.h"
#include "z80/z80.h"
#include "ym2612/ym2612.h"
#include "video/color_model.h"
#include "video/display_view.h"
#include "vdp/vdp_hd.h"
#include "vdp/vdp_render.h"

RuntimeState g_runtime;

namespace {

constexpr size_t kDebugLineMax = 255;
constexpr uint64_t kDebugIniMax = 1u << 20;  // a few keys; anything larger is not this file
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kYmMasterClock = 7670453;   // 68000 clock feeding the YM2612
constexpr uint32_t kYmDefaultPrescaler = 6;

bool blank(char c) { return c == ' ' || c == '\t'; }

// Cuts the text to kDebugTextMax characters and always terminates it; dst must have room for
// kDebugTextMax + 1 bytes.
void copy_text(char* dst, const char* src) {
    std::snprintf(dst, kDebugTextMax + 1, "%s", src);
}

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Looks at the first character only: "0" and "01" are off, while "off" counts as on.
bool env_on(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && *v != '0';
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// out needs 2 * n + 1 bytes, the last for the terminator; the byte 0xA7 becomes "a7".
void hex_lower(const uint8_t* d, size_t n, char* out) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = kHex[d[i] >> 4];
        out[2 * i + 1] = kHex[d[i] & 15];
    }
    out[2 * n] = '\0';
}

// The slots are allocated as raw bytes and then used as HdFrameBuf, so the two sizes must agree.
static_assert(kHdSlotBytes == sizeof(HdFrameBuf));

// Rows of the HD path exist only when the slots do.
void setup_hd_slots() {
    if (!g_hd_requested) return;
    for (auto*& slot : g_runtime.hd_slots) {
        // A slot that already exists is kept, so a repeated call fills only the gaps.
        if (!slot) slot = static_cast<uint8_t*>(std::calloc(1, kHdSlotBytes));
    }
    // All or nothing: a single failed allocation turns the HD path off for this run.
    const int enabled = g_runtime.hd_slots[0] && g_runtime.hd_slots[1] && g_runtime.hd_slots[2];
    g_runtime.hd_enabled = enabled;
    HdFrameBuf* frames[kHdSlots];
    for (int i = 0; i < kHdSlots; ++i) frames[i] = reinterpret_cast<HdFrameBuf*>(g_runtime.hd_slots[i]);
    // The pointer table is local to this function, so it is valid only during the call.
    gvdp_hd_attach(enabled ? frames : nullptr);
}

void setup_sound(const RunOptions& opts) {
    ym2612_init();
    sega_psg_reset(get_psg());

    // env_set goes first so that [0] is not applied to a null pointer.
    const bool armed = env_set("GENESIS_AUDIO_SHADOW") && std::getenv("GENESIS_AUDIO_SHADOW")[0] != '0';
    const char* ladder = std::getenv("GENESIS_FM_LADDER");
    // Only the exact text "off" picks the ladder-free DAC; unset or any other value keeps the
    // ladder.
    const int ladder_free = ladder && !std::strcmp(ladder, "off");
    if (fm_shadow_arm(armed, ladder_free))
        std::printf("[AUDIO-SHADOW] FM shadow ARMED (DAC=%s). Canon FM remains authoritative + oracle; substitution "
                    "only after a proven window.\n",
                    ladder_free ? "ym3438 ladder-free" : "ym2612 (authentic ladder)");

    // Integer division: 7670453 / (6 * 24) = 7670453 / 144, which gives 53267 samples per second.
    const uint32_t fm_rate = kYmMasterClock / (kYmDefaultPrescaler * 24);
    const uint32_t psg_rate = sega_psg_sample_rate(get_psg());
    audio_mixer_init_filter_spans(fm_rate, psg_rate);
    audio_mixer_set_filter_bypass(g_app_config.bypass_filter != 0);

    // The shadow's job runs beside the main mixer job, except in benchmarks (they measure one thread).
    const char* workers = std::getenv("GENESIS_ENGINE_WORKERS");
    // strcmp is nonzero for different texts, so workers are refused only for exactly "off" or "0";
    // unset or empty allows them.
    const bool workers_allowed = !workers || (std::strcmp(workers, "off") && std::strcmp(workers, "0"));
    if (fm_shadow_enabled() && !opts.benchmark && workers_allowed) fm_shadow_start_worker();
}

// Hashes the first kGameImageSize bytes, registers the digest as the mods' image identity and then
// empties the caller's vector. On failure the vector is left as it was.
int setup_mod_identity(std::vector<uint8_t>& image) {
    uint8_t digest[32];
    if (!vmod_sha256_bytes(image.data(), kGameImageSize, digest)) {
        std::fputs("Cannot bind guarded mods to the verified original ROM\n", stderr);
        return 1;
    }
    // 32 digest bytes make 64 hex digits, plus the terminator.
    char hex[65];
    hex_lower(digest, sizeof digest, hex);
    genesis_preloaded_mod_set_image(kGameShortId, hex);
    // Swapping with an empty temporary gives the memory back, which clear() need not do. The
    // machine runs from the copy in g_rom, made earlier.
    std::vector<uint8_t>().swap(image);
    return 0;
}

// Failing to open the log is not fatal: g_yield_log_file stays null and setup continues.
// runtime_release closes the file.
void setup_yield_log(const RunOptions& opts) {
    if (!opts.yield_log) return;
    const std::string path = runtime_yield_log_path(std::getenv("GENESIS_YIELD_LOG"));
    g_yield_log_file = vantor_output_open(path.c_str(), 0);
    if (!g_yield_log_file) {
        std::fprintf(stderr, "[yield-log] %s\n", vantor_atomic_file_why());
        return;
    }
    std::fputs("# frame cycle_acc v_vblank_count vbla_routine\n", g_yield_log_file);
    std::printf("[yield-log] writing %s\n", path.c_str());
}

// Starts either playback of a recorded file or a new recording, then keeps a snapshot of the cold
// machine. Returns 0 or kReplayUnreadableExit.
int setup_replay(const RunOptions& opts) {
    const bool playback = !opts.replay_diagnostic.empty();
    const uint8_t* boot = nullptr;
    size_t boot_size = 0;
    if (playback) {
        // Playback starts from the battery RAM now in the machine; without a battery both pointer
        // and size are empty.
        boot = g_machine.bus.battery_present ? g_machine.bus.battery : nullptr;
        boot_size = g_machine.bus.battery_present ? g_machine.bus.battery_size : 0;
    } else {
        // If the mod settings cannot be captured, only the diagnostics flag is raised;
        // genesis_replay_init below is still called.
        if (!genesis_replay_mods(app_config_video_mods(nullptr, g_settings_path.c_str()), nullptr)) {
            std::fputs("[feedback-replay] cannot capture effective mod settings; capture disabled\n", stderr);
            g_replay_diagnostics_off = 1;
        }
        boot = s_sram_boot_image;
        boot_size = s_sram_boot_image ? g_machine.bus.battery_size : 0;
    }
    if (!genesis_replay_init(host_base_dir().c_str(), playback ? opts.replay_diagnostic.c_str() : nullptr,
                             kGameImageCrc32, kGameImageSize, boot, boot_size, s_sram_loaded_at_boot)) {
        genesis_replay_shutdown();
        return kReplayUnreadableExit;
    }
    // The recorder has queued its copy of the start-up battery RAM.
    std::free(s_sram_boot_image);
    s_sram_boot_image = nullptr;
    const size_t bound = genesis_rb_bound();
    g_runtime.cold_snapshot = static_cast<uint8_t*>(std::malloc(bound));
    // A size of 0 stands for both a failed allocation and a failed save, so the one branch below
    // handles either; free accepts null. The run continues without a snapshot.
    g_runtime.cold_snapshot_size = g_runtime.cold_snapshot ? genesis_rb_save_tracked(g_runtime.cold_snapshot, bound) : 0;
    if (!g_runtime.cold_snapshot_size) {
        std::free(g_runtime.cold_snapshot);
        g_runtime.cold_snapshot = nullptr;
        std::fputs("[session] could not capture the cold machine; rematch will be refused\n", stderr);
    }
    return 0;
}

// Shuts the local states down first so that setup starts from nothing. If setup then fails,
// enabled is cleared, so g_runtime.rewind does not claim a rewind that isn't there.
void setup_rewind() {
    genesis_local_states_shutdown();
    g_runtime.rewind = runtime_rewind_config(g_app_config);
    if (!g_runtime.rewind.enabled) return;
    if (!genesis_local_states_setup(g_runtime.rewind.depth, g_runtime.rewind.interval)) g_runtime.rewind.enabled = 0;
}

void setup_loop(const RunOptions& opts) {
    g_runtime.counter_frequency = SDL_GetPerformanceFrequency();
    // Takes g_target_fps as it stands now, so the target must be settled before this call.
    frame_pacer_setup(&g_frame_pacer, g_runtime.counter_frequency, g_target_fps);
    // Unset or empty means no trace. A file that cannot be opened is reported and the run goes on
    // untraced.
    if (const char* trace = std::getenv("GENESIS_PRESENT_TRACE"); trace && *trace) {
        g_runtime.present_trace = vantor_output_open(trace, 0);
        if (!g_runtime.present_trace) std::fprintf(stderr, "[present-trace] %s\n", vantor_atomic_file_why());
        if (g_runtime.present_trace) std::fputs("guest_tick,present,phase,interpolated,counter,hash\n", g_runtime.present_trace);
    }
    // Read at the end of setup so that loading and allocation do not count towards the measured
    // time.
    if (opts.benchmark || opts.measurement) {
        g_runtime.start_counter = SDL_GetPerformanceCounter();
        g_runtime.start_cpu_seconds = benchmark_process_cpu_seconds();
    }
    std::printf("[PATH-AUDIT] startup profile=%s execution=%s; interpreter fallback linked\n", "release", "hle");
}

}  // namespace

// Returns 1 for a known key, 0 otherwise; "port" is accepted but its value is ignored. For example
// " target_fps = 59.94\r\n" gives the key "target_fps" and the value "59.94". There is no comment
// syntax: "#pacing=x" is merely an unknown key.
int debug_ini_parse_line(const char* line, DebugIni* d) {
    // The first '=' splits the line; later ones belong to the value.
    const char* eq = std::strchr(line, '=');
    if (!eq) return 0;
    const char* k0 = line;
    while (k0 < eq && blank(*k0)) ++k0;
    const char* k1 = eq;
    while (k1 > k0 && blank(k1[-1])) --k1;
    const std::string key(k0, k1);
    const char* v0 = eq + 1;
    while (blank(*v0)) ++v0;
    std::string value(v0);
    while (!value.empty() && (blank(value.back()) || value.back() == '\r' || value.back() == '\n')) value.pop_back();
    // strtod reads a leading number and drops the rest: "60fps" gives 60, and text without a
    // number gives 0.
    if (key == "target_fps") d->target_fps = std::strtod(value.c_str(), nullptr);
    else if (key == "pacing") copy_text(d->pacing, value.c_str());
    else if (key == "interlace_display") copy_text(d->interlace_display, value.c_str());
    else if (key != "port") return 0;
    return 1;
}

// Returns 1 when the file was read. Lines with unknown keys are skipped, and a repeated key takes
// its last value.
int debug_ini_read(const char* path, DebugIni* d) {
    std::string why;
    FILE* f = outside_file_stream(path, kDebugIniMax, &why);
    if (!f) {
        // errno must still be the one from the failed open, so nothing may run in between. An
        // absent file is normal and stays silent.
        if (!outside_file_absent(errno)) std::fprintf(stderr, "[debug.ini] %s; not read\n", why.c_str());
        return 0;
    }
    d->present = 1;
    // fgets takes at most 255 characters at a time; the rest of a longer line is parsed as a line
    // of its own.
    char piece[kDebugLineMax + 1];
    while (std::fgets(piece, sizeof piece, f)) debug_ini_parse_line(piece, d);
    std::fclose(f);
    return 1;
}

// The option beats debug.ini, which beats current. An option given with an empty value keeps
// current and does not fall back to debug.ini.
int runtime_interlace_mode(const RunOptions& opts, const DebugIni& d, int current) {
    const char* value = nullptr;
    if (opts.interlace_display_given) value = opts.interlace_display.empty() ? nullptr : opts.interlace_display.c_str();
    else if (d.interlace_display[0]) value = d.interlace_display;
    int mode = current;
    if (value) {
        // Mode 0 is the tv display and 1 is raw. An unknown word gives 0, even when current was 1.
        if (!std::strcmp(value, "tv") || !std::strcmp(value, "original") || !std::strcmp(value, "squash")) mode = 0;
        else if (!std::strcmp(value, "raw") || !std::strcmp(value, "full") || !std::strcmp(value, "expanded")) mode = 1;
        else {
            std::fprintf(stderr, "[display] unknown interlace_display=%s (use tv|raw); using tv\n", value);
            mode = 0;
        }
    }
    std::printf("[display] interlace_display=%s\n", mode ? "raw" : "tv");
    return mode;
}

RewindConfig runtime_rewind_config(const AppConfig& cfg) {
    RewindConfig rw{};
    const char* on = std::getenv("ZODEZUVUVODUZ_REWIND");
    // The variable can only switch rewind off; it cannot enable what the settings have disabled.
    rw.enabled = cfg.rewind_enabled && !(on && on[0] == '0');
    rw.depth = cfg.rewind_depth;
    rw.interval = cfg.rewind_interval;
    if (env_set("ZODEZUVUVODUZ_REWIND_DEPTH"))
        rw.depth = static_cast<int>(std::strtol(std::getenv("ZODEZUVUVODUZ_REWIND_DEPTH"), nullptr, 10));
    if (env_set("ZODEZUVUVODUZ_REWIND_INTERVAL"))
        rw.interval = static_cast<int>(std::strtol(std::getenv("ZODEZUVUVODUZ_REWIND_INTERVAL"), nullptr, 10));
    // Clamped after the overrides, so settings and environment values are both held in range,
    // including the 0 that strtol returns for text without digits.
    rw.depth = clamp(rw.depth, kRewindDepthMin, kRewindDepthMax);
    rw.interval = clamp(rw.interval, kRewindIntervalMin, kRewindIntervalMax);
    return rw;
}

// Unset, empty or "1" selects the default file; anything else is taken as the path itself.
std::string runtime_yield_log_path(const char* env_value) {
    if (!env_value || !*env_value || !std::strcmp(env_value, "1")) return host_base_file("yield_log_native.log");
    return env_value;
}

// Returns 0, or the exit code for a run that must not start. image must hold at least
// kGameImageSize bytes and is empty after success.
int runtime_setup(std::vector<uint8_t>& image, const std::string& rom_path, const RunOptions& opts) {
    machine_reset();
    s_cram_argb[kIndexBlackBar] = kOpaqueBlack;

    // Must precede the evidence hash, the header lookup and setup_mod_identity, which empties
    // image.
    std::memcpy(g_rom, image.data(), kGameImageSize);
    runtime_evidence_init();                // its build id hashes the ROM image in memory
    std::remove(host_base_file("interp_fallbacks.log").c_str());

    glue_fiber_setup();
    const char* m68k_reference = std::getenv("GENESIS_M68K_REFERENCE");
    // Unlike env_on, this compares the whole text: only "0" is off, so "01" turns the reference
    // paths on.
    g_m68k_reference_paths = m68k_reference && *m68k_reference && std::strcmp(m68k_reference, "0") != 0;
    const char* z80_reference = std::getenv("GENESIS_Z80_REFERENCE");
    g_z80_reference_paths = z80_reference && *z80_reference && std::strcmp(z80_reference, "0") != 0;
    // Runs at normal program exit, even if a later step here fails and the program exits with that
    // code.
    std::atexit(report_native_instruction_share);
    setup_hd_slots();
    setup_sound(opts);
    color_lut_select(std::getenv("GENESIS_SCREEN"));

    machine_battery_from_header(g_rom, kGameImageSize);
    // Installed before the load on the next line so that the hooks are in place when it runs.
    runner_sram_set_replay_hooks(genesis_replay_sram_hooks());
    if (!runner_sram_init_and_load(rom_path.c_str())) return kReplayUnreadableExit;
    if (int rc = setup_mod_identity(image)) return rc;

    debug_ini_read(host_base_file("debug.ini").c_str(), &g_runtime.debug);
    s_interlace_display_mode = runtime_interlace_mode(opts, g_runtime.debug, s_interlace_display_mode);
    pacing_choose_target(opts.target_fps, g_runtime.debug.target_fps);
    // Null says the option was not given, which differs from an empty value.
    pacing_choose_mode(opts.pacing_given ? opts.pacing.c_str() : nullptr, g_runtime.debug.pacing);

    if (!opts.mem_write_log.empty())
        std::fprintf(stderr, "[MEM-WRITE-LOG] failed to arm (spec=%s)\n", opts.mem_write_log.c_str());
    // The recorder and its start-up checkpoint come first, so a run started from a state records its load.
    if (int rc = setup_replay(opts)) return rc;
    // setup_replay has already taken the cold snapshot, so that holds the machine as it was before
    // this state.
    if (!opts.load_state.empty() && !runner_load_state_file(opts.load_state.c_str())) {
        std::fprintf(stderr, "[capture] --load-state refused, the run does not start: %s\n", runner_state_load_why());
        return 2;
    }
    // An automated run stops with 2 if its WAV or frame log cannot be opened; an interactive run
    // only prints the reason and goes on.
    const bool automation = run_options_is_automation(opts);
    if (!opts.wav.empty()) {
        g_runtime.wav_open = audio_wav_start(kWavRun, opts.wav.c_str()) == 0;
        if (!g_runtime.wav_open) {
            std::fprintf(stderr, "[WAV] %s\n", vantor_atomic_file_why());
            if (automation) return 2;
        }
    }
    if (!opts.framelog.empty()) {
        g_runtime.frame_log = vantor_output_open(opts.framelog.c_str(), 0);
        if (!g_runtime.frame_log) {
            std::fprintf(stderr, "[framelog] %s\n", vantor_atomic_file_why());
            if (automation) return 2;
        }
    }
    setup_yield_log(opts);
    // A negative value means undecided; a 0 or 1 set earlier wins over the variable.
    if (g_runtime.rb_digest < 0) g_runtime.rb_digest = env_on("GENESIS_RB_DIGEST_EVERY") ? 1 : 0;
    setup_rewind();
    audio_set_playback_enabled(!opts.turbo);
    setup_loop(opts);
    return 0;
}

void runtime_release() {
    // Detached before the slots are freed, so the renderer is not left with pointers to freed
    // memory.
    gvdp_hd_attach(nullptr);
    for (auto*& slot : g_runtime.hd_slots) {
        std::free(slot);
        slot = nullptr;
    }
    g_runtime.hd_enabled = 0;
    std::free(g_runtime.cold_snapshot);
    g_runtime.cold_snapshot = nullptr;
    // fclose must not be given null, unlike free above. Clearing each pointer afterwards makes a
    // second call harmless.
    if (g_runtime.present_trace) std::fclose(g_runtime.present_trace);
    g_runtime.present_trace = nullptr;
    if (g_yield_log_file) std::fclose(g_yield_log_file);
    g_yield_log_file = nullptr;
}
