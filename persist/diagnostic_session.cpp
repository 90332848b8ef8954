#include "persist/diagnostic_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "persist/diagnostic_session_impl.h"

namespace fs = std::filesystem;

namespace vantor::diagnostics {
namespace {
constexpr uint32_t kMaxSegmentFrames = 600;
constexpr uint64_t kMinQueue = 1024;
constexpr size_t kLogLineText = 4096;
constexpr uint64_t kLogLimit = 1ull << 20;
constexpr size_t kKeptLogs = 8;
constexpr uint64_t kBlobJobBytes = 1024;
constexpr auto kShutdownPatience = std::chrono::seconds(5);

constexpr const char* kNoWorker = "storage worker unavailable";
constexpr const char* kWriteFailed = "diagnostics storage write failed";

// Writes text into a fresh file; an older file or link of that name is replaced, never followed.
bool create_log(const fs::path& path, const std::string& text) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0) {
            ok = false;
            break;
        }
        at += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

void append_log(const fs::path& path, const std::string& line) {
    // Non-blocking: a FIFO put there is refused, never waited on.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st{};
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (size_t at = 0; ok && at < line.size();) {
        const ssize_t n = ::write(fd, line.data() + at, line.size() - at);
        if (n <= 0) ok = false;
        else at += static_cast<size_t>(n);
    }
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) throw std::runtime_error("session log write failed");
}

std::string log_stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[80];
    const size_t n = std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    std::snprintf(buf + n, sizeof buf - n, "-%lld ", us);
    return buf;
}

uint64_t size_or_zero(const fs::path& p) {
    std::error_code ec;
    const uintmax_t n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

} // namespace

DiagnosticSession::Options DiagnosticSession::gba_profile(const fs::path& directory, const std::string& name) {
    Options o;
    o.directory = directory;
    o.name = name;
    return o;
}

DiagnosticSession::Options DiagnosticSession::gb_profile(const fs::path& directory, const std::string& name) {
    Options o = gba_profile(directory, name);
    o.number_digits = 12;
    o.queue_bytes = 16ull << 20;
    o.storage_bytes = 64ull << 20;
    o.strict = 1;
    o.keep_files = 1;
    return o;
}

fs::path DiagnosticSession::Impl::segment_file(uint32_t n) const {
    return opt.directory / ((opt.keep_files ? "segment-" : "") + opt.name + "-" +
                            session_files::number(n, opt.number_digits) + ".replay");
}

void DiagnosticSession::Impl::set_status_text(const std::string& text) {
    std::lock_guard<std::mutex> lock(status_mutex);
    status_text = text;
}

void DiagnosticSession::Impl::fail(const std::string& reason) {
    recording = segment_open = has_gap = false;
    error = reason;
    set_status_text("Diagnostics stopped: " + reason);
    std::fprintf(stderr, "%s\n", ("Diagnostics stopped: " + reason).c_str());
}

bool DiagnosticSession::Impl::accepted(bool queued) {
    if (queued) return true;
    if (!writer) {
        fail(kNoWorker);
        return false;
    }
    const int s = writer->status();
    if (s == 2 || s == 3) {
        const char* e = writer->error();
        fail(e ? e : kNoWorker);
    } else if (opt.strict) {
        fail("background writer queue is full.");
    } else {
        ++gaps;
        has_gap = true;
        if (file_begun) gap_pending = true;
        segment_open = false; // no half frame follows a gap
    }
    return false;
}

bool DiagnosticSession::Impl::evict(size_t keep) {
    while (entries.size() > keep && (entries.size() > opt.max_segments || stored_bytes > opt.storage_bytes)) {
        for (const fs::path& f : entries.front().files)
            if (!accepted(writer && writer->remove(f.string()))) return false;
        stored_bytes -= entries.front().bytes;
        entries.pop_front();
    }
    return true;
}

bool DiagnosticSession::Impl::ready() {
    if (!recording || !writer) return false;
    const int s = writer->status();
    if (s == 2 || s == 3) return false;
    if (!has_gap) return true;
    if (writer->free_bytes() < opt.queue_bytes / 2) return false;
    if (gap_pending && !writer->line("G\n")) return false;
    has_gap = gap_pending = false;
    return true;
}

DiagnosticSession::Impl::Impl(Options o) : opt(std::move(o)) {
    opt.segment_frames = std::clamp<uint32_t>(opt.segment_frames, 1, kMaxSegmentFrames);
    current = opt.first_segment - 1;
    queue_capacity = std::max(opt.queue_bytes, kMinQueue);
    if (opt.name.empty() || fs::path(opt.name).filename().string() != opt.name || opt.name == "." ||
        opt.name == "..") {
        fail("invalid diagnostic session name");
        return;
    }
    std::error_code ec;
    fs::create_directories(opt.directory, ec);
    // Numbers continue after the highest already in the folder, so no kept file is ever replaced.
    const std::string seg_prefix = (opt.keep_files ? "segment-" : "") + opt.name + "-";
    const std::string report_prefix = "bug-report-" + opt.name + "-";
    uint32_t highest_segment = 0;
    std::vector<fs::directory_entry> files;
    for (const fs::directory_entry& e : fs::directory_iterator(opt.directory, ec)) files.push_back(e);
    for (const fs::directory_entry& e : files) {
        const std::string file = e.path().filename().string();
        const int64_t seg = session_files::numbered(file, seg_prefix, ".replay");
        if (seg >= 0 && seg <= UINT32_MAX) highest_segment = std::max(highest_segment, static_cast<uint32_t>(seg));
        const int64_t rep = session_files::numbered(file, report_prefix, ".zip");
        if (rep >= 0) report_count = std::max(report_count, static_cast<uint64_t>(rep));
    }
    current = std::max(current, highest_segment);
    if (opt.keep_files) {
        // Resume: a segment is its replay file with its ".state" and sidecars, counted and removed together.
        for (const fs::directory_entry& e : files) {
            if (!session_files::owned(e, "segment-", ".replay")) continue;
            const std::string file = e.path().filename().string();
            const int64_t seg = session_files::numbered(file, seg_prefix, ".replay");
            if (seg < 0 || seg > UINT32_MAX) continue;
            Entry entry{e.path(), size_or_zero(e.path()), {e.path()}, static_cast<uint32_t>(seg)};
            std::vector<fs::path> sidecars;
            for (const fs::directory_entry& f : files)
                if (session_files::owned(f, file + ".", "")) sidecars.push_back(f.path());
            std::sort(sidecars.begin(), sidecars.end());
            for (const fs::path& f : sidecars) {
                entry.files.push_back(f);
                entry.bytes += size_or_zero(f);
            }
            entries.push_back(std::move(entry));
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.number != b.number ? a.number < b.number : a.path < b.path;
        });
        for (const Entry& e : entries) stored_bytes += e.bytes;
        while (!entries.empty() && (entries.size() > opt.max_segments || stored_bytes > opt.storage_bytes)) {
            for (const fs::path& f : entries.front().files) fs::remove(f, ec);
            stored_bytes -= entries.front().bytes;
            entries.pop_front();
        }
        log_path = opt.directory / ("session-" + opt.name + ".log");
        if (!create_log(log_path, opt.log_preamble)) {
            log_path.clear();
            fail(kWriteFailed);
            return;
        }
        log_bytes = opt.log_preamble.size();
        session_files::prune_flat(opt.directory, "session-", ".log", kKeptLogs);
    }
    writer = ReplayWriter::create_with_capacity(ReplayWriter::Format::Session, queue_capacity);
    if (!writer) {
        fail("diagnostic storage worker unavailable");
        return;
    }
    recording = opt.record != 0;
}

DiagnosticSession::DiagnosticSession(Options options) {
    try {
        impl_ = std::make_unique<Impl>(std::move(options));
    } catch (const std::exception& e) {
        // Only an allocation can get here; the session is then a failed one with default options.
        impl_ = std::make_unique<Impl>(Options{});
        impl_->fail(e.what());
    }
}

DiagnosticSession::~DiagnosticSession() { shutdown(""); }

std::optional<std::string> DiagnosticSession::shutdown(const std::string& note) {
    Impl& m = *impl_;
    if (!m.writer) return m.error.empty() ? std::string(kNoWorker) : m.error;
    if (m.file_begun && m.error.empty()) {
        // Retried while the queue is merely full, given up after a while so a stuck writer cannot hang the exit.
        const auto deadline = std::chrono::steady_clock::now() + kShutdownPatience;
        auto retry = [&](auto&& request) {
            while (!request()) {
                if (m.writer->status() != 1 || std::chrono::steady_clock::now() >= deadline) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return true;
        };
        bool ok = !m.gap_pending || retry([&] { return m.writer->line("G\n"); });
        if (ok && !note.empty()) ok = retry([&] { return m.writer->line(note + "\n"); });
        if (ok) ok = retry([&] { return m.writer->end(); });
        if (!ok && m.error.empty()) m.fail(m.writer->error() ? m.writer->error() : "background writer queue is full.");
        m.gap_pending = false;
    }
    m.segment_open = m.file_begun = false;
    m.recording = false;
    const char* down = m.writer->shutdown();
    if (down) return std::string(down);
    if (!m.error.empty()) return m.error;
    return std::nullopt;
}

void DiagnosticSession::stop(const std::string& reason) {
    impl_->recording = false;
    impl_->fail(reason);
}

bool DiagnosticSession::begin_segment(const HeaderFn& header, const std::vector<Sidecar>& copied,
                                      const std::vector<Sidecar>& inlined) {
    Impl& m = *impl_;
    try {
        if (!m.ready() || (m.file_begun && !end())) return false;
        const uint32_t n = m.current + 1;
        const fs::path path = m.segment_file(n);
        const std::string text = path.string();
        Impl::Entry entry{path, 0, {path, fs::path(text + ".state")}, n};
        std::vector<Sidecar> c, i;
        for (const Sidecar& s : copied) {
            c.push_back({s.source, text + s.target});
            entry.files.emplace_back(text + s.target);
        }
        for (const Sidecar& s : inlined) {
            i.push_back({s.source, text + s.target});
            entry.files.emplace_back(text + s.target);
        }
        if (!m.accepted(m.writer->begin(text, header ? header(n) : std::string(), c, i))) return false;
        m.current = n;
        m.frames_in_segment = 0;
        m.segment_bytes = 0;
        m.segment_open = m.file_begun = true;
        m.entries.push_back(std::move(entry));
        return m.evict(1);
    } catch (const std::exception& e) {
        m.fail(e.what());
        return false;
    }
}

bool DiagnosticSession::needs_segment(uint64_t epoch, uint64_t checkpoint_bytes) const {
    const Impl& m = *impl_;
    if (!m.segment_open || m.frames_in_segment >= m.opt.segment_frames) return true;
    if (epoch == m.epoch) return false;
    const uint64_t limit = std::min(m.opt.storage_bytes, m.opt.segment_bytes);
    return checkpoint_bytes > limit || m.segment_bytes > limit - checkpoint_bytes;
}

bool DiagnosticSession::discontinuity(uint64_t epoch) const { return impl_->segment_open && epoch != impl_->epoch; }
void DiagnosticSession::accept_epoch(uint64_t epoch) { impl_->epoch = epoch; }
uint64_t DiagnosticSession::epoch() const { return impl_->epoch; }
void DiagnosticSession::completed_frame() {
    if (impl_->segment_open) ++impl_->frames_in_segment;
}
bool DiagnosticSession::segment_open() const { return impl_->segment_open; }
uint32_t DiagnosticSession::segment() const { return impl_->current; }
uint32_t DiagnosticSession::oldest_segment() const {
    return impl_->entries.empty() ? impl_->current : impl_->entries.front().number;
}
uint64_t DiagnosticSession::gaps() const { return impl_->gaps; }
bool DiagnosticSession::has_gap() const { return impl_->has_gap; }
bool DiagnosticSession::ready() { return impl_->ready(); }

bool DiagnosticSession::line(std::string_view text) {
    Impl& m = *impl_;
    if (!m.writer || !m.recording || !m.segment_open) return false;
    return m.accepted(m.writer->line(text));
}

bool DiagnosticSession::frame(uint64_t number, const ReplayWriter::Part* parts, uint32_t count) {
    Impl& m = *impl_;
    if (!m.writer || !m.recording || !m.segment_open) return false;
    return m.accepted(m.writer->frame(number, parts, count));
}

bool DiagnosticSession::snapshot(const void* data, uint64_t size, char kind) {
    Impl& m = *impl_;
    if (!m.writer || !m.recording || !m.segment_open || m.entries.empty()) return false;
    if (size >= m.queue_capacity / 2) {
        m.fail("machine checkpoint exceeds the replay queue");
        return false;
    }
    Impl::Entry& newest = m.entries.back();
    newest.bytes += size;
    m.stored_bytes += size;
    const uint32_t number = newest.number;
    if (m.evict(1) && m.accepted(m.writer->snapshot(data, size, kind))) {
        m.segment_bytes += size;
        return true;
    }
    if (!m.entries.empty() && m.entries.back().number == number) {
        m.entries.back().bytes -= size;
        m.stored_bytes -= size;
    }
    return false;
}

bool DiagnosticSession::end() {
    Impl& m = *impl_;
    if (!m.file_begun) return true;
    if (!m.writer || !m.accepted(m.writer->end())) return false;
    m.segment_open = m.file_begun = false;
    return true;
}

void DiagnosticSession::Impl::close_blob(const Bytes& end_state) {
    Blob b = std::move(*blob);
    blob.reset();
    if (b.frames == 0) return;
    Bytes end = b.frame_open ? Bytes() : end_state;
    const uint32_t n = ++current; // consumed even when the write is refused
    b.inputs.resize(static_cast<size_t>(b.frames) * b.record_size);
    const uint64_t cost = opt.blob_overhead + end.size() + b.start.size() + b.inputs.size() + kBlobJobBytes;
    const fs::path path = segment_file(n);
    const uint64_t counted = b.inputs.size() + b.start.size() + opt.blob_overhead;
    if (!recording || !writer) return;
    auto job = [path, b = std::move(b), end = std::move(end)] {
        const Bytes bytes = b.encoder(b.start, b.inputs, b.epoch, b.frames, end);
        session_files::write(path, bytes);
    };
    if (!accepted(writer->post(std::move(job), cost))) return;
    entries.push_back({path, counted, {path}, n});
    stored_bytes += counted;
    evict(0);
    segment_open = false;
    frames_in_segment = 0;
}

void DiagnosticSession::capture_begin(uint64_t epoch, const Bytes& input, const StateFn& start, Encoder encoder) {
    Impl& m = *impl_;
    if (!m.recording) return;
    try {
        if (m.blob && m.blob->epoch != epoch) m.close_blob(Bytes());
        if (!m.recording) return;
        if (!m.blob) {
            Impl::Blob b;
            b.start = start ? start() : Bytes();
            b.epoch = epoch;
            b.encoder = std::move(encoder);
            b.record_size = input.size();
            m.blob = std::move(b);
            m.frames_in_segment = 0;
            m.segment_open = true;
        } else if (input.size() != m.blob->record_size) {
            m.fail("invalid diagnostic input boundary");
            return;
        }
        if (!m.blob->frame_open) {
            m.blob->frame_open = 1;
            m.blob->inputs.insert(m.blob->inputs.end(), input.begin(), input.end());
        }
        m.epoch = epoch;
    } catch (const std::exception& e) {
        m.fail(e.what());
    }
}

void DiagnosticSession::capture_end(const StateFn& end_state) {
    Impl& m = *impl_;
    if (!m.blob || !m.recording) return;
    try {
        ++m.blob->frames;
        m.blob->frame_open = 0;
        ++m.frames_in_segment;
        if (m.blob->frames >= m.opt.segment_frames) m.close_blob(end_state ? end_state() : Bytes());
    } catch (const std::exception& e) {
        m.fail(e.what());
    }
}

void DiagnosticSession::finish_blob(const StateFn& end_state) {
    Impl& m = *impl_;
    if (!m.blob) return;
    try {
        m.close_blob(end_state ? end_state() : Bytes());
    } catch (const std::exception& e) {
        m.fail(e.what());
    }
}

void DiagnosticSession::log(std::string_view text) {
    Impl& m = *impl_;
    if (m.log_path.empty() || !m.writer) return;
    try {
        std::string line = log_stamp();
        line.append(text.substr(0, kLogLineText));
        line.push_back('\n');
        const uint64_t cost = line.size();
        Impl* impl = &m;
        m.accepted(m.writer->post(
            [impl, line = std::move(line)] {
                if (impl->log_bytes > kLogLimit) return;
                append_log(impl->log_path, line);
                impl->log_bytes += line.size();
            },
            cost));
    } catch (const std::exception& e) {
        m.fail(e.what());
    }
}

bool DiagnosticSession::recording() const {
    const Impl& m = *impl_;
    if (!m.recording || !m.writer) return false;
    const int s = m.writer->status();
    return s != 2 && s != 3;
}

int DiagnosticSession::status() const {
    const Impl& m = *impl_;
    if (!m.error.empty()) return 3;
    return m.writer ? m.writer->status() : 3;
}

std::string DiagnosticSession::error() const {
    const Impl& m = *impl_;
    if (!m.error.empty()) return m.error;
    if (!m.writer) return kNoWorker;
    const char* e = m.writer->error();
    return e ? e : "";
}

std::string DiagnosticSession::message() const {
    const Impl& m = *impl_;
    if (m.writer) {
        const int s = m.writer->status();
        if (s == 2 || s == 3) return std::string("Diagnostics stopped: ") + m.writer->error();
    }
    std::lock_guard<std::mutex> lock(m.status_mutex);
    return m.status_text;
}

uint64_t DiagnosticSession::free_bytes() const { return impl_->writer ? impl_->writer->free_bytes() : 0; }

void DiagnosticSession::drain() {
    if (impl_->writer) impl_->writer->drain();
}

std::string DiagnosticSession::segment_path() const { return impl_->segment_file(impl_->current).string(); }

} // namespace vantor::diagnostics
