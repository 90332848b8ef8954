// Diagnostic session: keeps the newest stretch of play on disk as numbered segments (replay file sets
// written through a ReplayWriter, or captured blobs turned into one file by an encoder), a session log,
// bounds on the count and size of what is kept, gap marks where writes had to be dropped, and bug-report
// archives. All disk work runs on the writer's thread; the owner's calls only queue work.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persist/replay_writer.h"

namespace vantor::diagnostics {

class DiagnosticSession {
public:
    struct Options {
        std::filesystem::path directory;   // folder of every session file
        std::string name;                  // a plain file name
        uint32_t number_digits = 6;        // minimum digits of segment numbers in file names
        uint32_t first_segment = 1;
        uint32_t segment_frames = 600;     // clamped to 1..600
        uint32_t max_segments = 360;
        uint32_t report_segments = 6;      // newest segments put into a bug report
        uint64_t queue_bytes = 32ull << 20; // writer ring, at least 1024
        uint64_t storage_bytes = 256ull << 20;
        uint64_t segment_bytes = 16ull << 20;
        uint32_t strict = 0;               // a refused write stops the session instead of making a gap
        uint8_t keep_files = 0;            // "segment-" names, resumed segments, a session log
        uint8_t record = 1;
        uint64_t blob_overhead = 0;        // extra bytes counted for each captured blob segment
        std::string log_preamble;
    };
    using Bytes = std::vector<uint8_t>;
    using HeaderFn = std::function<std::string(uint32_t segment)>;
    using StateFn = std::function<Bytes()>;
    using Encoder = std::function<Bytes(const Bytes& start, const Bytes& inputs, uint64_t epoch, uint32_t frames,
                                        const Bytes& end)>;
    using Sidecar = ReplayWriter::Sidecar; // target: a suffix of the segment's replay path
    struct Impl;

    static Options gba_profile(const std::filesystem::path& directory, const std::string& name);
    static Options gb_profile(const std::filesystem::path& directory, const std::string& name);

    explicit DiagnosticSession(Options options); // never throws: failures leave the failed state
    ~DiagnosticSession();
    DiagnosticSession(const DiagnosticSession&) = delete;
    DiagnosticSession& operator=(const DiagnosticSession&) = delete;

    std::optional<std::string> shutdown(const std::string& note); // the writer's failure text, or none
    void stop(const std::string& reason);

    // Replay segments
    bool begin_segment(const HeaderFn& header, const std::vector<Sidecar>& copied, const std::vector<Sidecar>& inlined);
    bool needs_segment(uint64_t epoch, uint64_t checkpoint_bytes) const;
    bool discontinuity(uint64_t epoch) const;
    void accept_epoch(uint64_t epoch);
    uint64_t epoch() const;
    void completed_frame();
    bool segment_open() const;
    uint32_t segment() const;
    uint32_t oldest_segment() const;
    uint64_t gaps() const;
    bool has_gap() const;
    bool line(std::string_view text);
    bool frame(uint64_t number, const ReplayWriter::Part* parts, uint32_t count);
    bool snapshot(const void* data, uint64_t size, char kind);
    bool end();
    bool ready(); // writes a pending gap marker once the queue has room again

    // Captured blobs
    void capture_begin(uint64_t epoch, const Bytes& input, const StateFn& start, Encoder encoder);
    void capture_end(const StateFn& end_state);
    void finish_blob(const StateFn& end_state);

    // Log, reports and status
    void log(std::string_view text);
    std::filesystem::path report(const Bytes& state, const uint32_t* pixels, size_t pixel_count, uint32_t width,
                                 uint32_t height, const std::string& note); // empty when nothing was queued
    bool recording() const;
    int status() const;           // the writer's 0..3; 3 after any failure of the session
    std::string error() const;
    std::string message() const;  // the status text
    uint64_t free_bytes() const;
    void drain();
    std::string segment_path() const;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace vantor::diagnostics
