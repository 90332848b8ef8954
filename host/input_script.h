// Input script: a text file that drives the game without a person, frame by frame.
#pragma once
#include <cstdint>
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
    char screenshot[kScriptPathMax + 1]; // empty = none
    char save_state[kScriptPathMax + 1];
    char load_state[kScriptPathMax + 1];
    char dump_ram[kScriptPathMax + 1];
    char dump_vram[kScriptPathMax + 1];
    uint32_t restart_pc;                 // 0 = none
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
int parse_u24_hex(const char* text, int zero_ok, uint32_t* out); // hex, optional "0x", at most $FFFFFF

// input_script_tick.cpp
void input_script_expire_presses(uint64_t next);                 // timed presses ending by frame next
void input_script_tick(uint64_t frame);                          // runs directives until one waits or exits
uint16_t input_script_pad_word(int player);                      // held buttons as a pad word (bits 0-7)

// input_script_serve.cpp
int input_script_frame_pass(uint32_t frame);                     // expire, tick, serve; 1 when the script ends the run
