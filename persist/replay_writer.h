// Replay writer: a producer hands text lines, state blobs and frame records to a fixed ring and returns
// at once; one thread of the writer's own takes them out in order and writes the current file set (a
// replay text file, its blob file and sidecar files). A full ring refuses the request; nothing waits
// for the disk and nothing grows.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::diagnostics {

class ReplayWriter {
public:
    enum class Format : uint32_t {
        Session = 0,  // 32 MiB ring, blob file ".state", "S" lines with ReplayHash and a kind letter
        Feedback = 1, // 16 MiB ring, blob file ".sav", two older sets rotated, "S" lines with FNV-1a-32
        Fnv32 = 2,    // as Feedback without rotation, frame parts hashed with FNV-1a-32
    };
    struct Part {
        const void* data = nullptr;
        uint64_t size = 0;
        uint8_t unchanged = 0; // repeats the hash of this position in the previous frame record
    };
    struct Sidecar {
        std::string source; // copied: a file path; inline: the file's whole text
        std::string target; // full destination path
    };
    struct Impl;

    static constexpr uint64_t kRecordBytes = 136; // ring space of one command record
    static constexpr uint64_t kMaxCapacity = 32ull << 20;
    static constexpr uint32_t kMaxParts = 12;

    static std::unique_ptr<ReplayWriter> create(Format format); // or empty when the thread cannot start
    static std::unique_ptr<ReplayWriter> create_with_capacity(Format format, uint64_t capacity); // 0: default
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // Producer operations (one thread): true when queued; otherwise see status() and error().
    bool begin(const std::string& path, const std::string& header, const std::vector<Sidecar>& copied,
               const std::vector<Sidecar>& inline_files);
    bool line(std::string_view text);                              // written verbatim
    bool frame(uint64_t number, const Part* parts, uint32_t count); // "H n" and one hash per part
    bool snapshot(const void* data, uint64_t size, char kind);      // blob plus its "S" line
    bool snapshot_raw(const void* data, uint64_t size);             // blob bytes only
    bool remove(const std::string& path);                           // a missing file counts as removed
    bool end();
    bool post(std::function<void()> fn, uint64_t byte_cost); // runs on the writer after both files are flushed
    void drain(); // waits until every queued request ran, or the writer failed (or holds)
    // Held, the thread takes out no request until release(); a writer shut down while held writes
    // nothing, not even its begin's rotation (a run that failed while it was set up keeps nothing).
    void hold();
    void release();

    int status() const;          // 0 ok, 1 fell behind, 2 invalid write, 3 file write failed
    const char* error() const;   // the text of status(), or null
    const char* failure() const; // for status 3: its text with the reason (the output rule's line), else null
    uint64_t free_bytes() const;
    const char* shutdown();      // stops the thread after the queue; the failure text of status 2/3, or null

private:
    explicit ReplayWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace vantor::diagnostics
