#include "host/sim_step.h"
#include "host/sim_step_rb.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/evidence.h"
#include "diagnostics/stage_report.h"
#include "machine/glue.h"
#include "machine/m68k_memory.h"
#include "machine/resume_floor.h"
#include "guest/guest_state.h"
#include "machine/scheduler.h"
#include "files/atomic_file.h"
#include "sound/audio_events.h"
#include "sound/mixer.h"

SimInput g_sim_input;
uint64_t g_sim_process_frames;
uint64_t g_sim_tick_count;
int g_sim_resimulating;
uint64_t g_sim_frame_insn_base;
uint64_t g_sim_frame_bus_base;

// Every binary that steps frames snapshots their input: the sections are in the table before main.
[[maybe_unused]] const bool s_rb_sections_registered = (sim_step_rb_register(), true);

namespace {

constexpr uint64_t kFrameLogFrames = 9999;
constexpr uint8_t kTh = 0x40;

// A diagnostic log named by a variable; a failed write is reported once and ends the log.
struct EnvLog {
    const char* variable;
    FILE* file;
};

struct StepSwitches {
    bool read;
    bool no_pairguard, no_spread, no_leftover, no_clamp;
    EnvLog applied_dump{"GENESIS_AUDIO_APPLIEDDUMP", nullptr};
    EnvLog frame_log{"GENESIS_FRAME_LOG", nullptr};
};

StepSwitches s_sw;
MixerEvent s_events[kSimEventCapacity];
MixerEvent s_sort_scratch[kSimEventCapacity];

bool env_on(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && *v != '0';
}

void env_log_open(EnvLog* log) {
    const char* path = std::getenv(log->variable);
    if (!path || !*path) return;
    log->file = vantor_output_open(path, 0);
    if (!log->file) std::fprintf(stderr, "[%s] %s\n", log->variable, vantor_atomic_file_why());
}

// Closes the log when its last writes or the close failed (or always when `close` is set).
void env_log_check(EnvLog* log, bool close) {
    if (!log->file) return;
    const bool failed = std::ferror(log->file) != 0;
    if (!failed && !close) return;
    const bool closed = std::fclose(log->file) == 0;
    log->file = nullptr;
    if (failed || !closed) std::fprintf(stderr, "[%s] write failed; the log is incomplete\n", log->variable);
}

void read_switches_once() {
    if (s_sw.read) return;
    s_sw.read = true;
    s_sw.no_pairguard = env_on("GENESIS_MIXER_NO_PAIRGUARD");
    s_sw.no_spread = env_on("GENESIS_MIXER_NO_SPREAD");
    s_sw.no_leftover = env_on("GENESIS_MIXER_NO_LEFTOVER");
    s_sw.no_clamp = env_on("GENESIS_MIXER_NO_CLAMP");
    env_log_open(&s_sw.applied_dump);
    env_log_open(&s_sw.frame_log);
    if (s_sw.no_pairguard || s_sw.no_spread || s_sw.no_leftover || s_sw.no_clamp)
        std::fprintf(stderr, "[MIXER-TOGGLE] no_spread=%d no_pairguard=%d no_leftover=%d no_clamp=%d\n", s_sw.no_spread,
                     s_sw.no_pairguard, s_sw.no_leftover, s_sw.no_clamp);
}

void install_pads(const SimInput& in) {
    GenesisBus* bus = &g_machine.bus;
    for (int p = 0; p < 2; ++p) {
        bus->pad_buttons[p] = in.pads[p];
        bus->pad_kind[p] = in.six_button[p] == 1 ? 1 : 0;
        bus->th_pulses[p] = 0;
        bus->last_th[p] = bus->pad_data[p] & kTh;
    }
}

void dump_applied(const MixerEvent* list, uint32_t n) {
    const unsigned long frame = static_cast<unsigned long>(g_snd_frame);
    for (uint32_t i = 0; i < n; ++i) {
        const MixerEvent& e = list[i];
        if (e.port == kAudioPortPsg)
            std::fprintf(s_sw.applied_dump.file, "f=%lu APP PSG $%02X cyc=%u pi=%u\n", frame, e.value, e.stamp, e.seq);
        else
            std::fprintf(s_sw.applied_dump.file, "f=%lu APP FM  p%u $%02X cyc=%u pi=%u\n", frame, unsigned{e.port}, e.value,
                         e.stamp, e.seq);
    }
}

uint16_t ram_word(uint32_t off) {
    return static_cast<uint16_t>(g_ram[off & 0xFFFF] << 8 | g_ram[(off + 1) & 0xFFFF]);
}

void frame_log_line() {
    if (!s_sw.frame_log.file || g_frame_count > kFrameLogFrames) return;
    const uint32_t fcnt = static_cast<uint32_t>(ram_word(0x859C)) << 16 | ram_word(0x859E);
    std::fprintf(s_sw.frame_log.file, "F%03llu mode=%02X vbl=%02X cnt=%04X scrl=%04X plc=%04X fcnt=%08X obj0=%02X/%02X\n",
                 static_cast<unsigned long long>(g_frame_count), g_ram[0], g_ram[0], ram_word(0xF628), ram_word(0xF700),
                 ram_word(0xF680), fcnt, g_ram[0], g_ram[1]);
    std::fflush(s_sw.frame_log.file);
    env_log_check(&s_sw.frame_log, false);
}

// Restores the stage and bank that were running when the tick began, whichever way it returns.
struct StageScope {
    int bank = g_gstage_bank;
    int slot = g_gstage_cur;
    ~StageScope() {
        gstage_charge(gstage_read_ticks());
        g_gstage_bank = bank;
        g_gstage_cur = slot;
    }
};

int step(const SimInput* input, const SimAudioOut* out, const SimHooks* hooks);

} // namespace

void sim_step_close_logs() {
    env_log_check(&s_sw.applied_dump, true);
    env_log_check(&s_sw.frame_log, true);
}

int genesis_sim_step(const SimInput* input, const SimAudioOut* out, const SimHooks* hooks) {
    const StageScope scope;
    // Ticks the probe runs again are costed apart: the live bank counts the run's own.
    gstage_tick_begin(!(hooks && hooks->row_sink) || g_sim_resimulating);
    g_gstage_cur = kStageSim;
    return step(input, out, hooks);
}

namespace {

int step(const SimInput* input, const SimAudioOut* out, const SimHooks* hooks) {
    read_switches_once();
    SimInput in = input ? *input : SimInput{};
    gstage_switch(kStageReplay);
    if (!genesis_replay_begin(&in)) return 0;

    gstage_switch(kStageSim);
    g_hybrid_cycle_counter = 0;
    in.reserved[0] = in.reserved[1] = 0;
    g_sim_input = in;
    install_pads(in);
    if (hooks && hooks->pre_raster)
        hooks->pre_raster(hooks->user, hooks, static_cast<uint32_t>(in.pads[0]) | static_cast<uint32_t>(in.pads[1]) << 16);
    m68k_clear_poll_detectors();

    // Whatever waits in the ring now was carried over from the previous frame.
    const uint32_t carried = static_cast<uint32_t>(audio_events_pending());
    machine_run_frame_ex(hooks ? hooks->row_sink : nullptr, hooks ? hooks->sink_ctx : nullptr,
                         hooks ? hooks->producer : nullptr);

    gstage_switch(kStageAudioSynth);
    uint32_t n = sim_drain_events(s_events, kSimEventCapacity);
    sim_keep_carried_first(s_events, n, carried);
    if (!s_sw.no_pairguard) sim_pair_guard(s_events, n);
    sim_sort_events(s_events, s_sort_scratch, n);
    if (!s_sw.no_spread) n = sim_carry_over(s_events, n);
    const SimMixResult made = sim_mix_frame(s_events, n, out, s_sw.no_leftover);
    if (s_sw.applied_dump.file) {
        dump_applied(s_events, n);
        env_log_check(&s_sw.applied_dump, false);
    }
    gunit(kUnitFmSamples) += made.fm_frames;
    gunit(kUnitPsgSamples) += made.psg_samples;
    if (!g_sim_resimulating) gunit(kUnitMixFrames) += 1;
    if (out && out->fm && out->psg) {
        if (out->fm_count) *out->fm_count = made.fm_frames;
        if (out->psg_count) *out->psg_count = made.psg_samples;
    }
    if (hooks && hooks->post_drain && !hooks->post_drain(hooks->user, hooks)) return 0;

    gstage_switch(kStageM68k);
    g_hybrid_cycle_counter = 0;
    frame_log_line();
    ++g_frame_count;
    if (!g_sim_resimulating) {
        ++g_sim_process_frames;
        glue_resume_note_frame();
        runtime_evidence_pump();
    }
    // A game that never reached its wait for VINT still gets the frame's VBlank check.
    if (!s_vblank_fired_this_frame) {
        if (g_cycle_accumulator < g_vblank_threshold) g_cycle_accumulator = g_vblank_threshold;
        glue_check_vblank();
    }
    ++g_sim_tick_count;
    s_vblank_fired_this_frame = 0;
    s_vblank_executed_this_frame = 0;
    g_sim_frame_insn_base = g_native_insn_count;
    g_sim_frame_bus_base = s_bus_access_total;
    g_audio_cycle_counter = 0;
    gstage_switch(kStageReplay);
    genesis_replay_checkpoint();
    return 1;
}

} // namespace
