// Input script: a text file that drives the game without a person, frame by frame (--input-script).
//
//   # comment                  everything after '#' is dropped
//   120 P2:A+START             from frame 120 player 2 holds exactly A and Start ("-" for none)
//   PLAYER 2                   player of the HOLD, RELEASE and PRESS lines that follow
//   HOLD RIGHT / RELEASE [b]   hold or release one button (UP DOWN LEFT RIGHT A B C START)
//   PRESS A 3                  hold A for 3 frames from now
//   WAIT 60                    wait frames
//   WAIT_RAM8 FF0010 3         wait until a byte (or WAIT_RAM16 a word) has a value
//   ASSERT_RAM16 FF0008 00A0   a mismatch writes a crash report and ends the run with status 3
//   WRITE_RAM8/16/32 a v       write guest memory; WRITE_CPU_A7 v sets the stack pointer
//   RESTART_GAME 200           restart the game at a guest address
//   SCREENSHOT [p], SAVE_STATE p, LOAD_STATE p, DUMP_RAM p, DUMP_VRAM p
//                              served at once, in the script's order, each one of them; one that
//                              fails (a write, or a state refused at its load) says why; the script
//                              goes on and the run ends with status 2
//   EXIT [n]                   end the run with status n (0..255)
// Numbers are decimal, 0x hexadecimal or 0-prefixed octal; addresses and memory values are
// hexadecimal with an optional 0x, checked against the command's width. Relative paths are
// taken inside the data folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kScriptMaxDirectives = 32768;
constexpr int kScriptPlayers = 6;
constexpr int kScriptButtons = 8;       // Up Down Left Right B C A Start, as pad bits 0-7
constexpr int kScriptPathMax = 259;     // characters of a path argument
constexpr int kScriptAssertExitCode = 3;

enum class ScriptOp : uint8_t {
    Wait, FrameMarker, SetHeld, Hold, Release, Press,
    AssertRam8, WaitRam8, AssertRam16, WaitRam16, WriteRam8, WriteRam16, WriteRam32, WriteCpuA7,
    RestartGame, Screenshot, SaveState, LoadState, DumpRam, DumpVram, Exit,
};

struct ScriptDirective {
    ScriptOp kind;
    uint8_t mask;                       // buttons, pad bit layout
    uint32_t arg1;                      // player, frame count, frame number, address or exit code
    uint32_t arg2;                      // press length or memory value
    int line;                           // source line
    char path[kScriptPathMax + 1];
};

struct ScriptRequests {
    const ScriptDirective* pending;      // the request the tick stopped at, served before it goes on
    int exit_pending;
    int exit_code;
};

struct InputScript {
    std::vector<ScriptDirective> directives;
    uint32_t pc;                         // next directive
    int parse_player;                    // player of HOLD, RELEASE and PRESS lines (0..5)
    int active;                          // set only when the whole file parsed
    uint64_t wait_until;                 // frame from which the tick runs again
    uint8_t held[kScriptPlayers];        // held buttons per player
    uint8_t used[kScriptPlayers];        // players the script drives
    uint64_t press_until[kScriptPlayers][kScriptButtons]; // 0 = no timed press
    ScriptRequests req;
};

extern InputScript g_input_script;

// input_script_parse.cpp
void input_script_reset();                                       // everything empty and inactive
int parse_line(const char* line, int line_no);                   // 1 go on, 0 error (printed)
int input_script_load(const char* path);                         // whole file; 1 when the script became active
int input_script_load_text(const std::string& text, const char* path); // the same from the file's text
int parse_u24_hex(const char* text, int zero_ok, uint32_t* out); // hex, optional "0x", at most $FFFFFF

// input_script_tick.cpp
void input_script_expire_presses(uint64_t next);                 // timed presses ending by frame next
void input_script_tick(uint64_t frame);                          // runs directives until one waits, exits or requests
uint16_t input_script_pad_word(int player);                      // held buttons as a pad word (bits 0-7)

// input_script_serve.cpp
int input_script_pass_at(uint64_t next);                         // expire, tick, serve at frame next; 1 when the script ends the run
int input_script_frame_pass(uint32_t frame);                     // the pass after frame has run
