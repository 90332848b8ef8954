// Mod package archives: the central directory reader, then extraction into a fresh folder, with every
// file it made checked to lie inside that folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mods/zip_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> archive(data, data + size);
    std::vector<vantor::mods::ZipEntry> entries;
    std::string error;
    vantor::mods::parse_zip(archive, entries, &error);
    if (entries.empty()) return 0;
    fuzz_clear_dir();
    // The target sits four levels deep so that an entry climbing out of it lands in a folder checked here.
    const fs::path root = fs::path(fuzz_dir()) / "box";
    const fs::path target = root / "a" / "b" / "c" / "target";
    fs::create_directories(target.parent_path());
    vantor::mods::extract_zip(archive, entries, target, &error);
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, fs::directory_options::none, ec)) {
        const std::string p = e.path().string(), t = target.string();
        const bool on_the_way = t.compare(0, p.size(), p) == 0 && (t.size() == p.size() || t[p.size()] == '/');
        const bool inside = p.compare(0, t.size() + 1, t + "/") == 0;
        if (!on_the_way && !inside) std::abort();
    }
    for (const auto& e : fs::recursive_directory_iterator(target, fs::directory_options::none, ec))
        if (e.is_symlink()) std::abort();
    return 0;
}
