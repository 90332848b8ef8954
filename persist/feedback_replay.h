// Feedback replay: every run records, unless turned off, the start-up battery RAM, each tick's inputs
// and display policy, four replay hashes of the machine after each tick, checkpoint captures and
// restores, loaded state files, battery RAM writes and a normal end marker (logs/KTB-feedback.replay
// and its sidecars in the data folder). With --replay-diagnostic the same functions play such a report
// back and report the first tick whose machine differs. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kReplayDivergedExit = 2;      // playback reached a tick whose machine differs
constexpr int kReplayUnreadableExit = 3;    // the report or a sidecar is damaged, cut short, or of another build

extern int g_replay_diagnostics_off;  // recording refused for this run only (the command line); never saved

struct SimInput;
struct SramReplayHooks;

// Recording: always 1 (a failure only prints). Playback: 1 when the report was accepted.
int genesis_replay_init(const char* base_dir, const char* replay_path, uint32_t rom_crc, uint32_t rom_size,
                        const uint8_t* boot_sram, size_t boot_sram_size, int loaded_at_boot);
// The run is set up: what was recorded so far reaches the disk (the older reports rotated first). A
// run that ends before this records nothing and rotates nothing.
void genesis_replay_setup_done();
int genesis_replay_begin(SimInput* input); // before a tick: 1 run it (playback replaces the input), 0 stop
void genesis_replay_checkpoint();          // after a tick: its hashes recorded, or checked against the report
void genesis_replay_shutdown();            // ends the recording ("E") and closes the playback files
int genesis_replay_playing();              // 1 while a report is played back
int genesis_replay_finished();             // 1 when playback reached the report's end with every tick matched
int genesis_replay_write_failed();         // 1 when the recording's files could not be written (said on stderr)
int genesis_replay_diverged();             // 1 when playback stopped at a tick whose hashes differ
// feedback_check.cpp: 1 when the report, its header and its sidecars can be played; else prints
// "[feedback-replay] <file>: <line and fault>" and returns 0.
int genesis_replay_check_report(const char* path, uint32_t rom_crc, uint32_t rom_size);

void genesis_replay_state_loaded(const uint8_t* bytes, size_t size); // a save-state file's bytes were loaded
const SramReplayHooks* genesis_replay_sram_hooks();           // what battery RAM needs of the replay
void genesis_replay_reset();                                  // forgets everything (tests)
