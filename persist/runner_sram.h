// Battery RAM files: the cartridge's battery RAM kept as "<ROM base name>.srm" in the data folder
// (else the executable's folder), loaded at start and stored atomically, on the persist worker, once
// the game has left the RAM alone for 30 frames. The file is the raw RAM, no header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct vantor_persist;

constexpr size_t kSramPathBytes = 512;      // s_sram_path, terminator included
constexpr size_t kSramNameBytes = 256;      // the ".srm" file name, terminator included
constexpr uint64_t kSramRetryFirstMs = 1000;   // back-off after a failed store, doubling
constexpr uint64_t kSramRetryLongestMs = 60000;

// What battery RAM needs of the feedback replay. Every slot may be empty; with no table at all there
// is no replay, neither played back nor recorded.
struct SramReplayHooks {
    int (*playing)();                // nonzero while a replay is played back
    const char* (*playback_path)();  // the replay text being played back
    int (*recording)();              // nonzero while the recorder is active
    int (*line)(const char* text);   // appends one line to the recording
    int (*read_attachment)(FILE* text, FILE* blobs, uint8_t** bytes, size_t* size); // next "S" line's blob (malloc'd); a ReplaySnapshotKind
};

// Module state; the frame loop reads and writes the first four.
extern int s_sram_active;             // a battery RAM window exists and is saved for this run
extern uint64_t s_sram_hash;          // content hash at the last check
extern int s_sram_dirty;              // the RAM differs, or may differ, from the file
extern uint32_t s_sram_dirty_at;      // frame of the last observed change
extern char s_sram_path[kSramPathBytes]; // the battery RAM file
extern vantor_persist* s_sram_writer; // persist object of the file; null after a failed background store
extern int s_sram_io_pending;         // a background store was submitted and not yet collected
extern int s_sram_loaded_at_boot;     // the start-up RAM came from the file (or the replay's "SRAM" line)
extern uint8_t* s_sram_boot_image;    // start-up RAM for the replay recorder, which takes and frees it

// Set-up and load; false (reported) when a played replay's start-up battery RAM cannot be taken.
bool runner_sram_init_and_load(const char* rom_path);
uint64_t sram_content_hash();         // FNV-1a-64 of the battery RAM (the offset basis when there is none)
void runner_sram_flush();             // stores the battery RAM now (never during playback)
void runner_sram_complete();          // collects a submitted background store, waiting for it
void runner_sram_completed(const char* path, const void* bytes, size_t length, void* user); // persist callback
void runner_sram_autosave(uint32_t frame, bool benchmark); // after each frame: store after 30 quiet frames
int runner_sram_shutdown();           // end of run: collect, store when dirty, destroy; 0 when the RAM is unsaved

void runner_sram_set_replay_hooks(const SramReplayHooks* hooks); // null: no feedback replay
void runner_sram_set_clock(uint64_t (*now_ms)());  // the retry back-off's clock (null: the steady clock)
void runner_sram_set_load_observer(void (*sized)(const char* path)); // called between the size check and the read
void runner_sram_reset();             // forgets the run: writer destroyed, start-up image freed, state cleared
