// WAV capture: provisional header at start, frames appended as they are mixed, sizes at stop.
#include "sound/wav_capture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "files/atomic_file.h"
#include "sound/audio_device.h"
#include "workers/engine_worker.h"

namespace {

constexpr uint32_t kWavChannels = 2;
constexpr uint32_t kWavBits = 16;
constexpr uint32_t kWavBlockAlign = kWavChannels * kWavBits / 8;
constexpr uint32_t kWavFmtBytes = 16;
constexpr uint32_t kWavRiffExtra = 36;   // header bytes after the RIFF size field, before the data

struct WavCapture {
    std::FILE* file;        // over a copy of the store's descriptor; the store publishes the file at stop
    vantor_atomic_file* store;
    HostStream* stream;     // null: frames go straight to the file
    uint32_t data_bytes;
    uint32_t limit;
    bool write_failed;
};

WavCapture s_wav[kWavWriters];
bool s_wav_failed;   // some capture of this run lost data

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

bool write_header(std::FILE* f, uint32_t data_bytes) {
    uint8_t h[kWavHeaderBytes];
    const uint32_t rate = static_cast<uint32_t>(kAudioMixRate);
    std::copy_n("RIFF", 4, h);
    put32(h + 4, data_bytes + kWavRiffExtra);
    std::copy_n("WAVEfmt ", 8, h + 8);
    put32(h + 16, kWavFmtBytes);
    put16(h + 20, 1);   // PCM
    put16(h + 22, kWavChannels);
    put32(h + 24, rate);
    put32(h + 28, rate * kWavBlockAlign);
    put16(h + 32, kWavBlockAlign);
    put16(h + 34, kWavBits);
    std::copy_n("data", 4, h + 36);
    put32(h + 40, data_bytes);
    return std::fwrite(h, 1, sizeof h, f) == sizeof h;
}

}  // namespace

int audio_wav_start(WavWriter w, const char* path) {
    audio_wav_stop(w);
    // Through the atomic store: a run cut short leaves no half file, a device such as /dev/null is
    // written in place, anything else that is not a regular file is refused.
    vantor_atomic_file* store = path ? vantor_atomic_file_begin(path, UINT64_MAX) : nullptr;
    const int fd = store ? dup(vantor_atomic_file_fd(store)) : -1;
    std::FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!f) {
        if (fd >= 0) close(fd);
        vantor_atomic_file_abort(store);
        return -1;
    }
    WavCapture& c = s_wav[w];
    c = WavCapture{f, store, nullptr, 0, kWavDataLimit, false};
    if (!write_header(f, 0)) c.write_failed = true;
    c.stream = genesis_host_stream_open(f);
    std::printf("[audio] WAV capture started: %s\n", path);
    return 0;
}

bool audio_wav_active() {
    return s_wav[kWavRun].file || s_wav[kWavWindow].file;
}

void audio_wav_set_limit(WavWriter w, uint32_t bytes) {
    s_wav[w].limit = bytes < kWavDataLimit ? bytes / kWavBlockAlign * kWavBlockAlign : kWavDataLimit;
}

void audio_wav_append(const int16_t* frames, size_t n) {
    if (!frames || !n) return;
    for (int i = 0; i < kWavWriters; ++i) {
        WavCapture& c = s_wav[i];
        if (!c.file) continue;
        const uint64_t room = (c.limit - c.data_bytes) / kWavBlockAlign;
        const bool at_limit = n >= room;
        const size_t take = at_limit ? static_cast<size_t>(room) : n;
        if (c.stream)
            genesis_host_stream_write(c.stream, frames, take * kWavBlockAlign);
        else if (take && std::fwrite(frames, kWavBlockAlign, take, c.file) != take)
            c.write_failed = true;
        c.data_bytes += static_cast<uint32_t>(take * kWavBlockAlign);
        if (at_limit) {
            // The RIFF and data sizes are 32-bit: end the file while they still hold its length.
            std::fprintf(stderr, "[audio] WAV capture reached its size limit (%u bytes); stopping\n", c.data_bytes);
            audio_wav_stop(static_cast<WavWriter>(i));
        }
    }
}

void audio_wav_stop(WavWriter w) {
    WavCapture& c = s_wav[w];
    if (!c.file) return;
    std::FILE* f = c.file;
    bool failed = c.write_failed;
    if (c.stream && !genesis_host_stream_destroy(c.stream)) failed = true;
    c.stream = nullptr;
    if (std::fflush(f) != 0) failed = true;
    if (std::fseek(f, 0, SEEK_SET) != 0) {
        failed = true;
    } else if (!write_header(f, c.data_bytes)) {
        failed = true;
    }
    if (std::ferror(f)) failed = true;
    if (std::fclose(f) != 0) failed = true;
    c.file = nullptr;
    if (failed) {
        vantor_atomic_file_abort(c.store);
    } else if (!vantor_atomic_file_commit(c.store)) {
        std::fprintf(stderr, "[audio] %s\n", vantor_atomic_file_why());
        failed = true;
    }
    c.store = nullptr;
    if (failed) {
        s_wav_failed = true;
        std::fprintf(stderr, "[audio] WAV capture write failed\n");
    }
    std::printf("[audio] WAV capture stopped: %u bytes\n", c.data_bytes);
}

void audio_wav_stop_all() {
    audio_wav_stop(kWavRun);
    audio_wav_stop(kWavWindow);
}

bool audio_wav_failed() { return s_wav_failed; }
