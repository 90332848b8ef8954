// The asynchronous state writer: a state body behind a 112-byte header (offset 80 the body length,
// 84 its CRC-32) in a temporary file that a thread checksums, syncs and renames over the final
// path; the main thread collects the result, reports it and shows it in the window title. Nothing
// in the program creates a writer; a creator fills the record, writes the body and starts the thread.
#pragma once
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "persist/local_states.h"

constexpr size_t kStateWriterHeader = 112;
constexpr size_t kStateWriterLenAt = 80;
constexpr size_t kStateWriterCrcAt = 84;
constexpr char kStateWriterMagic[8] = {'G', 'V', 'S', 'T', 'A', 'T', 'E', '1'};
constexpr size_t kStateWriterPath = 640;
constexpr uint32_t kStateNoticeMs = 5000;

enum StateWriterStamp { kStampCaptureStart, kStampCaptureEnd, kStampSerialized, kStampChecksum, kStampClosed,
                        kStampCommitted, kStampCount };

struct HostStateWriter {
    std::FILE* stream;                      // the open temporary file
    uint8_t header[kStateWriterHeader];
    char temp_path[kStateWriterPath];
    char final_path[kStateWriterPath];
    uint64_t stamps[kStampCount];           // performance-counter values
    pthread_t thread;
    std::atomic<int> done;
    int result;                             // 1 when the file was published
};

extern HostStateWriter* host_state_writer;  // null when idle
extern int s_pending_slot;                  // slot 1-9 saved by the writer, or 0
extern char s_pending_path[kStateWriterPath];
extern uint32_t s_pending_thumb[kThumbPixels];
extern uint64_t s_state_notice_until;       // SDL ticks until which the title shows the notice
extern void (*g_state_window_title)(const char* title); // the host's window while it is open; null: no notices

int host_machine_write(std::FILE* f, uint32_t sizes[5]); // the body: 1 when all of it was written
int host_machine_read(std::FILE* f);        // a body through the save-state loader's checks; 1 applied
int genesis_state_crc32_file(std::FILE* f, uint64_t length, uint32_t* crc); // CRC-32 of the next length bytes
void* host_state_write_finish(void* writer); // thread body
int host_state_collect(int forced);         // 1 no writer or published; 0 failed or still running
void host_state_notice(const char* text);   // "Gridholt - <text>" in the title for 5 s
void host_state_shutdown();
