// launcher-window.ini: the launcher's window size kept beside a config.ini host's settings.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/launcher.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"

namespace {

// Keeps the launcher window's width and height in a small text file next to the given config file.
// The path is built first, then passed to the reader or the writer. Both apply the same 200 to
// 16384 range, so a size that was written is accepted when read back, and unusable content yields
// the default size.
constexpr int kDefaultWidth = 1100, kDefaultHeight = 880;
constexpr uint64_t kWindowIniMax = 64u << 10;  // two lines

// A dimension in 200..16384 followed by nothing but blanks; 0 otherwise.
int launcher_window_dimension(const char* text) {
    char* end = nullptr;
    // An overflowing number is returned as the limit of long and fails the range check below;
    // "900px" fails on its trailing letters.
    long v = std::strtol(text, &end, 10);
    if (end == text) return 0;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
    return (*end == '\0' && v >= 200 && v <= 16384) ? int(v) : 0;
}

}  // namespace

bool launcher_window_ini_path(const char* config_path, char* out, int out_size) {
    if (!config_path || !*config_path) return false;
    const char* cut = nullptr;
    for (const char* p = config_path; *p; ++p)
        if (*p == '/' || *p == '\\') cut = p;
    // The separator is kept: "saves/config.ini" gives a length of 6 and
    // "saves/launcher-window.ini". Without a separator the length is 0 and the bare file name
    // results.
    size_t dir_len = cut ? size_t(cut - config_path) + 1 : 0;
    if (dir_len > 1003) return false;
    int n = std::snprintf(out, size_t(out_size), "%.*slauncher-window.ini", int(dir_len), config_path);
    // snprintf returns the full length needed, so a path cut short by out is reported as failure.
    return n > 0 && n < out_size;
}

void launcher_window_ini_read(const char* path, int* width, int* height) {
    *width = kDefaultWidth;
    *height = kDefaultHeight;
    std::string why;
    FILE* f = outside_file_stream(path, kWindowIniMax, &why);
    if (!f) return;
    int w = 0, h = 0;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        // The last line for a key wins, even an invalid one, which resets that dimension to 0.
        if (std::strncmp(line, "logical_width=", 14) == 0) w = launcher_window_dimension(line + 14);
        else if (std::strncmp(line, "logical_height=", 15) == 0) h = launcher_window_dimension(line + 15);
    }
    std::fclose(f);
    // Both dimensions must be valid; one alone is dropped and the default pair stays.
    if (w && h) {
        *width = w;
        *height = h;
    }
}

bool launcher_window_ini_write(const char* path, int width, int height) {
    // The range also limits the digits, so the text fits its buffer and n is its true length.
    if (width < 200 || width > 16384 || height < 200 || height > 16384) return false;
    char text[128];
    const int n = std::snprintf(text, sizeof text,
                                "# Launcher dimensions in logical UI units.\nlogical_width=%d\nlogical_height=%d\n", width, height);
    if (vantor_atomic_file_store(path, text, static_cast<size_t>(n))) return true;
    std::fprintf(stderr, "[launcher] Could not save %s: %s\n", path, std::strerror(errno));
    return false;
}
