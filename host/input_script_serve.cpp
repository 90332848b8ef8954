#include <cstdio>

#include "host/end_of_run.h"
#include "host/input_script.h"
#include "machine/fiber.h"
#include "machine/machine.h"
#include "persist/atomic_file.h"
#include "persist/runner_state.h"
#include "video/png_writer.h"

namespace {

constexpr size_t kDumpBytes = 65536;

// Through the atomic store: a failed dump leaves no file and fails the run at its end.
bool write_dump(const char* tag, const char* path, const uint8_t* data, char* resolved_buf, const char** resolved) {
    *resolved = resolve_runner_path(path, resolved_buf);
    if (*resolved && vantor_atomic_file_store(*resolved, data, kDumpBytes)) return true;
    if (*resolved) std::fprintf(stderr, "[%s] %s\n", tag, vantor_atomic_file_why());
    g_run_write_failed = 1;
    return false;
}

void dump_vram(const char* path) {
    char buf[kRunnerPathBuffer];
    const char* resolved;
    if (!write_dump("VRAMDUMP", path, g_machine.vdp.vram, buf, &resolved)) return;
    const uint8_t* r = g_machine.vdp.reg;
    std::printf("[VRAMDUMP] wrote %s (planeA=$%04X planeB=$%04X window=$%04X sprites=$%04X hscroll=$%04X)\n", resolved,
                (r[2] << 10) & 0xE000, (r[4] << 13) & 0xE000, (r[3] << 10) & 0xF800, (r[5] << 9) & 0xFFFF,
                (r[13] << 10) & 0xFFFF);
}

void dump_ram(const char* path) {
    char buf[kRunnerPathBuffer];
    const char* resolved;
    if (write_dump("RAMDUMP", path, g_ram, buf, &resolved)) std::printf("[RAMDUMP] wrote %s\n", resolved);
}

}  // namespace

int input_script_pass_at(uint64_t next) {
    InputScript& s = g_input_script;
    if (!s.active) return 0;
    input_script_expire_presses(next);
    if (next >= s.wait_until) input_script_tick(next);

    ScriptRequests& r = s.req;
    // A state that could not be saved, or one refused at its load, fails the run at its end as a
    // failed dump does; the script and the game go on.
    if (r.save_state[0] && !runner_save_state_file(r.save_state)) g_run_write_failed = 1;
    if (r.load_state[0] && !runner_load_state_file(r.load_state)) g_run_write_failed = 1;
    if (r.restart_pc) glue_restart_game_fiber(r.restart_pc);
    if (r.dump_ram[0]) dump_ram(r.dump_ram);
    if (r.dump_vram[0]) dump_vram(r.dump_vram);
    if (r.screenshot[0] && runner_write_screenshot_file(r.screenshot) != 0) g_run_write_failed = 1;
    r.save_state[0] = r.load_state[0] = r.dump_ram[0] = r.dump_vram[0] = r.screenshot[0] = '\0';
    r.restart_pc = 0;
    return r.exit_pending;
}

int input_script_frame_pass(uint32_t frame) { return input_script_pass_at(static_cast<uint64_t>(frame) + 1); }
