// Small text and path helpers of the launcher model.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "files/outside_file.h"

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

bool lps_streq_ci(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b)) return false;
    return *a == *b;
}

bool launcher_console_is_saturn(const char* name) {
    return lps_streq_ci(name, "saturn") || lps_streq_ci(name, "sega saturn");
}

bool lm_same_cache_name(const char* a, const char* b) {
    if (!a || !b || !*a || !*b) return false;
    return lps_streq_ci(lm_base_name(a), lm_base_name(b));
}

const char* lm_base_name(const char* path) {
    const char* b = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') b = p + 1;
    return b;
}

bool lm_path_readable(const char* path) {
    if (!path || !*path) return false;
    std::string why;
    FILE* f = outside_file_stream(path, UINT64_MAX, &why);
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool lm_cache_candidate_path(const char* dir, const char* name, char* out, int out_size) {
    if (!name || !*name || !out || out_size <= 0) return false;
    int n;
    if (std::strpbrk(name, "/\\") || !dir || !*dir)
        n = std::snprintf(out, size_t(out_size), "%s", name);
    else
        n = std::snprintf(out, size_t(out_size), "%s/%s", dir, name);
    if (n < 0 || n >= out_size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

void lm_appendf(char* buf, int size, const char* fmt, ...) {
    if (!buf || size <= 0) return;
    size_t len = strnlen(buf, size_t(size));
    if (len + 1 >= size_t(size)) return;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf + len, size_t(size) - len, fmt, ap);
    va_end(ap);
}

bool lm_read_first_line(const char* path, char out[1024]) {
    out[0] = '\0';
    if (!path || !*path) return false;
    std::string why;
    FILE* f = outside_file_stream(path, UINT64_MAX, &why);
    if (!f) return false;
    size_t n = 0;
    int c;
    while (n < 1023 && (c = std::fgetc(f)) != EOF && c != '\n') out[n++] = char(c);
    std::fclose(f);
    out[n] = '\0';
    while (n > 0 && (out[n - 1] == '\r' || out[n - 1] == '\n')) out[--n] = '\0';
    return n > 0;
}

bool lm_running_exe_dir(char* out, int out_size) {
    if (!out || out_size < 2) return false;
    ssize_t n = readlink("/proc/self/exe", out, size_t(out_size) - 1);
    if (n <= 0 || n >= out_size - 1) return false;  // filled to the end: maybe cut, so refused
    out[n] = '\0';
    char* slash = std::strrchr(out, '/');
    if (!slash) return false;
    slash[1] = '\0';
    return true;
}

bool lm_try_cached_rom_name(const char* sidecar_name, char out[1024]) {
    char path[1024];
    char line[1024];
    if (lm_cache_candidate_path(nullptr, sidecar_name, path, sizeof path) && lm_read_first_line(path, line) &&
        lm_path_readable(line)) {
        std::memcpy(out, line, sizeof line);
        return true;
    }
    char dir[1024];
    if (lm_running_exe_dir(dir, sizeof dir)) {
        size_t len = std::strlen(dir);
        if (len > 1) dir[len - 1] = '\0';  // the candidate joins with its own '/'
        if (lm_cache_candidate_path(dir, sidecar_name, path, sizeof path) && lm_read_first_line(path, line) &&
            lm_path_readable(line)) {
            std::memcpy(out, line, sizeof line);
            return true;
        }
    }
    return false;
}

void lm_copy_text(char* dst, size_t cap, const char* src) {
    size_t n = src ? strnlen(src, cap - 1) : 0;
    if (n) std::memcpy(dst, src, n);
    dst[n] = '\0';
}
