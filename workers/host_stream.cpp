// Host streams: a 256 KiB block fills while the previous one is written by the stream's worker.
#include <cstdlib>
#include <cstring>

#include "workers/engine_worker.h"

namespace {

HostStream* s_streams;        // open streams, newest first
bool s_drain_registered;

// Runs on the worker, or inline without one. The posting side leaves writing and in_flight_length
// alone until collect has waited, so no lock is needed here.
void write_job(void* arg) {
    HostStream* s = static_cast<HostStream*>(arg);
    size_t n = std::fwrite(s->writing, 1, s->in_flight_length, s->file);
    s->last_write_ok = n == s->in_flight_length && !std::ferror(s->file);
}

// Waits for the block in flight; a failed one kills the stream for good.
void collect(HostStream* s) {
    if (!s->write_in_flight) return;
    if (s->worker) genesis_worker_wait_idle(s->worker);
    s->in_flight_length = 0;
    s->write_in_flight = 0;
    if (!s->last_write_ok) {
        s->failed = 1;
        s->error_latch = 1;
    }
}

// Collects the previous block first, so at most one is in flight and the other buffer is free to
// fill. If buffer 0 was filling, it becomes the one being written and fill_index flips to 1.
void hand_block(HostStream* s) {
    collect(s);
    if (s->error_latch || s->fill_length == 0) return;
    s->writing = s->buffers[s->fill_index];
    s->in_flight_length = s->fill_length;
    s->fill_length = 0;
    s->fill_index ^= 1;
    s->last_write_ok = 0;
    s->write_in_flight = 1;
    if (s->worker)
        genesis_worker_post(s->worker, write_job, s);
    else
        write_job(s);
}

// Everything handed over and written, then the file flushed; 1 when the stream is healthy.
int drain(HostStream* s) {
    // hand_block waits for the earlier block and sends the partial one; collect then waits for
    // that.
    hand_block(s);
    collect(s);
    int ok = !s->failed && !s->error_latch;
    if (std::fflush(s->file) != 0 || std::ferror(s->file)) {
        s->failed = 1;
        ok = 0;
    }
    return ok;
}

void drain_at_exit() {
    // Each destroy unlinks the head, so the loop ends. The FILE must still be open here.
    while (s_streams) {
        if (!genesis_host_stream_destroy(s_streams))
            std::fputs("[host-stream] file write failed at exit\n", stderr);
    }
}

} // namespace

HostStream* genesis_host_stream_open(FILE* file) {
    if (!file) return nullptr;
    if (!s_drain_registered) {
        // Registered before anything is allocated, so a failure here leaves nothing to undo.
        if (std::atexit(drain_at_exit) != 0) return nullptr;
        s_drain_registered = true;
    }
    // The record and both buffers in one allocation.
    uint8_t* block = static_cast<uint8_t*>(std::calloc(1, sizeof(HostStream) + 2 * kHostStreamBlock));
    if (!block) return nullptr;
    HostStream* s = reinterpret_cast<HostStream*>(block);
    s->file = file;
    s->capacity = kHostStreamBlock;
    s->buffers[0] = block + sizeof(HostStream);
    s->buffers[1] = s->buffers[0] + kHostStreamBlock;
    s->worker = genesis_worker_create();
    s->next = s_streams;
    s_streams = s;
    return s;
}

void genesis_host_stream_write(HostStream* s, const void* bytes, size_t length) {
    if (!s || s->failed) return;
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        size_t room = s->capacity - s->fill_length;
        size_t n = length < room ? length : room;
        std::memcpy(s->buffers[s->fill_index] + s->fill_length, src, n);
        s->fill_length += n;
        src += n;
        length -= n;
        // A full buffer is handed over at once, so room is never 0 at the top of the loop. Writing
        // 300000 bytes to an empty stream sends 262144 and leaves 37856 buffered.
        if (s->fill_length == s->capacity) {
            collect(s);
            if (s->error_latch) return; // the rest is dropped
            hand_block(s);
        }
    }
}

int genesis_host_stream_flush_all() {
    int ok = 1;
    // Carries on past a failed stream so the others are still drained.
    for (HostStream* s = s_streams; s; s = s->next)
        if (!drain(s)) ok = 0;
    return ok;
}

int genesis_host_stream_destroy(HostStream* s) {
    if (!s) return 0;
    int ok = drain(s);
    genesis_worker_stop(s->worker);
    // Walking the links themselves removes the head and a middle entry the same way.
    for (HostStream** p = &s_streams; *p; p = &(*p)->next) {
        if (*p == s) {
            *p = s->next;
            break;
        }
    }
    std::free(s);
    return ok;
}
