#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "mods/runtime.h"
#include "mods/runtime_call.h"
#include "mods/zip_reader.h"
#include "files/outside_file.h"

namespace VantorMod {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kArchiveMaxBytes = 268435456;
constexpr char kStagingPrefix[] = ".staging-";

int64_t clock_ticks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Staging folders named before this process began belong to installs that never finished.
const int64_t s_process_start = clock_ticks();

bool set_error(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

void remove_staging(const fs::path& mods_root, const fs::path& staging) {
    if (is_link(staging) || !inside(mods_root, staging)) return;
    std::error_code ignored;
    fs::remove_all(staging, ignored);
}

bool read_archive(const fs::path& path, std::vector<uint8_t>& bytes, std::string* error) {
    std::string why;
    const int fd = outside_file_open(path.c_str(), &why);
    if (fd < 0) return set_error(error, outside_file_absent(errno) ? "cannot open " + path.string() : why);
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return set_error(error, "cannot open " + path.string());
    }
    if (static_cast<uint64_t>(st.st_size) > kArchiveMaxBytes) {
        ::close(fd);
        return set_error(error, "archive is too large");
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return got == bytes.size() || set_error(error, "cannot read " + path.string());
}

// Removes leftovers of installs that started before this process, under the clean-up rules.
void remove_stale_staging(const fs::path& mods_root) {
    std::error_code ec;
    for (fs::directory_iterator it(mods_root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, sizeof kStagingPrefix - 1, kStagingPrefix) != 0) continue;
        const std::string digits = name.substr(sizeof kStagingPrefix - 1);
        int64_t tick = 0;
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || !parse_int(digits, tick))
            continue;
        if (tick < s_process_start) remove_staging(mods_root, it->path());
    }
}

bool sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // EINVAL: a file system that cannot sync folders.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// The extracted files' folder entries, in every folder below root and root itself, reach the disk.
bool sync_folders(const fs::path& root) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_symlink(ec) && it->is_directory(ec) && !sync_folder(it->path())) return false;
    return !ec && sync_folder(root);
}

}  // namespace

bool is_link(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

bool inside(const fs::path& root, const fs::path& candidate) {
    std::error_code ec;
    const fs::path r = fs::canonical(root, ec);
    if (ec) return false;
    const fs::path c = fs::weakly_canonical(candidate, ec);
    if (ec) return false;
    const fs::path rel = c.lexically_relative(r);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

bool install_archive(Runtime& rt, const fs::path& archive, std::string& out_id, std::string& out_version,
                     std::string* error) {
    if (archive.extension() != ".vmod") return set_error(error, "Vantor mod archives must use the .vmod extension");
    std::vector<uint8_t> bytes;
    if (!read_archive(archive, bytes, error)) return false;
    std::vector<vantor::mods::ZipEntry> entries;
    if (!vantor::mods::parse_zip(bytes, entries, error)) return false;
    bool has_manifest = false;
    for (const auto& e : entries) has_manifest |= !e.directory && e.path == "manifest.toml";
    if (!has_manifest) return set_error(error, "archive has no root manifest.toml");

    const fs::path staging = rt.mods_root / (kStagingPrefix + std::to_string(clock_ticks()));
    if (!inside(rt.mods_root, staging) || ::mkdir(staging.c_str(), 0700) != 0)
        return set_error(error, "cannot create a private staging directory");
    auto fail = [&](std::string text) {
        remove_staging(rt.mods_root, staging);
        return set_error(error, std::move(text));
    };
    std::string text;
    if (!vantor::mods::extract_zip(bytes, entries, staging, &text)) return fail(text);
    if (!sync_folders(staging)) return fail("cannot sync the extracted package");
    bytes = {};
    Package package;
    if (!read_manifest(staging / "manifest.toml", package, &text)) return fail(text);

    const fs::path packages = rt.mods_root / "packages";
    const fs::path destination = packages / package.id / package.version;
    if (is_link(packages) || is_link(destination.parent_path()) || !inside(packages, destination))
        return fail("package destination escapes the catalog");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(destination, ec))) return fail(package.id + " " + package.version + " is already installed");
    fs::create_directories(destination.parent_path(), ec);
    if (ec) return fail("cannot publish installed package: " + ec.message());
    // No replacing: a folder made at the destination since the check above stays as it is.
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0)
        return fail("cannot publish installed package: " + std::string(std::strerror(errno)));
    // The new name and the staging name's removal reach the disk with their folders.
    if (!sync_folder(destination.parent_path()) || !sync_folder(rt.mods_root))
        return set_error(error, "installed package not synced to disk");
    out_id = package.id;
    out_version = package.version;
    return true;
}

bool scan(Runtime& rt, std::string* error) {
    rt.catalog.clear();
    std::error_code ec;
    fs::create_directories(rt.mods_root, ec);
    if (ec) return set_error(error, "cannot create mods root: " + ec.message());
    remove_stale_staging(rt.mods_root);
    const fs::path packages = rt.mods_root / "packages";
    if (is_link(packages) || !inside(rt.mods_root, packages))
        return set_error(error, "package catalog must be inside the mods directory");
    fs::create_directory(packages, ec);
    if (ec) return set_error(error, "cannot create mods directory: " + ec.message());

    fs::directory_iterator ids(packages, ec);
    if (ec) return set_error(error, "cannot scan mods directory: " + ec.message());
    for (const fs::directory_entry& e : ids) {
        if (e.is_symlink()) return set_error(error, "package directories cannot be links");
        if (!e.is_directory()) continue;
        fs::directory_iterator versions(e.path(), ec);
        if (ec) return set_error(error, "cannot scan mods directory: " + ec.message());
        for (const fs::directory_entry& v : versions) {
            if (v.is_symlink()) return set_error(error, "package versions cannot be links");
            if (!v.is_directory()) continue;
            const fs::path manifest = v.path() / "manifest.toml";
            if (is_link(manifest)) return set_error(error, "manifest cannot be a link");
            if (!fs::is_regular_file(fs::symlink_status(manifest))) continue;
            Package package;
            if (!read_manifest(manifest, package, error)) return false;
            if (e.path().filename() != package.id || v.path().filename() != package.version)
                return set_error(error, "package directory does not match manifest: " + manifest.string());
            package.root = v.path();
            rt.catalog[package.id][package.version] = std::move(package);
        }
    }
    return true;
}

}  // namespace VantorMod

using namespace VantorMod;

int internal_mod_install_archive(const char* archive_path) {
    Runtime& rt = state();
    if (refuse_while_activating(rt) || !rt.catalog_ready || !archive_path) return 0;
    std::string id, version;
    if (!install_archive(rt, archive_path, id, version, &rt.error_text) || !scan(rt, &rt.error_text)) return 0;
    rt.selections[id].version = version;
    rt.plan = validate(rt);
    rt.error_text.clear();
    return 1;
}

int vmod_install(vmod_runtime* rt, const char* archive_path) {
    return guarded_call(rt, [&] { return internal_mod_install_archive(archive_path); });
}
