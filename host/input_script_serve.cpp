#include <cstdio>

#include "host/end_of_run.h"
#include "host/input_script.h"
#include "machine/fiber.h"
#include "guest/guest_state.h"
#include "files/atomic_file.h"
#include "persist/runner_state.h"
#include "video/png_writer.h"

namespace {

constexpr size_t kDumpBytes = 65536;

// Through the atomic store: a failed dump leaves no file.
bool write_dump(const char* tag, const char* path, const uint8_t* data, char* resolved_buf, const char** resolved) {
    *resolved = resolve_runner_path(path, resolved_buf);
    if (*resolved && vantor_atomic_file_store(*resolved, data, kDumpBytes)) return true;
    if (*resolved) std::fprintf(stderr, "[%s] %s\n", tag, vantor_atomic_file_why());
    return false;
}

bool dump_vram(const char* path) {
    char buf[kRunnerPathBuffer];
    const char* resolved;
    if (!write_dump("VRAMDUMP", path, g_machine.vdp.vram, buf, &resolved)) return false;
    const uint8_t* r = g_machine.vdp.reg;
    std::printf("[VRAMDUMP] wrote %s (planeA=$%04X planeB=$%04X window=$%04X sprites=$%04X hscroll=$%04X)\n", resolved,
                (r[2] << 10) & 0xE000, (r[4] << 13) & 0xE000, (r[3] << 10) & 0xF800, (r[5] << 9) & 0xFFFF,
                (r[13] << 10) & 0xFFFF);
    return true;
}

bool dump_ram(const char* path) {
    char buf[kRunnerPathBuffer];
    const char* resolved;
    if (!write_dump("RAMDUMP", path, g_ram, buf, &resolved)) return false;
    std::printf("[RAMDUMP] wrote %s\n", resolved);
    return true;
}

// One request, at once: a state loaded here is the moment the next request saves or dumps. One that
// fails (a write, or a state refused at its load) fails the run at its end; the script and the game
// go on.
bool serve(const ScriptDirective& d) {
    switch (d.kind) {
    case ScriptOp::SaveState: return runner_save_state_file(d.path) != 0;
    case ScriptOp::LoadState: return runner_load_state_file(d.path) != 0;
    case ScriptOp::RestartGame: glue_restart_game_fiber(d.arg1); return true;
    case ScriptOp::DumpRam: return dump_ram(d.path);
    case ScriptOp::DumpVram: return dump_vram(d.path);
    case ScriptOp::Screenshot: return runner_write_screenshot_file(d.path) == 0;
    default: return true;
    }
}

}  // namespace

int input_script_pass_at(uint64_t next) {
    InputScript& s = g_input_script;
    if (!s.active) return 0;
    input_script_expire_presses(next);
    if (next < s.wait_until) return s.req.exit_pending;
    // The tick stops at each request; it is served, then the tick goes on in the same frame.
    input_script_tick(next);
    while (const ScriptDirective* d = s.req.pending) {
        s.req.pending = nullptr;
        if (!serve(*d)) g_run_write_failed = 1;   // its own line said why
        input_script_tick(next);
    }
    return s.req.exit_pending;
}

int input_script_frame_pass(uint32_t frame) { return input_script_pass_at(static_cast<uint64_t>(frame) + 1); }
