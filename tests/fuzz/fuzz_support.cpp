/*
 * Gives a fuzz target its scratch folder, made on the first fuzz_dir call, which also redirects
 * the environment there. Writing and clearing both go through that call, so neither needs set-up
 * first.
 */
#include "tests/fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string s_dir;

void remove_dir() {
    std::error_code ec;
    if (!s_dir.empty()) std::filesystem::remove_all(s_dir, ec);
}

}  // namespace

const std::string& fuzz_dir() {
    if (s_dir.empty()) {
        // A writable array, because mkdtemp replaces the X's in place.
        char tmpl[] = "/tmp/gridholt-fuzz-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        s_dir = tmpl;
        std::atexit(remove_dir);
        // Parsers that fall back to the data folder find this one, never the user's.
        setenv("GENESIS_USER_DIR", s_dir.c_str(), 1);
        setenv("HOME", s_dir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", s_dir.c_str(), 1);
    }
    return s_dir;
}

std::string fuzz_write(const char* name, const uint8_t* data, size_t size) {
    const std::string path = fuzz_dir() + "/" + name;
    // O_TRUNC keeps the tail of a longer earlier input out of this one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    size_t done = 0;
    // write may take fewer bytes than asked, so the rest is sent again from done.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return path;
}

void fuzz_clear_dir() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fuzz_dir(), ec)) std::filesystem::remove_all(e.path(), ec);
}

// Checks look at the output so far, not the input: "/a/../b" becomes "x/a/._/b", and "..." becomes
// "._.".
std::string fuzz_confine_paths(const std::string& text) {
    std::string out;
    // Each character adds at most one 'x', so twice the length is enough.
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c == '\\') c = '/';
        const char prev = out.empty() ? '\0' : out.back();
        if (c == '.' && prev == '.') c = '_';
        const bool name_char = std::isalnum(static_cast<unsigned char>(prev)) || prev == '_' || prev == '-' || prev == '.';
        if (c == '/' && !name_char) out += 'x';
        out += c;
    }
    return out;
}
