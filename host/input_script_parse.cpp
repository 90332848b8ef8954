/*
 * Turns the text of an input script into the directive table in g_input_script, which a later tick
 * runs frame by frame. Loading resets that state, cuts the text into lines and hands each to
 * parse_line, which strips comments and sends lines that begin with a digit to the frame parser
 * and others to the command parser. Both append to the shared table and report 1 for success, 0
 * for a syntax error and -1 for a full table. The script becomes active only after the last line
 * has parsed; an error empties the table again.
 */
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/input_script.h"
#include "files/outside_file.h"

InputScript g_input_script;

namespace {

constexpr size_t kLineChunk = 256;       // lines are read in pieces of at most 255 characters
constexpr uint64_t kScriptFileMax = 16ull << 20;
constexpr size_t kWordMax = 63;
constexpr size_t kButtonListMax = 127;

struct ButtonName {
    const char* name;
    uint8_t mask;
};
// The values are pad bits, so a parsed mask can be merged straight into a pad word; B, C and A
// follow that bit order, not the alphabet.
constexpr ButtonName kButtons[] = {{"UP", 1},  {"DOWN", 2}, {"LEFT", 4}, {"RIGHT", 8},
                                   {"B", 16},  {"C", 32},   {"A", 64},   {"START", 128}};

// The cast matters: isspace is undefined for negative values, which a plain char above 127 can
// have.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Takes a length because the text may go on, as in "A+B". The lengths must be equal, so neither
// "STAR" nor "STARTS" matches START. On failure mask is left unwritten.
int parse_button(const char* text, size_t len, uint8_t* mask) {
    for (const ButtonName& b : kButtons)
        if (std::strlen(b.name) == len && strncasecmp(text, b.name, len) == 0) {
            *mask = b.mask;
            return 1;
        }
    return 0;
}

int parse_button(const char* text, uint8_t* mask) { return parse_button(text, std::strlen(text), mask); }

// "A+B+START" or "-".
int parse_button_list(const char* text, uint8_t* mask) {
    *mask = 0;
    if (std::strcmp(text, "-") == 0) return 1;
    size_t n = std::strlen(text);
    // An empty list is an error; releasing everything has to be written as "-". Empty parts, as in
    // "A+" or "A++B", fail in parse_button because no name has length 0.
    if (n == 0 || n > kButtonListMax) return 0;
    const char* p = text;
    while (true) {
        const char* plus = std::strchr(p, '+');
        size_t len = plus ? static_cast<size_t>(plus - p) : std::strlen(p);
        uint8_t bit;
        if (!parse_button(p, len, &bit)) return 0;
        *mask |= bit;
        if (!plus) return 1;
        p = plus + 1;
    }
}

// Decimal, "0x" hexadecimal or leading-0 octal, entirely a number, within max.
int parse_number(const char* s, uint64_t max, uint32_t* out) {
    // "16", "0x10" and "020" all give 16. A lone "0" stays decimal, and "08" fails because 8 is
    // not an octal digit.
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    } else if (s[0] == '0' && s[1]) {
        base = 8;
        ++s;
    }
    if (!*s) return 0;
    uint64_t v = 0;
    for (; *s; ++s) {
        int d = std::isdigit(static_cast<unsigned char>(*s)) ? *s - '0'
                : std::isxdigit(static_cast<unsigned char>(*s)) ? (std::tolower(*s) - 'a' + 10)
                                                                  : 99;
        if (d >= base) return 0;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        // Tested after each digit, so v is still small when the next one is added and cannot wrap
        // in 64 bits for the 32-bit limits used here.
        if (v > max) return 0;
    }
    *out = static_cast<uint32_t>(v);
    return 1;
}

// Hexadecimal with an optional "0x", entirely a number, within max.
int parse_hex(const char* s, uint64_t max, uint32_t* out) {
    // Unlike parse_number, a leading 0 has no meaning here: "010" is 16, not 8.
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2;
    if (!*s) return 0;
    uint64_t v = 0;
    for (; *s; ++s) {
        if (!std::isxdigit(static_cast<unsigned char>(*s))) return 0;
        int d = std::isdigit(static_cast<unsigned char>(*s)) ? *s - '0' : std::tolower(*s) - 'a' + 10;
        v = v * 16 + static_cast<uint64_t>(d);
        if (v > max) return 0;
    }
    *out = static_cast<uint32_t>(v);
    return 1;
}

// Returns 0 so that parse_line can hand the result on as its own failure.
int too_many() {
    std::fprintf(stderr, "input_script: too many directives (>%d)\n", kScriptMaxDirectives);
    return 0;
}

ScriptDirective make(ScriptOp kind, int line, uint32_t a1 = 0, uint32_t a2 = 0, uint8_t mask = 0) {
    ScriptDirective d{};
    d.kind = kind;
    d.line = line;
    d.arg1 = a1;
    d.arg2 = a2;
    d.mask = mask;
    return d;
}

// "F [Pn:]BUTTONS|-"
int parse_frame_line(const char* s, int line_no) {
    uint64_t frame = 0;
    // The frame number is plain decimal even with leading zeros: "010" is frame 10 here, while
    // WAIT 010 waits 8 frames.
    while (std::isdigit(static_cast<unsigned char>(*s))) {
        frame = frame * 10 + static_cast<uint64_t>(*s++ - '0');
        if (frame > UINT32_MAX) return 0;
    }
    while (is_space(*s)) ++s;
    // Without a prefix the line is for player 1, whatever the last PLAYER line said.
    uint32_t player = 0;
    // No button name begins with P, so the letter can only open a player prefix.
    if (*s == 'P' || *s == 'p') {
        if (s[1] < '1' || s[1] > '6' || s[2] != ':') return 0;
        player = static_cast<uint32_t>(s[1] - '1');
        s += 3;
        while (is_space(*s)) ++s;
    }
    uint8_t mask;
    if (!parse_button_list(s, &mask)) return 0;
    // A frame line adds two directives, and both must fit: with 32766 in the table it fills it to
    // exactly 32768, with 32767 it is refused before either is added.
    if (g_input_script.directives.size() > kScriptMaxDirectives - 2) return -1;
    g_input_script.directives.push_back(make(ScriptOp::FrameMarker, line_no, static_cast<uint32_t>(frame)));
    g_input_script.directives.push_back(make(ScriptOp::SetHeld, line_no, player, 0, mask));
    return 1;
}

struct Command {
    const char* word;
    ScriptOp op;
};
constexpr Command kCommands[] = {
    {"WAIT", ScriptOp::Wait},
    {"HOLD", ScriptOp::Hold},
    {"RELEASE", ScriptOp::Release},
    {"PRESS", ScriptOp::Press},
    {"ASSERT_RAM8", ScriptOp::AssertRam8},
    {"WAIT_RAM8", ScriptOp::WaitRam8},
    {"ASSERT_RAM16", ScriptOp::AssertRam16},
    {"WAIT_RAM16", ScriptOp::WaitRam16},
    {"WRITE_RAM8", ScriptOp::WriteRam8},
    {"WRITE_RAM16", ScriptOp::WriteRam16},
    {"WRITE_RAM32", ScriptOp::WriteRam32},
    {"WRITE_CPU_A7", ScriptOp::WriteCpuA7},
    {"RESTART_GAME", ScriptOp::RestartGame},
    {"SCREENSHOT", ScriptOp::Screenshot},
    {"SAVE_STATE", ScriptOp::SaveState},
    {"LOAD_STATE", ScriptOp::LoadState},
    {"DUMP_RAM", ScriptOp::DumpRam},
    {"DUMP_VRAM", ScriptOp::DumpVram},
    {"EXIT", ScriptOp::Exit},
};

// Width of the value of each memory command.
uint64_t value_max(ScriptOp op) {
    switch (op) {
    case ScriptOp::AssertRam8: case ScriptOp::WaitRam8: case ScriptOp::WriteRam8: return 0xFF;
    case ScriptOp::AssertRam16: case ScriptOp::WaitRam16: case ScriptOp::WriteRam16: return 0xFFFF;
    default: return 0xFFFFFFFFu;
    }
}

// Word and long accesses outside work RAM and Z80 RAM go to the bus, which takes even addresses only.
bool word_address_ok(ScriptOp op, uint32_t addr) {
    // A word at FF0001 passes because it lies in RAM, while one at A10001 is refused. Byte
    // commands pass at any address.
    bool word = op == ScriptOp::AssertRam16 || op == ScriptOp::WaitRam16 || op == ScriptOp::WriteRam16 ||
                op == ScriptOp::WriteRam32;
    bool ram = addr >= 0xFF0000 || (addr >= 0xA00000 && addr <= 0xA01FFF);
    return !word || ram || (addr & 1) == 0;
}

// 1 ok, 0 parse error, -1 directive table full.
int parse_command(const char* s, int line_no) {
    // Both buffers start zeroed and the length checks leave room for one more byte, so the memcpy
    // calls below need not add a terminator.
    char word[kWordMax + 1] = {};
    char args[3][kScriptPathMax + 1] = {};
    int nargs = 0;
    const char* p = s;
    for (int t = 0; t < 4; ++t) {
        while (is_space(*p)) ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !is_space(*p)) ++p;
        size_t len = static_cast<size_t>(p - start);
        if (t == 0) {
            if (len > kWordMax) return 0;
            std::memcpy(word, start, len);
        } else {
            if (t == 3 || len > kScriptPathMax) return 0;  // a third argument or a path that does not fit
            std::memcpy(args[t - 1], start, len);
            nargs = t;
        }
    }
    InputScript& sc = g_input_script;
    // PLAYER changes parser state and adds no directive, so it takes no room in the table. It
    // applies until the next PLAYER line.
    if (strcasecmp(word, "PLAYER") == 0) {
        if (nargs != 1 || args[0][1] || args[0][0] < '1' || args[0][0] > '6') return 0;
        sc.parse_player = args[0][0] - '1';
        sc.used[sc.parse_player] = 1;
        return 1;
    }
    const Command* cmd = nullptr;
    for (const Command& c : kCommands)
        if (strcasecmp(word, c.word) == 0) cmd = &c;
    if (!cmd) return 0;
    // Tested before the arguments, so a command on a full table is reported as too many directives
    // even if its arguments are wrong.
    if (sc.directives.size() >= kScriptMaxDirectives) return -1;

    ScriptDirective d = make(cmd->op, line_no);
    const uint32_t player = static_cast<uint32_t>(sc.parse_player);
    switch (cmd->op) {
    case ScriptOp::Wait:
        if (nargs != 1 || !parse_number(args[0], UINT32_MAX, &d.arg1)) return 0;
        break;
    case ScriptOp::Hold:
        if (nargs != 1 || !parse_button(args[0], &d.mask)) return 0;
        d.arg1 = player;
        // The used mark makes collect_sim_input report the player as present without a keyboard or
        // controller. RELEASE does not set it.
        sc.used[player] = 1;
        break;
    case ScriptOp::Release:
        if (nargs > 1) return 0;
        // RELEASE without a button lets go of all eight.
        d.mask = 0xFF;
        if (nargs == 1 && !parse_button(args[0], &d.mask)) return 0;
        d.arg1 = player;
        break;
    case ScriptOp::Press:
        if (nargs != 2 || !parse_button(args[0], &d.mask) || !parse_number(args[1], UINT32_MAX, &d.arg2)) return 0;
        d.arg1 = player;
        sc.used[player] = 1;
        break;
    case ScriptOp::AssertRam8: case ScriptOp::WaitRam8: case ScriptOp::AssertRam16: case ScriptOp::WaitRam16:
    case ScriptOp::WriteRam8: case ScriptOp::WriteRam16: case ScriptOp::WriteRam32:
        // The value limit follows the command: 100 is refused for ASSERT_RAM8, being above FF, but
        // fits ASSERT_RAM16. Address 0 is allowed.
        if (nargs != 2 || !parse_u24_hex(args[0], 1, &d.arg1) || !parse_hex(args[1], value_max(cmd->op), &d.arg2))
            return 0;
        if (!word_address_ok(cmd->op, d.arg1)) return 0;
        break;
    case ScriptOp::WriteCpuA7:
        if (nargs != 1 || !parse_u24_hex(args[0], 1, &d.arg1)) return 0;
        break;
    case ScriptOp::RestartGame:
        // Address 0 is refused here, unlike in the memory commands.
        if (nargs != 1 || !parse_u24_hex(args[0], 0, &d.arg1)) return 0;
        break;
    case ScriptOp::Screenshot:
        if (nargs > 1) return 0;
        std::snprintf(d.path, sizeof d.path, "%s", nargs ? args[0] : "screenshot.png");
        break;
    case ScriptOp::SaveState: case ScriptOp::LoadState: case ScriptOp::DumpRam: case ScriptOp::DumpVram:
        if (nargs != 1) return 0;
        // Copies the whole row, terminator included; this relies on args rows and path having the
        // same size.
        std::memcpy(d.path, args[0], sizeof d.path);
        break;
    case ScriptOp::Exit:
        if (nargs > 1) return 0;
        // EXIT without a number keeps the zero from make, so the status is 0.
        if (nargs == 1 && !parse_number(args[0], 255, &d.arg1)) return 0;
        break;
    // These two come from frame lines and have no word in kCommands.
    case ScriptOp::FrameMarker: case ScriptOp::SetHeld: return 0;
    }
    // Reached only when every check has passed, so a refused line leaves no partial directive
    // behind.
    sc.directives.push_back(d);
    return 1;
}

}  // namespace

// Also clears req, since its pending pointer refers to a directive and must not outlive the table
// emptied here.
void input_script_reset() {
    InputScript& s = g_input_script;
    s.directives.clear();
    s.pc = 0;
    s.parse_player = 0;
    s.active = 0;
    s.wait_until = 0;
    std::memset(s.held, 0, sizeof s.held);
    std::memset(s.used, 0, sizeof s.used);
    std::memset(s.press_until, 0, sizeof s.press_until);
    std::memset(&s.req, 0, sizeof s.req);
}

// Writes out only on success, so a caller's value survives a refused text.
int parse_u24_hex(const char* text, int zero_ok, uint32_t* out) {
    uint32_t v;
    if (!text || !parse_hex(text, 0xFFFFFF, &v)) return 0;
    if (v == 0 && !zero_ok) return 0;
    *out = v;
    return 1;
}

namespace {

// The whole script file: a regular file that can be read, never a folder or a FIFO (that would block).
bool read_script(const char* path, std::string* text) {
    std::string why;
    if (outside_file_read(path, kScriptFileMax, text, &why)) return true;
    std::fprintf(stderr, "input_script: %s\n", why.c_str());
    return false;
}

}  // namespace

int parse_line(const char* line, int line_no) {
    char buf[kLineChunk * 4];
    std::snprintf(buf, sizeof buf, "%s", line);
    // The comment is cut before the trailing blanks are trimmed, so "120 A+B  # jump" ends at
    // "A+B". The button parser would refuse a blank left after B.
    if (char* hash = std::strchr(buf, '#')) *hash = '\0';
    size_t n = std::strlen(buf);
    while (n > 0 && is_space(buf[n - 1])) buf[--n] = '\0';
    const char* s = buf;
    while (is_space(*s)) ++s;
    if (!*s) return 1;
    int r = std::isdigit(static_cast<unsigned char>(*s)) ? parse_frame_line(s, line_no) : parse_command(s, line_no);
    // A full table gets its own message, as the text of the line is not at fault.
    if (r < 0) return too_many();
    if (r == 0) {
        std::fprintf(stderr, "input_script: parse error at line %d: %s\n", line_no, s);
        return 0;
    }
    return 1;
}

// Resets before reading, so a file that cannot be read does not leave the previous script active.
int input_script_load(const char* path) {
    input_script_reset();
    std::string text;
    if (!read_script(path, &text)) return 0;
    return input_script_load_text(text, path);
}

int input_script_load_text(const std::string& text, const char* path) {
    input_script_reset();
    // Lines go to parse_line as C strings, which would end at a NUL and silently drop the rest of
    // the line.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        std::fprintf(stderr, "input_script: '%s' is not a text file (a NUL byte at offset %zu)\n", path, nul);
        return 0;
    }
    // Lines are parsed in pieces of at most 255 characters, each counted as a line.
    int line_no = 0;
    bool ok = true;
    for (size_t at = 0; ok && at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        // The newline counts toward the piece: a line of 600 characters plus its newline is parsed
        // as 255, 255 and 91, and moves the reported line number on by three.
        if (end - at > kLineChunk - 1) end = at + kLineChunk - 1;
        ok = parse_line(text.substr(at, end - at).c_str(), ++line_no) != 0;
        at = end;
    }
    // active is still 0 from the reset, so after an error the tables filled so far are not used
    // for input.
    if (!ok) {
        g_input_script.directives.clear();
        return 0;
    }
    g_input_script.active = 1;
    std::printf("input_script: loaded %d directives from %s\n", static_cast<int>(g_input_script.directives.size()),
                path);
    return 1;
}
