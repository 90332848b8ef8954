#include "host/rom_image.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "mods/vmod_crc32.h"
#include "files/outside_file.h"

uint32_t g_rom_identity_crc32 = 0;
int g_rom_identity_valid = 0;

namespace {

constexpr size_t kPickerLineMax = 1024;

// Tried in order; each command's "command -v" guard makes a missing program exit non-zero silently.
constexpr const char* kPickerCommands[] = {
    "command -v zenity >/dev/null 2>&1 && zenity --file-selection --title='Select Genesis/Mega Drive ROM' "
    "--file-filter='Genesis ROMs | *.bin *.md *.gen *.smd *.BIN *.MD *.GEN *.SMD' --file-filter='All files | *' "
    "2>/dev/null",
    "command -v kdialog >/dev/null 2>&1 && kdialog --getopenfilename \"${HOME:-/}\" "
    "'*.bin *.md *.gen *.smd|Genesis/Mega Drive ROMs' 2>/dev/null",
    "command -v qarma >/dev/null 2>&1 && qarma --file-selection --title='Select Genesis/Mega Drive ROM' 2>/dev/null",
    "command -v osascript >/dev/null 2>&1 && osascript -e 'POSIX path of (choose file with prompt \"Select Genesis "
    "ROM\")' 2>/dev/null",
};

// After a full buffer: does the same line go on?
bool more_on_line(FILE* f) {
    int c = std::fgetc(f);
    return c != EOF && c != '\n' && c != '\r';
}

}  // namespace

uint32_t rom_crc32(const uint8_t* data, size_t len) { return vmod_crc32_compute(data, len); }

int rom_cfg_read(const char* path, char* buf) {
    std::memset(buf, 0, kRomCfgBufferSize);
    std::string why;
    FILE* f = outside_file_stream(path, UINT64_MAX, &why);
    if (!f) {
        // No file yet is the usual case; one that cannot be taken is named with its reason.
        if (!outside_file_absent(errno)) std::fprintf(stderr, "[rom] %s; not read\n", why.c_str());
        return 0;
    }
    char line[kRomCfgBufferSize] = {};
    bool read = std::fgets(line, sizeof line, f) != nullptr;
    // A first line that does not fit is no path at all: never use a cut one.
    if (read && !std::strchr(line, '\n') && std::strlen(line) == sizeof line - 1 && more_on_line(f)) {
        std::fprintf(stderr, "[rom] %s: first line longer than %zu characters ignored\n", path, sizeof line - 1);
        read = false;
    }
    if (read) {
        char* s = line;
        while (*s == ' ' || *s == '\t') ++s;
        size_t n = std::strlen(s);
        while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n')) s[--n] = '\0';
        std::memcpy(buf, s, n + 1);
    }
    std::fclose(f);
    return buf[0] != '\0';
}

bool load_rom(const char* path, std::vector<uint8_t>* image) {
    image->clear();
    // A FIFO, a device or a folder is refused before any read, never waited on.
    std::string why;
    const int fd = outside_file_open(path, &why, "ROM");
    if (fd < 0) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        std::fprintf(stderr, "cannot open ROM %s: %s\n", path, std::strerror(errno));
        close(fd);
        return false;
    }
    long len = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) len = std::ftell(f);
    if (len < 1 || len > kRomFileMaxBytes) {
        std::fprintf(stderr, "ROM size out of range: %ld bytes\n", len < 0 ? 0L : len);
        std::fclose(f);
        return false;
    }
    std::rewind(f);
    std::vector<uint8_t> buf(static_cast<size_t>(len));
    size_t got = std::fread(buf.data(), 1, buf.size(), f);
    std::fclose(f);
    if (got != buf.size()) {
        std::fprintf(stderr, "cannot read ROM %s\n", path);
        return false;
    }
    *image = std::move(buf);
    return true;
}

bool rom_identity_check(const std::vector<uint8_t>& image, const char* title, uint32_t expected_crc) {
    constexpr uint32_t kExpectedBytes = 1u << 20;
    if (image.size() != kExpectedBytes) {
        std::fprintf(stderr,
                     "ROM identity mismatch for %s: size=%u, expected=%u. Refusing to execute address-specific "
                     "recompiled code.\n",
                     title, static_cast<unsigned>(image.size()), kExpectedBytes);
        return false;
    }
    uint32_t crc = rom_crc32(image.data(), image.size());
    if (crc != expected_crc) {
        std::fprintf(stderr,
                     "ROM identity mismatch for %s: CRC32=%08X, expected=%08X. Refusing to execute "
                     "address-specific recompiled code.\n",
                     title, crc, expected_crc);
        return false;
    }
    return true;
}

void rom_identity_store(uint32_t crc32) {
    g_rom_identity_crc32 = crc32;
    g_rom_identity_valid = 1;
}

bool rom_pick_with_desktop_dialog(std::string* path) {
    for (const char* cmd : kPickerCommands) {
        std::fflush(nullptr);
        FILE* p = popen(cmd, "r");
        if (!p) continue;
        char line[kPickerLineMax] = {};
        if (!std::fgets(line, sizeof line, p)) line[0] = '\0';
        bool whole = std::strchr(line, '\n') || std::strlen(line) < sizeof line - 1;
        // Drain what is left so that the dialog is not killed by a broken pipe.
        char sink[256];
        while (std::fgets(sink, sizeof sink, p)) {}
        int status = pclose(p);
        size_t n = std::strlen(line);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
        if (!whole) {
            std::fprintf(stderr, "[rom] file picker path longer than %zu characters ignored\n", sizeof line - 1);
            continue;
        }
        if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && n > 0) {
            *path = line;
            return true;
        }
    }
    return false;
}
