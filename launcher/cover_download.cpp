// Serials, the URL template, the download loop, curl with fixed options and the picture check.
#include "launcher/cover_download.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/child_process.h"
#include "launcher/model_ops.h"
#include "files/outside_file.h"

LauncherCoverJob g_cover_job;
std::mutex g_cover_lock;

namespace {

constexpr int kCurlPolls = 600;   // 50 ms apart: 30 seconds
constexpr long kCoverMinBytes = 1024;
constexpr long kCoverMaxBytes = 8l << 20;

bool url_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '/' || c == '_';
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool side_ok(uint32_t v) { return v >= 64 && v <= 4096; }

bool png_ok(const uint8_t* b, size_t n) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return n >= 24 && std::memcmp(b, kSig, 8) == 0 && be32(b + 8) == 13 && std::memcmp(b + 12, "IHDR", 4) == 0 &&
           side_ok(be32(b + 16)) && side_ok(be32(b + 20));
}

bool jpeg_ok(const uint8_t* b, size_t n) {
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    size_t at = 2;
    for (int step = 0; step < 4096; ++step) {
        if (at + 2 > n || b[at] != 0xFF) return false;
        uint8_t mk = b[at + 1];
        if (mk == 0xFF) {
            ++at;
            continue;
        }
        if (mk == 0x00 || mk == 0xD8 || mk == 0xD9 || mk == 0xDA) return false;
        if (mk == 0x01 || (mk >= 0xD0 && mk <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 4 > n) return false;
        size_t len = size_t(b[at + 2]) << 8 | b[at + 3];
        if (len < 2 || at + 2 + len > n) return false;
        if (mk == 0xC0 || mk == 0xC1 || mk == 0xC2) {
            if (len < 8) return false;
            const uint8_t* f = b + at + 4;
            uint32_t h = uint32_t(f[1]) << 8 | f[2], w = uint32_t(f[3]) << 8 | f[4], comps = f[5];
            return comps >= 1 && comps <= 4 && len == 8 + 3 * comps && side_ok(h) && side_ok(w);
        }
        bool skipped = mk < 0xC0 || mk >= 0xD0 || mk == 0xC4 || mk == 0xC8 || mk == 0xCC;
        if (!skipped) return false;
        at += 2 + len;
    }
    return false;
}

void sleep_ms(int ms) {
    timespec ts{0, long(ms) * 1000000l};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

}  // namespace

int launcher_cover_serial(const char* text, char out[16]) {
    out[0] = '\0';
    if (!text) return 0;
    const char* p = text;
    char letters[4];
    for (int i = 0; i < 4; ++i, ++p) {
        if (!std::isalpha(static_cast<unsigned char>(*p))) return 0;
        letters[i] = char(std::toupper(static_cast<unsigned char>(*p)));
    }
    if (*p == '-' || *p == '_') ++p;
    char digits[5];
    for (int i = 0; i < 5; ++i, ++p) {
        if (i == 3 && *p == '.') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
        digits[i] = *p;
    }
    if (*p) return 0;
    std::snprintf(out, 11, "%.4s-%.5s", letters, digits);
    return 1;
}

int launcher_cover_template_ok(const char* t) {
    if (!t || std::strncmp(t, "https://", 8) != 0 || std::strlen(t) >= 400) return 0;
    if (!std::isalnum(static_cast<unsigned char>(t[8]))) return 0;
    int placeholders = 0;
    for (const char* p = t + 8; *p;) {
        if (std::strncmp(p, "{serial}", 8) == 0) {
            ++placeholders;
            p += 8;
        } else if (url_char(*p)) {
            ++p;
        } else {
            return 0;
        }
    }
    return placeholders > 0;
}

int launcher_cover_fetch_sync(const char* tmpl, const char (*serials)[16], int serial_count, const char* dest,
                              LauncherCoverFetch fetch, void* context, char found[16]) {
    found[0] = '\0';
    if (!dest || !dest[0] || std::strlen(dest) > 1024) return kCoverBadDest;
    if (!launcher_cover_template_ok(tmpl)) return kCoverBadTemplate;
    const std::string part = std::string(dest) + ".part";
    if (serial_count < 1) return kCoverNoSerial;
    if (!fetch) fetch = launcher_cover_fetch_curl;
    bool tried = false, bad_picture = false, failed = false, no_tool = false;
    char done[4][16] = {};
    int done_count = 0;
    for (int i = 0; i < serial_count && i < 4; ++i) {
        char serial[16];
        if (!launcher_cover_serial(serials[i], serial)) continue;
        bool repeat = false;
        for (int j = 0; j < done_count; ++j)
            if (!std::strcmp(done[j], serial)) repeat = true;
        if (repeat) continue;
        std::memcpy(done[done_count++], serial, sizeof serial);
        std::string url;
        for (const char* p = tmpl; *p;) {
            if (std::strncmp(p, "{serial}", 8) == 0) {
                url += serial;
                p += 8;
            } else {
                url += *p++;
            }
        }
        if (url.size() > 447) continue;
        tried = true;
        unlink(part.c_str());
        int r = fetch(context, url.c_str(), part.c_str());
        if (r == 0) {
            if (launcher_cover_check_file(part.c_str())) {
                // The picture reaches its name through the atomic store: whole, synced, or not at all.
                const bool stored = lm_copy_file_atomic(part.c_str(), dest);
                unlink(part.c_str());
                if (!stored) return kCoverBadDest;
                std::snprintf(found, 16, "%s", serial);
                return kCoverSaved;
            }
            bad_picture = true;
            unlink(part.c_str());
        } else if (r == 3) {
            unlink(part.c_str());
            no_tool = true;
            break;
        } else {
            if (r != 1) failed = true;
            unlink(part.c_str());
        }
    }
    if (!tried) return kCoverNoSerial;
    if (bad_picture) return kCoverBadPicture;
    if (failed) return kCoverFailed;
    if (no_tool) return kCoverNoTool;
    return kCoverNotFound;
}

bool cover_tool_path(char* out, int out_size) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all = path;
    size_t at = 0;
    while (at <= all.size()) {
        size_t end = all.find(':', at);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(at, end - at);
        at = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        std::string full = dir + "/curl";
        struct stat st;
        if (full.size() > 1023 || int(full.size()) >= out_size) continue;
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0) {
            std::memcpy(out, full.c_str(), full.size() + 1);
            return true;
        }
    }
    return false;
}

int launcher_cover_fetch_curl(void*, const char* url, const char* dest) {
    char curl[1024];
    if (!cover_tool_path(curl, sizeof curl)) return 3;
    if (!url || std::strncmp(url, "https://", 8) != 0 || !url[8] || std::strlen(url) > 439) return 2;
    for (const char* p = url + 8; *p; ++p)
        if (!url_char(*p)) return 2;
    if (!dest || !dest[0] || std::strlen(dest) >= 1040) return 2;
    const std::string code = std::string(dest) + ".code";
    unlink(dest);

    // Fixed options only: https for the request and every redirect, a time limit, no shell.
    const char* argv[] = {"curl", "-s", "-S", "-L", "--max-time", "20", "--proto", "=https", "--proto-redir",
                          "=https", "-o", dest, "-w", "%{http_code}", url, nullptr};
    posix_spawn_file_actions_t fa;
    bool ok = posix_spawn_file_actions_init(&fa) == 0;
    pid_t pid = -1;
    if (ok) {
        ok = posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0) == 0 &&
             posix_spawn_file_actions_addopen(&fa, 1, code.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) == 0 &&
             posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0) == 0;
        ok = ok && lm_spawn(curl, argv, &fa, &pid) == 0;
        posix_spawn_file_actions_destroy(&fa);
    }
    bool exited_ok = false;
    if (ok) {
        int status = 0;
        bool reaped = false;
        for (int i = 0; i < kCurlPolls && !reaped; ++i) {
            pid_t w = waitpid(pid, &status, WNOHANG);
            if (w == pid) {
                reaped = true;
                break;
            }
            if (w < 0 && errno != EINTR) break;
            sleep_ms(50);
        }
        if (!reaped) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        } else {
            exited_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    char head[8] = {};
    ssize_t n = -1;
    std::string why;
    int fd = outside_file_open(code.c_str(), &why);
    if (fd >= 0) {
        n = read(fd, head, sizeof head);
        close(fd);
    }
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (n < 3 || (n >= 4 && digit(head[3])) || !digit(head[0]) || !digit(head[1]) || !digit(head[2])) {
        unlink(code.c_str());
        unlink(dest);
        return 2;
    }
    int http = (head[0] - '0') * 100 + (head[1] - '0') * 10 + (head[2] - '0');
    unlink(code.c_str());
    if (http == 200 && exited_ok) return 0;
    unlink(dest);
    return (http == 404 && exited_ok) ? 1 : 2;
}

int launcher_cover_check_file(const char* path) {
    std::string why;
    FILE* f = outside_file_stream(path, UINT64_MAX, &why);
    if (!f) return 0;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || st.st_size < kCoverMinBytes || st.st_size > kCoverMaxBytes) {
        std::fclose(f);
        return 0;
    }
    std::string bytes(size_t(st.st_size), '\0');
    bool read_all = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    if (!read_all) return 0;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(bytes.data());
    return png_ok(b, bytes.size()) || jpeg_ok(b, bytes.size());
}

int cover_thread_main(LauncherCoverJob* job) {
    char found[16];
    int status = launcher_cover_fetch_sync(job->url_template, job->serials, job->serial_count, job->dest_path,
                                           job->fetch, job->fetch_context, found);
    std::lock_guard<std::mutex> lock(g_cover_lock);
    job->status = status;
    std::memcpy(job->found_serial, found, sizeof found);
    job->state = 2;
    job->result_ready = 1;
    return 0;
}
