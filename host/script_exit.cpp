#include "host/script_exit.h"

#include <cstdio>

#include "diagnostics/stage_report.h"
#include "machine/machine_reports.h"
#include "host/end_of_run.h"
#include "machine/resume_floor.h"
#include "host/rb_probe.h"
#include "persist/state_writer.h"
#include "persist/feedback_replay.h"
#include "persist/runner_sram.h"

int host_script_exit(uint32_t frame, int code, bool benchmark) {
    std::printf("[input_script] exiting per script directive (code=%d)\n", code);
    if (!benchmark && s_sram_active) {
        const uint64_t h = sram_content_hash();
        if (h != s_sram_hash) {
            s_sram_hash = h;
            s_sram_dirty = 1;
        }
        if (s_sram_dirty) runner_sram_flush();
    }
    host_state_collect(1);
    end_of_run_exit_screenshot();
    // A file left unfinished is a failed run, whatever code the script asked for.
    const bool finished = end_of_run_finish_files() && !g_run_write_failed;
    print_stage_report(uint64_t{frame} + 1);
    genesis_replay_shutdown();
    report_z80_sync();
    glue_resume_report();
    rb_probe_report();
    std::fflush(stdout);
    return finished ? code : 2;
}
