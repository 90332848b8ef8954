// Feedback replay recording, and the calls the recorder and the player share.
#include "persist/feedback_replay.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "diagnostics/build_identity.h"
#include "diagnostics/stage_report.h"
#include "settings/game_identity.h"
#include "machine/sim_input.h"
#include "persist/feedback_format.h"
#include "persist/feedback_state.h"
#include "persist/replay_hash.h"
#include "persist/replay_text.h"
#include "persist/runner_sram.h"
#include "settings/app_config.h"

// Shared by the recorder and the player. It stays at one address even through
// genesis_replay_reset, which rebuilds it in place; g_rb_recorder points into it while a recording
// runs.
FeedbackReplay s_fr;

int g_replay_diagnostics_off;

namespace {

constexpr size_t kHeaderBytes = 512;
constexpr size_t kConfigBytes = 1200;
constexpr size_t kTickLineBytes = 512;
constexpr const char* kAspectNames[] = {"fit", "16:9", "21:9", "32:9"};

// True from the end of record_init's setup until a failure or shutdown clears rec.active. Each
// recording path asks this first, so a recording that failed goes quiet and the game runs on.
bool recording() { return s_fr.rec.active != 0; }

int s_writer_failed;   // the report's files lost what was recorded: the run ends non-zero

// The writer could not put the recording on the disk (its text says why).
void writer_fail(const char* message) {
    // Kept apart from rec.failed: reaching a size limit goes through replay_fail alone and leaves
    // this 0. It survives genesis_replay_shutdown, so the exit path can still read it afterwards.
    s_writer_failed = 1;
    replay_fail(message);
}

// Appends one recorded line; false when not recording or when it could not be queued.
int record_line(const char* text) {
    if (!recording()) return 0;
    const size_t n = std::strlen(text);
    // Compared with the space left instead of adding first. The subtraction cannot wrap, because
    // text_bytes stays within the limit for as long as recording is active.
    if (n > kReplayTextMax - s_fr.text_bytes) {
        replay_fail("64 MiB input history limit reached; restart the game for another report");
        return 0;
    }
    s_fr.text_bytes += n;
    if (!vantor_replay_line(s_fr.writer, text)) {
        writer_fail(vantor_replay_error(s_fr.writer));
        return 0;
    }
    return 1;
}

// Only tests the limits; record_snapshot does the charging. A loaded state is therefore tested
// twice against the same total, once before its "L" line and once in record_snapshot, and the
// second test agrees with the first. The single-blob limit is checked first, which keeps the sum
// from wrapping.
bool state_fits(size_t size) {
    if (size <= kReplayBlobMax && s_fr.state_bytes + size <= kReplayBlobsMax) return true;
    // The report says why it ends here, so its playback does not take the cut for a crash.
    constexpr const char* kLimit = "bounded state attachment limit reached";
    char mark[64];
    std::snprintf(mark, sizeof mark, "%s%s\n", kReplayStopMark, kLimit);
    // Must come before replay_fail, which clears rec.active and would make record_line drop the
    // mark.
    record_line(mark);
    replay_fail(kLimit);
    return false;
}

int record_snapshot(const uint8_t* bytes, size_t size) {
    if (!recording()) return 0;
    if (kReplayTextMax - s_fr.text_bytes < kReplayLineCost) {
        replay_fail("input history limit reached");
        return 0;
    }
    // A flat cost, because the writer composes this line and its length is not known here.
    s_fr.text_bytes += kReplayLineCost;
    if (!state_fits(size)) return 0;
    s_fr.state_bytes += size;
    if (!vantor_replay_snapshot(s_fr.writer, bytes, size)) {
        writer_fail(vantor_replay_error(s_fr.writer));
        return 0;
    }
    return 1;
}

// Adapts record_line to the recorder's callback. The result can be dropped because a failure has
// already stopped the recording.
void rec_write_line(void*, const char* line) { record_line(line); }

// The data folder without its trailing separator.
bool folder_path(char* out, size_t cap, const char* folder, const char* tail) {
    // "/data//" with "/logs" gives "/data/logs". The last character is kept, so a folder of "/"
    // does not become empty.
    size_t n = std::strlen(folder);
    while (n > 1 && folder[n - 1] == '/') --n;
    const int w = std::snprintf(out, cap, "%.*s%s", static_cast<int>(n), folder, tail);
    return w >= 0 && static_cast<size_t>(w) < cap;
}

int config_text(char* out, size_t cap) {
    const AppConfig& c = g_app_config;
    // The value indexes kAspectNames, so one outside 0 to 3 falls back to "fit".
    const int aspect = c.custom_aspect >= 0 && c.custom_aspect <= 3 ? c.custom_aspect : 0;
    // Fullscreen, the launcher, rewind and the diagnostics mod are written as constants, whatever
    // the player's own settings are; the other values come from the running configuration.
    return std::snprintf(out, cap,
                         "[video]\nwindow_scale = %d\nfullscreen = 0\nlinear_filter = %d\nwidescreen = %d\n"
                         "widescreen_cells = %d\npresentation_rate = %d\n[audio]\nvolume = %d\nbypass_filter = %d\n"
                         "[launcher]\nskip_launcher = 1\n[rewind]\nenabled = 0\n[mods.widescreen]\nenabled = %d\n"
                         "aspect = %s\n[mods.diagnostics]\nenabled = 0\n",
                         c.window_scale, c.linear_filter, c.widescreen, c.widescreen_cells, c.presentation_rate,
                         c.volume, c.bypass_filter, c.custom_widescreen, kAspectNames[aspect]);
}

int record_init(const uint8_t* boot_sram, size_t boot_size, uint32_t rom_crc, uint32_t rom_size, int loaded) {
    const char* env = std::getenv("GENESIS_REPLAY_RECORD");
    // The environment variable only turns recording off, and only when it is exactly "0". Unset or
    // with another value, it leaves the decision to the other two switches.
    if (!g_app_config.replay_diagnostics || g_replay_diagnostics_off || (env && !std::strcmp(env, "0"))) return 1;
    char logs[kReplayFolderBytes];
    if (!folder_path(logs, sizeof logs, s_fr.folder, "/logs") ||
        std::snprintf(s_fr.path, sizeof s_fr.path, "%s/%s-feedback.replay", logs, kGameShortId) >=
            static_cast<int>(sizeof s_fr.path)) {
        // replay_fail prints this path, so a half-built one is blanked first.
        s_fr.path[0] = '\0';
        replay_fail("cannot create logs directory");
        return 1;
    }
    s_fr.rec.path = s_fr.path;
    struct stat st{};
    // An existing "logs" is accepted only when it is a directory; a plain file of that name stops
    // the recording.
    if (::mkdir(logs, 0755) != 0 && (errno != EEXIST || ::stat(logs, &st) != 0 || !S_ISDIR(st.st_mode))) {
        replay_fail("cannot create logs directory");
        return 1;
    }
    s_fr.writer = vantor_replay_create();
    if (!s_fr.writer) {
        replay_fail("cannot start background writer");
        return 1;
    }
    // Nothing reaches the disk, the rotation included, before the run is set up: a run that fails
    // while it is set up leaves the recordings before it where they are.
    vantor_replay_hold(s_fr.writer);
    char header[kHeaderBytes], config[kConfigBytes];
    const int hn = std::snprintf(header, sizeof header, "VUZAREZODAZIV 1\nBUILD %08x %s\nROM %08x %zu\nSRAM %d\n",
                                 genesis_build_exe_fingerprint(), genesis_build_info_string(), rom_crc,
                                 static_cast<size_t>(rom_size), loaded ? 1 : 0);
    const int cn = config_text(config, sizeof config);
    // snprintf returns the length it wanted, so a result at or above the buffer size means cut
    // text, which must not enter a report.
    if (hn < 0 || static_cast<size_t>(hn) >= sizeof header || cn < 0 || static_cast<size_t>(cn) >= sizeof config) {
        replay_fail("recording failed");
        return 1;
    }
    if (!vantor_replay_begin(s_fr.writer, s_fr.path, header, config, "", s_fr.effective)) {
        writer_fail(vantor_replay_error(s_fr.writer));
        return 1;
    }
    // Has to be set before record_snapshot below, which does nothing while inactive. The callback
    // is filled in before g_rb_recorder makes the recorder visible to others.
    s_fr.rec.active = 1;
    g_gstage_run.replay_recording = 1;
    s_fr.rec.write_line = rec_write_line;
    g_rb_recorder = &s_fr.rec;
    // The text budget starts with the header's length; the configuration text is not counted.
    s_fr.text_bytes = static_cast<uint64_t>(hn);
    // The start-up battery RAM is queued before the first tick line, so the report holds it ahead
    // of the inputs.
    if (!record_snapshot(boot_sram, boot_size)) return 1;
    std::fprintf(stderr, "[feedback-replay] %s (default on; attach replay and all sidecars)\n", s_fr.path);
    return 1;
}

int sram_playing() { return s_fr.playing; }
const char* sram_path() { return s_fr.path; }
int sram_recording() { return recording(); }
int sram_read_attachment(FILE* text, FILE* blobs, uint8_t** bytes, size_t* size) {
    return replay_read_snapshot(text, blobs, bytes, size);
}
// Filled by position, so the order must follow the fields of SramReplayHooks. Lines written
// through record_line share the recorder's text limit.
const SramReplayHooks kSramHooks = {sram_playing, sram_path, sram_recording, record_line, sram_read_attachment};

} // namespace

void replay_fail(const char* message) { replay_fail_in("", message); }

void replay_fail_in(const char* suffix, const char* message) {
    // Only the first failure is printed, as later ones are usually its consequences. The flag
    // stays set until genesis_replay_reset.
    if (!s_fr.rec.failed)
        std::fprintf(stderr, "[feedback-replay] %s%s: %s\n", s_fr.path, suffix,
                     message && *message ? message : "recording failed");
    s_fr.rec.failed = 1;
    s_fr.rec.active = 0;
    // Clearing this makes the checkpoint of the current tick return at once.
    s_fr.rec.in_tick = 0;
    g_gstage_run.replay_recording = 0;
}

bool replay_copy_text(char* dst, size_t cap, const char* src) {
    const size_t n = std::strlen(src);
    // The terminator needs a byte too: a buffer of 8 takes 7 characters. On false, dst is
    // unchanged.
    if (n >= cap) return false;
    std::memcpy(dst, src, n + 1);
    return true;
}

const SramReplayHooks* genesis_replay_sram_hooks() { return &kSramHooks; }

int genesis_replay_init(const char* base_dir, const char* replay_path, uint32_t rom_crc, uint32_t rom_size,
                        const uint8_t* boot_sram, size_t boot_sram_size, int loaded_at_boot) {
    s_fr.view_fn = replay_view;
    s_fr.initialized = 1;
    // A folder name that is too long refuses a playback but lets a normal run go on without
    // recording.
    if (!replay_copy_text(s_fr.folder, sizeof s_fr.folder, base_dir ? base_dir : "")) {
        if (!replay_path) return 1; // no place for the logs: nothing is recorded
        replay_fail("missing, damaged, wrong-ROM or different-build report");
        return 0;
    }
    if (replay_path) return replay_playback_init(replay_path, rom_crc, rom_size, boot_sram_size);
    return record_init(boot_sram, boot_sram_size, rom_crc, rom_size, loaded_at_boot);
}

void genesis_replay_setup_done() {
    // Undoes the hold placed in record_init. There is no writer during playback or when recording
    // is off.
    if (s_fr.writer) vantor_replay_release(s_fr.writer);
}

int genesis_replay_begin(SimInput* input) {
    if (!s_fr.initialized) return 1;
    if (s_fr.playing) return replay_playback_begin(input);
    if (!recording()) return 1;
    // The writer works in the background, so its errors are picked up here at the next tick. The
    // tick still runs.
    if (const char* e = vantor_replay_error(s_fr.writer)) {
        writer_fail(e);
        return 1;
    }
    DisplayView v{};
    if (s_fr.view_fn) s_fr.view_fn(&v, 0);
    // "I %u %x %x %x %x %x %x %u %u %x %d %d %d %d %d %d %d\n"
    char line[kTickLineBytes];
    line[0] = 'I';
    char* p = line + 1;
    const auto dec = [&p](uint32_t x) { *p++ = ' '; p = replay_text_dec(p, x); };
    const auto hex = [&p](uint32_t x) { *p++ = ' '; p = replay_text_hex(p, x); };
    const auto num = [&p](int32_t x) { *p++ = ' '; p = replay_text_int(p, x); };
    // The number of completed ticks, so the first line starts "I 0". The checkpoint counts up
    // before sending its hashes, so that tick's hashes carry 1.
    dec(s_fr.executions);
    for (uint16_t pad : input->pads) hex(pad);
    dec(input->six_button[0]);
    dec(input->six_button[1]);
    hex(input->present);
    for (int field : {v.output_w, v.output_h, v.custom_widescreen, v.custom_aspect, v.ws_user_on, v.ws_user_cells,
                      v.pacing_mode})
        num(field);
    *p++ = '\n';
    *p = '\0';
    // Set only when the line was accepted, so a tick without an input line gets no hashes.
    s_fr.rec.in_tick = record_line(line);
    return 1;
}

void genesis_replay_checkpoint() {
    if (!s_fr.rec.in_tick || s_fr.rec.failed) return;
    // Cleared first, so a second call for the same tick does nothing.
    s_fr.rec.in_tick = 0;
    uint32_t hashes[kReplayHashGroups];
    if (!genesis_rb_replay_hashes(hashes, kReplayBlobMax)) {
        replay_fail("cannot inspect completed machine");
        return;
    }
    // Recording and playback both count here, after the hashes were obtained, which keeps their
    // tick numbers alike.
    ++s_fr.executions;
    gunit(kUnitReplayTicks) += 1;
    if (s_fr.playing) {
        replay_playback_check(hashes);
        return;
    }
    s_fr.text_bytes += kReplayLineCost;
    if (s_fr.text_bytes > kReplayTextMax) {
        replay_fail("input history limit reached");
        return;
    }
    if (!vantor_replay_hashes(s_fr.writer, s_fr.executions, hashes)) writer_fail(vantor_replay_error(s_fr.writer));
}

void genesis_replay_state_loaded(const uint8_t* bytes, size_t size) {
    if (!recording()) return;
    // A load in mid-tick is refused, because its lines would fall between the tick's inputs and
    // its hashes.
    if (!bytes || size < 1 || size > kReplayBlobMax || s_fr.rec.in_tick) {
        replay_fail("cannot attach loaded state file");
        return;
    }
    // Past the limit the report ends before the "L", as a report cut short (no end marker).
    if (state_fits(size) && record_line("L\n")) record_snapshot(bytes, size);
}

void genesis_replay_shutdown() {
    if (s_fr.writer) {
        // The end marker is written only for a healthy recording stopped between ticks; a failed
        // or interrupted one stays without it. It must be queued before vantor_replay_end.
        if (recording() && !s_fr.rec.in_tick) {
            char line[32];
            std::snprintf(line, sizeof line, "E %u\n", s_fr.executions);
            record_line(line);
        }
        vantor_replay_end(s_fr.writer);
        // Last chance to learn of a write error: the writer is gone after this call, so its
        // message becomes the run's failure here.
        if (const char* e = vantor_replay_destroy(s_fr.writer)) writer_fail(e);
        s_fr.writer = nullptr;
    }
    replay_playback_close();
    s_fr.rec.active = 0;
    // Another recorder may have been installed since; only our own is removed.
    if (g_rb_recorder == &s_fr.rec) g_rb_recorder = nullptr;
}

int genesis_replay_playing() { return s_fr.playing; }
int genesis_replay_finished() { return s_fr.finished; }
int genesis_replay_diverged() { return s_fr.diverged; }
int genesis_replay_write_failed() { return s_writer_failed; }

void genesis_replay_reset() {
    // Has to run before the destructor, which would release neither the writer nor the playback
    // files, as both are plain pointers.
    genesis_replay_shutdown();
    s_fr.~FeedbackReplay();
    new (&s_fr) FeedbackReplay();
    s_writer_failed = 0;
}
