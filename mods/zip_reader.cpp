#include "mods/zip_reader.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <memory>
#include <new>
#include <set>
#include <string_view>

#include "mods/vmod_crc32.h"

namespace vantor::mods {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kMaxCommentSize = 65535;
constexpr uint64_t kCentralRecordSize = 46;
constexpr uint64_t kLocalHeaderSize = 30;
constexpr size_t kMaxNameBytes = 512;
constexpr uint32_t kUnixTypeMask = 0xF0000000u;  // upper 16 bits hold st_mode
constexpr uint32_t kUnixTypeLink = 0xA0000000u;
constexpr uint32_t kWindowsReparsePoint = 0x400u;
// Deflate spends at least two bits on a 258-byte copy: a stream cannot grow more than this.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kDeflateSlack = 1024;

uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t rd32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool reserved_stem(std::string_view part) {
    std::string stem(part.substr(0, part.find('.')));
    for (char& c : stem) c = ascii_lower(c);
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
    return stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// Case-folded name with separator runs and a trailing "/" dropped: one key per place on disk.
std::string duplicate_key(const std::string& bare) {
    std::string key;
    for (char c : bare) {
        if (c == '/' && (key.empty() || key.back() == '/')) continue;
        key += ascii_lower(c);
    }
    if (!key.empty() && key.back() == '/') key.pop_back();
    return key;
}

bool write_whole(const std::filesystem::path& target, const uint8_t* data, uint64_t size) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && size) {
        const ssize_t n = ::write(fd, data, size > (1u << 30) ? (1u << 30) : size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        size -= static_cast<uint64_t>(n);
    }
    // On the disk before the package is published under its name.
    if (ok && ::fsync(fd) != 0) ok = false;
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool safe_archive_name(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (name.size() >= 2 && letter(name[0]) && name[1] == ':') return false;
    for (unsigned char c : name)
        if (c < 0x20 || std::string_view("\\\"*:<>?|").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    std::string_view rest(name);
    if (rest.back() == '/') rest.remove_suffix(1);
    size_t start = 0;
    while (true) {
        const size_t slash = rest.find('/', start);
        const std::string_view part = rest.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == ".." || part.back() == ' ' || part.back() == '.') return false;
        if (reserved_stem(part)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
        while (start < rest.size() && rest[start] == '/') ++start;
    }
}

bool parse_zip(const std::vector<uint8_t>& archive, std::vector<ZipEntry>& entries, std::string* error) {
    const uint64_t size = archive.size();
    const uint8_t* a = archive.data();
    if (size < kEndRecordSize) return fail(error, "not a ZIP archive");
    const uint64_t lowest = size > kEndRecordSize + kMaxCommentSize ? size - kEndRecordSize - kMaxCommentSize : 0;
    uint64_t end = size - kEndRecordSize;
    while (rd32(a + end) != kEndSignature) {
        if (end == lowest) return fail(error, "ZIP end record is missing");
        --end;
    }
    const uint32_t count = rd16(a + end + 10);
    const uint64_t directory_size = rd32(a + end + 12);
    uint64_t offset = rd32(a + end + 16);
    if (count > kZipMaxEntries || offset + directory_size > size) return fail(error, "ZIP central directory is invalid");

    std::set<std::string> seen;
    uint64_t expanded = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (offset + kCentralRecordSize > size || rd32(a + offset) != kCentralSignature)
            return fail(error, "ZIP entry record is invalid");
        const uint8_t* r = a + offset;
        if (rd16(r + 8) & 1) return fail(error, "encrypted ZIP entries are not supported");
        const uint16_t method = rd16(r + 10);
        if (method != 0 && method != 8) return fail(error, "ZIP compression method is not supported");
        const uint64_t name_length = rd16(r + 28);
        const uint64_t record_size = kCentralRecordSize + name_length + rd16(r + 30) + rd16(r + 32);
        if (offset + record_size > size) return fail(error, "ZIP entry name is truncated");

        ZipEntry entry;
        entry.path.assign(reinterpret_cast<const char*>(r + kCentralRecordSize), name_length);
        for (char& c : entry.path)
            if (c == '\\') c = '/';
        entry.directory = !entry.path.empty() && entry.path.back() == '/';
        const std::string bare = entry.directory ? entry.path.substr(0, entry.path.size() - 1) : entry.path;
        const uint32_t attributes = rd32(r + 38);
        if (!safe_archive_name(bare) || (attributes & kUnixTypeMask) == kUnixTypeLink ||
            (attributes & kWindowsReparsePoint))
            return fail(error, "unsafe ZIP path: " + entry.path);
        if (!seen.insert(duplicate_key(bare)).second) return fail(error, "duplicate ZIP path: " + bare);
        entry.method = method;
        entry.crc32 = rd32(r + 16);
        entry.compressed_size = rd32(r + 20);
        entry.uncompressed_size = rd32(r + 24);
        entry.local_header_offset = rd32(r + 42);
        expanded += entry.uncompressed_size;
        if (expanded > kZipMaxExpandedBytes) return fail(error, "expanded archive exceeds the size limit");
        entries.push_back(std::move(entry));
        offset += record_size;
    }
    return true;
}

bool inflate_deflate(const uint8_t* data, uint64_t compressed_size, uint64_t expected, uint8_t* out) {
    if (compressed_size > UINT32_MAX || expected > UINT32_MAX) return false;
    uint8_t none = 0;  // zlib wants a buffer even for an empty output
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(compressed_size);
    zs.next_out = expected ? out : &none;
    zs.avail_out = static_cast<uInt>(expected);
    // Z_FINISH with exactly the declared room: a stream that wants more ends in Z_BUF_ERROR.
    const int rc = inflate(&zs, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && zs.total_out == expected;
    inflateEnd(&zs);
    return ok;
}

bool extract_zip(const std::vector<uint8_t>& archive, const std::vector<ZipEntry>& entries,
                 const std::filesystem::path& destination, std::string* error) {
    namespace fs = std::filesystem;
    const uint64_t size = archive.size();
    const uint8_t* a = archive.data();
    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec) return fail(error, "cannot create staging directory: " + ec.message());
    uint64_t expanded = 0;
    for (const ZipEntry& entry : entries) {
        // The list may not come from parse_zip: its name and size rules hold here too.
        const std::string bare = entry.directory ? entry.path.substr(0, entry.path.size() - 1) : entry.path;
        if (!safe_archive_name(bare)) return fail(error, "unsafe ZIP path: " + entry.path);
        expanded += entry.uncompressed_size;
        if (expanded > kZipMaxExpandedBytes) return fail(error, "expanded archive exceeds the size limit");
        const fs::path target = destination / bare;
        if (entry.directory) {
            fs::create_directories(target, ec);
            if (ec) return fail(error, "cannot create archive directory: " + ec.message());
            continue;
        }
        const uint64_t local = entry.local_header_offset;
        if (local + kLocalHeaderSize > size || rd32(a + local) != kLocalSignature)
            return fail(error, "ZIP local entry is invalid");
        const uint64_t start = local + kLocalHeaderSize + rd16(a + local + 26) + rd16(a + local + 28);
        if (start + entry.compressed_size > size) return fail(error, "ZIP entry payload is invalid");

        const uint8_t* bytes = a + start;
        std::unique_ptr<uint8_t[]> inflated;
        if (entry.method == 0) {
            if (entry.compressed_size != entry.uncompressed_size)
                return fail(error, "stored ZIP entry has inconsistent size");
        } else if (entry.method == 8) {
            // A declared size that the payload cannot reach is refused before its buffer is made.
            if (entry.uncompressed_size > uint64_t{entry.compressed_size} * kMaxDeflateRatio + kDeflateSlack)
                return fail(error, "cannot inflate ZIP entry: " + entry.path);
            inflated.reset(new uint8_t[entry.uncompressed_size ? entry.uncompressed_size : 1]);
            if (!inflate_deflate(bytes, entry.compressed_size, entry.uncompressed_size, inflated.get()))
                return fail(error, "cannot inflate ZIP entry: " + entry.path);
            bytes = inflated.get();
        } else {
            return fail(error, "ZIP compression method is not supported");
        }
        if (vmod_crc32_compute(bytes, entry.uncompressed_size) != entry.crc32)
            return fail(error, "ZIP entry checksum failed: " + entry.path);
        fs::create_directories(target.parent_path(), ec);
        if (ec) return fail(error, "cannot create archive parent directory: " + ec.message());
        if (!write_whole(target, bytes, entry.uncompressed_size))
            return fail(error, "cannot extract archive entry: " + entry.path);
    }
    return true;
}

}  // namespace vantor::mods
