// Private state of the diagnostic session and the file helpers its segments and reports share.
#pragma once
#include <deque>
#include <mutex>

#include "persist/diagnostic_session.h"

namespace vantor::diagnostics {

namespace session_files {
constexpr uint64_t kReadLimit = 128ull << 20;
// A whole regular file, read through a descriptor opened without following a link (a link throws
// link_text); otherwise throws the report's input texts.
DiagnosticSession::Bytes read_regular(const std::filesystem::path& path, const char* link_text);
void write(const std::filesystem::path& path, const DiagnosticSession::Bytes& bytes); // create or replace
bool owned(const std::filesystem::directory_entry& entry, std::string_view prefix, std::string_view suffix);
void prune_flat(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix, size_t keep);
std::string number(uint64_t value, uint32_t width);                 // zero-padded decimal
std::string utf8(const std::filesystem::path& path);
// The number of "<prefix>digits<suffix>", or -1 for any other name.
int64_t numbered(std::string_view file_name, std::string_view prefix, std::string_view suffix);
} // namespace session_files

struct DiagnosticSession::Impl {
    struct Entry {
        std::filesystem::path path;          // replay or blob file
        uint64_t bytes = 0;                  // counted against storage_bytes
        std::vector<std::filesystem::path> files;
        uint32_t number = 0;
    };
    struct Blob {
        Bytes start;
        Bytes inputs;
        uint64_t epoch = 0;
        uint32_t frames = 0;
        uint64_t record_size = 0;
        uint8_t frame_open = 0;
        Encoder encoder;
    };

    Options opt;
    uint64_t queue_capacity = 0;
    std::unique_ptr<ReplayWriter> writer;
    std::deque<Entry> entries; // oldest first
    uint64_t stored_bytes = 0;
    uint64_t segment_bytes = 0;
    uint32_t current = 0;
    uint32_t frames_in_segment = 0;
    uint64_t epoch = 0;
    uint64_t gaps = 0;
    uint64_t report_count = 0;
    bool segment_open = false, file_begun = false, has_gap = false, gap_pending = false, recording = false;
    std::string error;
    std::optional<Blob> blob;
    std::filesystem::path log_path;
    uint64_t log_bytes = 0; // writer thread once the session runs
    std::string status_text = "Local diagnostics ready.";
    mutable std::mutex status_mutex;

    explicit Impl(Options o);
    void fail(const std::string& reason);
    bool accepted(bool queued);
    bool evict(size_t keep);
    bool ready();
    std::filesystem::path segment_file(uint32_t n) const;
    void close_blob(const Bytes& end_state);
    void set_status_text(const std::string& text);
};

} // namespace vantor::diagnostics
