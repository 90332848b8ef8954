/*
 * Writes the guest's registers and likely return addresses as a readable report when the program
 * fails. The persistent dump sends the report to standard error first, then calls the hook that
 * hands the console back, and last appends the same report to the log. The stack walk reads guest
 * memory at the stack pointer, filters the values it finds and passes each survivor to the address
 * formatter. That formatter searches a shared symbol table, which the loader must have filled and
 * sorted beforehand; with an empty table addresses print as bare numbers.
 */
#include "diagnostics/crash_report.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "guest/guest_state.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"

CrashSymbol* s_symbols = nullptr;
int s_symbol_count = 0;
void (*crash_report_pre_exit_hook)() = nullptr;

namespace {

// Allocated entries in s_symbols, always at least s_symbol_count.
int s_symbol_capacity = 0;
// Empty until the path is first asked for, then kept for the rest of the run.
std::string s_log_path;

constexpr char kSymbolFile[] = "annotations_from_disasm.csv";
constexpr uint64_t kSymbolFileMax = 64u << 20;  // far above the largest listing a disassembler writes
constexpr char kLogFile[] = "last_error.log";
constexpr int kNameWindow = 512;            // an address this far past a symbol is named after it
constexpr int kStackWalkBytes = 256;
constexpr int kStackWalkLines = 12;
constexpr char kSeparator[] = "=========================================================================\n";
// 73 '=' signs plus the newline and the terminator make 75 bytes.
static_assert(sizeof(kSeparator) == 73 + 2);

// Names are separate allocations and go before the array. The capacity must return to 0 with the
// pointer, or the next append would skip its allocation and write through null.
void free_symbols() {
    for (int i = 0; i < s_symbol_count; ++i) std::free(s_symbols[i].name);
    std::free(s_symbols);
    s_symbols = nullptr;
    s_symbol_count = 0;
    s_symbol_capacity = 0;
}

// Copies the name, so the caller's line buffer can be reused. The array starts at 1024 entries and
// doubles; when memory runs out, the entries already stored remain valid.
bool append_symbol(uint32_t address, const char* name, size_t len) {
    if (s_symbol_count == s_symbol_capacity) {
        int cap = s_symbol_capacity ? s_symbol_capacity * 2 : 1024;
        void* grown = std::realloc(s_symbols, sizeof(CrashSymbol) * static_cast<size_t>(cap));
        if (!grown) return false;
        s_symbols = static_cast<CrashSymbol*>(grown);
        s_symbol_capacity = cap;
    }
    char* copy = static_cast<char*>(std::malloc(len + 1));
    if (!copy) return false;
    std::memcpy(copy, name, len);
    copy[len] = '\0';
    s_symbols[s_symbol_count++] = CrashSymbol{address, copy};
    return true;
}

// One line of the symbol file: false only when the table cannot grow.
bool parse_symbol_line(const char* line) {
    while (*line == ' ' || *line == '\t') ++line;
    if (*line == '\0' || *line == '\n' || *line == '\r' || *line == '#') return true;
    // Header lines need their own test because "addr" and "address" begin with hex digits: strtoul
    // would read $ADD from either and store a false symbol.
    if (std::strncmp(line, "addr,", 5) == 0 || std::strncmp(line, "address,", 8) == 0) return true;
    const char* comma = std::strchr(line, ',');
    if (!comma) return true;
    // The address is the text before the first comma, read as hex with or without "0x".
    // "000200,Entry,code" gives $200 and "Entry"; what follows the second comma is ignored.
    std::string field(line, comma);
    const uint32_t address = static_cast<uint32_t>(std::strtoul(field.c_str(), nullptr, 16));
    // strtoul returns 0 for text that is not a number, so a zero address counts only when the
    // field itself starts with '0'.
    if (address == 0 && line[0] != '0') return true;
    const char* name = comma + 1;
    size_t len = std::strcspn(name, ",");
    while (len > 0 && std::strchr(" \t\r\n", name[len - 1])) --len;
    if (len == 0) return true;
    return append_symbol(address, name, len);
}

// Data folder when GENESIS_USER_DIR names one, else the executable's folder.
std::string default_log_path() {
    const char* user = std::getenv("GENESIS_USER_DIR");
    std::string dir;
    if (user && *user) {
        dir = user;
    } else {
        char exe[4096];
        // readlink adds no terminator; one byte is held back for it.
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            exe[n] = '\0';
            if (char* slash = std::strrchr(exe, '/')) dir.assign(exe, slash);
        }
    }
    // With no folder known, the log goes by its bare name into the current directory.
    if (dir.empty()) return kLogFile;
    if (dir.back() != '/') dir += '/';
    return dir + kLogFile;
}

// Guest memory is big-endian: bytes 00 01 23 45 give $00012345. The caller must keep offset + 3
// inside work RAM.
uint32_t ram_long(uint32_t offset) {
    return (uint32_t{g_ram[offset]} << 24) | (uint32_t{g_ram[offset + 1]} << 16) |
           (uint32_t{g_ram[offset + 2]} << 8) | uint32_t{g_ram[offset + 3]};
}

// 68000 instructions start at even addresses, so an odd value cannot be a return address. Only the
// low 24 bits are ranged, because the 68000 has 24 address lines: $FF000200 passes as $000200.
bool plausible_return(uint32_t v) {
    if (v == 0 || v == 0xFFFFFFFFu || (v & 1)) return false;
    const uint32_t a = v & 0xFFFFFFu;
    return a >= 0x000200 && a <= 0x3FFFFF;
}

void stack_walk(FILE* out) {
    // Work RAM is indexed by the low 16 bits of the stack pointer: A7=$FFFFFE00 starts the walk at
    // offset $FE00.
    const uint32_t base = g_cpu.a[7] & 0xFFFFu;
    int lines = 0;
    // Return addresses sit at every word offset, so each probe reads the long at base + i itself;
    // a long that would run past the end of work RAM is not read.
    for (uint32_t i = 0; i < kStackWalkBytes && base + i + 3 <= 0xFFFFu; i += 2) {
        const uint32_t v = ram_long(base + i);
        if (!plausible_return(v)) continue;
        char name[128];
        format_addr(name, v & 0xFFFFFFu);
        std::fprintf(out, "    [SP+$%03X] %s\n", i, name);
        // Stops after 12 hits. The walk only guesses from values, so stale data that looks like an
        // address is listed too.
        if (++lines == kStackWalkLines) break;
    }
    if (lines == 0) std::fputs("    (no plausible return addresses found in top 256 bytes)\n", out);
}

}  // namespace

// The environment is consulted on the first call only; the returned pointer refers to the cached
// string.
const char* crash_report_log_path() {
    if (s_log_path.empty()) s_log_path = default_log_path();
    return s_log_path.c_str();
}

void crash_report_load_symbols(const char* rom_path) {
    char path[640];
    const char* slash = std::strrchr(rom_path, '/');
    const char* back = std::strrchr(rom_path, '\\');
    // Either separator may end the folder part, and the later one wins: "roms/game.bin" leads to
    // "roms/annotations_from_disasm.csv".
    const char* cut = std::max(slash, back);
    if (cut) std::snprintf(path, sizeof path, "%.*s%s", static_cast<int>(cut - rom_path + 1), rom_path, kSymbolFile);
    else std::snprintf(path, sizeof path, "%s", kSymbolFile);
    std::string why;
    FILE* f = outside_file_stream(path, kSymbolFileMax, &why);
    if (!f) {
        // The symbol file is optional, so plain absence is not reported. errno is tested before
        // any other call can change it.
        if (!outside_file_absent(errno)) std::fprintf(stderr, "[crash_report] %s; no symbols loaded\n", why.c_str());
        return;
    }
    // The old table is dropped only once the new file is open, so a failed load keeps the earlier
    // symbols.
    free_symbols();
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        // Out of memory ends the reading, and the symbols gathered so far are still sorted and
        // used.
        if (!parse_symbol_line(line)) break;
    }
    std::fclose(f);
    // format_addr does a binary search, so the table must be in address order before any lookup.
    std::sort(s_symbols, s_symbols + s_symbol_count,
              [](const CrashSymbol& a, const CrashSymbol& b) { return a.address < b.address; });
    if (s_symbol_count > 0) std::fprintf(stderr, "[crash_report] loaded %d symbols from %s\n", s_symbol_count, path);
}

// Names an address after the closest symbol at or below it. With "Foo" at $1000, $1000 gives
// "$001000 Foo", $1010 gives "$001010 Foo+16" with a decimal offset, and $1201, 513 bytes past,
// gives only "$001201". buf must hold 128 bytes; the result is snprintf's, so it can exceed what
// was stored when a long name is cut.
int format_addr(char* buf, uint32_t address) {
    constexpr size_t kBuf = 128;
    const CrashSymbol* begin = s_symbols;
    const CrashSymbol* end = s_symbols + s_symbol_count;
    // Finds the first symbol above the address, so the entry before it is the candidate; there is
    // none when upper is the first entry.
    const CrashSymbol* upper = std::upper_bound(begin, end, address,
                                                [](uint32_t a, const CrashSymbol& s) { return a < s.address; });
    if (s_symbol_count > 0 && upper != s_symbols) {
        const CrashSymbol& s = upper[-1];
        if (s.address == address) return std::snprintf(buf, kBuf, "$%06X %s", address, s.name);
        if (address - s.address <= static_cast<uint32_t>(kNameWindow))
            return std::snprintf(buf, kBuf, "$%06X %s+%u", address, s.name, address - s.address);
    }
    return std::snprintf(buf, kBuf, "$%06X", address);
}

// Reads the live g_cpu and g_ram without changing them, so it can be run again for another output
// and gives the same state as long as the guest has not moved on.
void crash_report_dump(FILE* out, const char* reason, int address, int is_write, uint64_t frame) {
    const M68kState& c = g_cpu;
    std::fputs("\n", out);
    std::fputs(kSeparator, out);
    std::fprintf(out, "  CRASH REPORT  frame=%llu  reason: %s\n", static_cast<unsigned long long>(frame), reason);
    std::fputs(kSeparator, out);
    std::fprintf(out, "  Last access: %s $%06X\n", is_write ? "WRITE" : "READ", static_cast<unsigned>(address));
    std::fputs("\n  Registers:\n", out);
    std::fprintf(out, "    D0=$%08X D1=$%08X D2=$%08X D3=$%08X\n", c.d[0], c.d[1], c.d[2], c.d[3]);
    std::fprintf(out, "    D4=$%08X D5=$%08X D6=$%08X D7=$%08X\n", c.d[4], c.d[5], c.d[6], c.d[7]);
    std::fprintf(out, "    A0=$%08X A1=$%08X A2=$%08X A3=$%08X\n", c.a[0], c.a[1], c.a[2], c.a[3]);
    std::fprintf(out, "    A4=$%08X A5=$%08X A6=$%08X A7=$%08X (SP)\n", c.a[4], c.a[5], c.a[6], c.a[7]);
    std::fprintf(out, "    SR=$%04X\n", c.sr);
    std::fprintf(out, "\n  Stack walk (A7=$%06X, scanning for return addresses):\n", c.a[7] & 0xFFFFFFu);
    stack_walk(out);
    std::fputs("\n  Recent execution trail: (empty \u2014 rdb_on_block hooks not firing;\n", out);
    std::fputs("                            regen with --reverse-debug to populate)\n", out);
    std::fprintf(out, "\n  Symbol table: %d entries loaded%s\n", s_symbol_count,
                 s_symbol_count == 0 ? "  (call crash_report_load_symbols at startup)" : "");
    std::fputs(kSeparator, out);
}

// The terminal copy comes first, so it is out even when the log cannot be written. The function
// returns to its caller; ending the process is left to that caller.
void crash_report_dump_persistent(const char* reason, int address, int is_write, uint64_t frame) {
    crash_report_dump(stderr, reason, address, is_write, frame);
    std::fflush(stderr);
    // Called after the flush, so the report passes through the capture before the streams are
    // handed back. Messages printed below go straight to the restored standard error.
    if (crash_report_pre_exit_hook) crash_report_pre_exit_hook();
    // Appended under the output rule and synced with its folder: the log must outlive the crash.
    FILE* f = vantor_output_open(crash_report_log_path(), 1);
    if (!f) {
        std::fprintf(stderr, "[crash_report] %s\n", vantor_atomic_file_why());
        return;
    }
    // This text stays in the heading when the local time cannot be worked out.
    char stamp[32] = "(no time)";
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (localtime_r(&now, &tm)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::fprintf(f, "\n\n========== crash @ %s ==========\n", stamp);
    crash_report_dump(f, reason, address, is_write, frame);
    // The result of closing is checked too, since buffered data may fail to reach the disk only at
    // this point.
    if (!vantor_output_close(f, crash_report_log_path()))
        std::fprintf(stderr, "[crash_report] %s\n", vantor_atomic_file_why());
}
