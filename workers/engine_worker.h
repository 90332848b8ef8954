// Engine workers (one background thread with a single job slot each) and host streams (capture
// files written in large blocks by a worker of their own, so the frame loop only copies bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct SDL_Thread;
struct SDL_mutex;
struct SDL_cond;

using EngineJob = void (*)(void* arg);

// Only one thread ever posts to a given worker; the slot, argument, stop flag and count are read
// and written under the mutex.
struct EngineWorker {
    SDL_Thread* thread;
    SDL_mutex* mutex;
    SDL_cond* cond;
    EngineJob job;                // pending job, null when idle
    void* arg;
    int stop;
    uint64_t completed;           // jobs run to the end
};

constexpr size_t kHostStreamBlock = 262144; // bytes per buffer

struct HostStream {
    FILE* file;                   // opened and closed by the stream's user
    EngineWorker* worker;         // null: blocks are written on the calling thread
    HostStream* next;             // process-wide list of open streams
    size_t capacity;
    size_t fill_length;           // bytes in the fill buffer
    size_t in_flight_length;      // bytes handed to the writer
    int fill_index;               // 0 or 1
    int last_write_ok;            // written by the writer job only while a block is in flight
    int failed;
    int error_latch;
    int write_in_flight;
    uint8_t* buffers[2];
    const uint8_t* writing;       // the buffer being written
};

extern int (*g_engine_worker_cpu_count)(); // processor count source (SDL's unless replaced)

// engine_worker.cpp
EngineWorker* genesis_worker_create();                            // idle worker thread, or null (one processor, creation failure)
void genesis_worker_post(EngineWorker* w, EngineJob job, void* arg); // waits for the slot to be free, then hands the job over
void genesis_worker_wait_idle(EngineWorker* w);                   // returns once no job is pending or running
int genesis_worker_busy(EngineWorker* w);                         // 1 while a job is pending or running
uint64_t genesis_worker_completed(EngineWorker* w);               // jobs run to the end so far
void genesis_worker_stop(EngineWorker* w);                        // waits for idle, ends the thread, frees the worker; null allowed

// host_stream.cpp
HostStream* genesis_host_stream_open(FILE* file);                 // stream over an open file, at the list's head; null on failure
void genesis_host_stream_write(HostStream* s, const void* bytes, size_t length); // appends; dropped once the stream failed
int genesis_host_stream_flush_all();                              // 1 when every open stream is fully written and healthy
int genesis_host_stream_destroy(HostStream* s);                   // 1 when all its data reached the file; frees the stream
