// Bug-report archives of the diagnostic session (stored ZIP entries) and the session's file helpers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "persist/diagnostic_session_impl.h"
#include "files/atomic_file.h"

namespace fs = std::filesystem;

namespace vantor::diagnostics {
namespace session_files {
namespace {

using Bytes = DiagnosticSession::Bytes;

Bytes read_fd(int fd) {
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kReadLimit) {
        ::close(fd);
        throw std::runtime_error("diagnostics report input too large");
    }
    Bytes bytes(static_cast<size_t>(st.st_size));
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("diagnostics report read failed");
        }
        at += static_cast<size_t>(n);
    }
    ::close(fd);
    return bytes;
}

} // namespace

Bytes read_regular(const fs::path& path, const char* link_text) {
    // The check is made on the descriptor that is read, so a link swapped in between cannot be followed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) throw std::runtime_error(link_text);
        throw std::runtime_error("diagnostics report input unavailable");
    }
    return read_fd(fd);
}

void write(const fs::path& path, const Bytes& bytes) {
    if (!vantor_atomic_file_store(path.c_str(), bytes.data(), bytes.size()))
        throw std::runtime_error("diagnostics storage write failed");
}

bool owned(const fs::directory_entry& entry, std::string_view prefix, std::string_view suffix) {
    std::error_code ec;
    if (entry.symlink_status(ec).type() != fs::file_type::regular) return false;
    const std::string name = entry.path().filename().string();
    return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void prune_flat(const fs::path& folder, std::string_view prefix, std::string_view suffix, size_t keep) {
    std::error_code ec;
    std::vector<fs::path> paths;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (owned(e, prefix, suffix)) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (size_t i = 0; i + keep < paths.size(); ++i) fs::remove(paths[i], ec);
}

std::string number(uint64_t value, uint32_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string utf8(const fs::path& path) { return path.string(); }

int64_t numbered(std::string_view name, std::string_view prefix, std::string_view suffix) {
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return -1;
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 18) return -1;
    int64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace session_files

namespace {

using Bytes = DiagnosticSession::Bytes;

constexpr uint64_t kEntryLimit = 128ull << 20;
constexpr uint32_t kScreenshotLimit = 4096;
constexpr uint64_t kReportJobBytes = 4096;
constexpr size_t kKeptReports = 2;

uint32_t crc32(const uint8_t* p, size_t n) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void le16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}
void le32(std::string& out, uint32_t v) {
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

// A ZIP archive of stored entries, written front to back.
class Zip {
public:
    explicit Zip(FILE* out) : out_(out) {}

    void put(const std::string& name, const Bytes& bytes) {
        if (bytes.size() > kEntryLimit || name.size() > 0xFFFF || count_ >= 0xFFFF ||
            uint64_t(offset_) + 30 + name.size() + bytes.size() > 0xFFFFFFFFull)
            throw std::runtime_error("diagnostic entry too large");
        const uint32_t crc = crc32(bytes.data(), bytes.size());
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        std::string local;
        le32(local, 0x04034B50);
        le16(local, 20);
        le16(local, 0); // flags
        le16(local, 0); // stored
        le16(local, 0); // time
        le16(local, 0); // date
        le32(local, crc);
        le32(local, size);
        le32(local, size);
        le16(local, static_cast<uint32_t>(name.size()));
        le16(local, 0);
        local += name;
        if (std::fwrite(local.data(), 1, local.size(), out_) != local.size() ||
            (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()))  // an empty entry may have no buffer
            throw std::runtime_error("diagnostic ZIP write failed");
        le32(central_, 0x02014B50);
        le16(central_, 20); // made by
        le16(central_, 20); // needed
        le16(central_, 0);
        le16(central_, 0);
        le16(central_, 0);
        le16(central_, 0);
        le32(central_, crc);
        le32(central_, size);
        le32(central_, size);
        le16(central_, static_cast<uint32_t>(name.size()));
        le16(central_, 0); // extra
        le16(central_, 0); // comment
        le16(central_, 0); // disk
        le16(central_, 0); // internal attributes
        le32(central_, 0); // external attributes
        le32(central_, offset_);
        central_ += name;
        ++count_;
        offset_ += static_cast<uint32_t>(30 + name.size() + bytes.size());
    }

    // The central directory and its end record.
    bool finish() {
        std::string tail = central_;
        le32(tail, 0x06054B50);
        le16(tail, 0);
        le16(tail, 0);
        le16(tail, count_);
        le16(tail, count_);
        le32(tail, static_cast<uint32_t>(central_.size()));
        le32(tail, offset_);
        le16(tail, 0);
        return uint64_t(offset_) + tail.size() <= 0xFFFFFFFFull &&
               std::fwrite(tail.data(), 1, tail.size(), out_) == tail.size();
    }

private:
    FILE* out_;
    std::string central_;
    uint32_t count_ = 0;
    uint32_t offset_ = 0;
};

Bytes ppm(const uint32_t* pixels, size_t count, uint32_t width, uint32_t height) {
    if (!pixels || width < 1 || width > kScreenshotLimit || height < 1 || height > kScreenshotLimit ||
        count != static_cast<size_t>(width) * height)
        return {};
    const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes out(head.begin(), head.end());
    out.reserve(head.size() + count * 3);
    for (size_t i = 0; i < count; ++i) {
        out.push_back(static_cast<uint8_t>(pixels[i] >> 16));
        out.push_back(static_cast<uint8_t>(pixels[i] >> 8));
        out.push_back(static_cast<uint8_t>(pixels[i]));
    }
    return out;
}

struct ReportJob {
    fs::path archive;
    Bytes note, state, screenshot;
    fs::path log;
    std::vector<fs::path> segments;
    fs::path folder;
    DiagnosticSession::Impl* session;

    // Through the atomic store: the archive is published under its name whole and synced, folder
    // and all, or not at all.
    void write_archive() const {
        vantor_atomic_file* store = vantor_atomic_file_begin(archive.c_str(), UINT64_MAX);
        const int fd = store ? ::dup(vantor_atomic_file_fd(store)) : -1;
        FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!out) {
            if (fd >= 0) ::close(fd);
            vantor_atomic_file_abort(store);
            throw std::runtime_error("cannot create diagnostic report");
        }
        bool formed = false;
        try {
            Zip zip(out);
            zip.put("report.txt", note);
            if (!state.empty()) zip.put("current.state", state);
            if (!screenshot.empty()) zip.put("screenshot.ppm", screenshot);
            if (!log.empty()) zip.put("session.log", session_files::read_regular(log, "diagnostic log is a symlink"));
            for (const fs::path& p : segments)
                zip.put("replays/" + session_files::utf8(p.filename()),
                        session_files::read_regular(p, "diagnostic history is a symlink"));
            formed = zip.finish() && std::fflush(out) == 0;
        } catch (...) {
            std::fclose(out);
            vantor_atomic_file_abort(store);
            throw;
        }
        formed = std::fclose(out) == 0 && formed;
        if (!formed) {
            vantor_atomic_file_abort(store);
            throw std::runtime_error("diagnostic ZIP finalization failed");
        }
        if (!vantor_atomic_file_commit(store)) throw std::runtime_error("diagnostic ZIP finalization failed");
    }

    void operator()() const {
        write_archive();
        session_files::prune_flat(folder, "bug-report-", ".zip", kKeptReports);
        session->set_status_text("Saved bug report: " + session_files::utf8(archive.filename()));
    }
};

} // namespace

fs::path DiagnosticSession::report(const Bytes& state, const uint32_t* pixels, size_t pixel_count, uint32_t width,
                                   uint32_t height, const std::string& note) {
    Impl& m = *impl_;
    try {
        if (!m.writer) return {};
        auto job = std::make_shared<ReportJob>();
        job->screenshot = ppm(pixels, pixel_count, width, height);
        const uint64_t number = ++m.report_count;
        job->archive = m.opt.directory / ("bug-report-" + m.opt.name + "-" + session_files::number(number, 12) + ".zip");
        job->note.assign(note.begin(), note.end());
        job->state = state;
        job->log = m.log_path;
        job->folder = m.opt.directory;
        job->session = &m;
        const size_t first = m.entries.size() > m.opt.report_segments ? m.entries.size() - m.opt.report_segments : 0;
        for (size_t i = first; i < m.entries.size(); ++i) {
            const Impl::Entry& e = m.entries[i];
            job->segments.push_back(e.path);
            const fs::path state_file = e.path.string() + ".state";
            // Each replay's checkpoints go with it, so the archive's replays can be restored.
            if (std::find(e.files.begin(), e.files.end(), state_file) != e.files.end()) job->segments.push_back(state_file);
        }
        const uint64_t cost = state.size() + job->screenshot.size() + note.size() + kReportJobBytes;
        const fs::path archive = job->archive;
        if (!m.accepted(m.writer->post([job] { (*job)(); }, cost))) return {};
        return archive;
    } catch (const std::exception& e) {
        m.fail(e.what());
        return {};
    }
}

} // namespace vantor::diagnostics
