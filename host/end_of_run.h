// End of the run: the reports, the benchmark line, the ordered teardown and the exit code.
#pragma once
#include <cstdint>

#include "host/frame_loop.h"
#include "host/run_options.h"

// 2 on a failure, a benchmark or measurement short of its frames, or a failed final write of the
// battery RAM or a recording; replay_status (2 diverged, 3 unreadable report) for a replay that did
// not reach its end; else 0.
int end_of_run_exit_code(const FrameLoopResult& r, const RunOptions& opts, int replay_status, int final_write_failed);
int end_of_run(const FrameLoopResult& r, const RunOptions& opts); // reports, teardown; the process exit code
void end_of_run_teardown();                 // the ordered shutdown from the battery RAM to SDL
void end_of_run_release();                  // the teardown after the files: rewind ring, evidence, GPU, SDL
// Every end of a run finishes its files here, in one order: battery RAM, frame log, WAV, host
// streams. 0 when one of them could not be completed (reported).
int end_of_run_finish_files();

// Set when a file the run writes (a script dump, a screenshot, a state, the frame log) could not
// be completed, or a script's state was refused at its load: the run goes on and ends with exit 2.
extern int g_run_write_failed;
// 1 when a file of the run failed: g_run_write_failed, or the feedback replay's files.
int end_of_run_failed_write();
// The picture GENESIS_SCREENSHOT_AT_EXIT asks for, at every end a run reaches; a failure (said why)
// sets g_run_write_failed.
void end_of_run_exit_screenshot();
void end_of_run_abort_teardown();           // an early exit after SDL started: device closed, SDL quit
// The files and the reports of a run whose display went away, without SDL: the rewind ring, the
// evidence and the replay are closed, the battery RAM and the logs finished.
void end_of_run_files_without_display();
