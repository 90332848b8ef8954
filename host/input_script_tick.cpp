/*
 * Runs the input script's directives against the guest machine. The shared state is
 * g_input_script: pc is the next directive, held the buttons now down, press_until the frame at
 * which a timed press ends. A tick runs directives until one has to wait, asks for outside work
 * through req, or ends the run. The frame pass first expires presses, then ticks, and ticks again
 * with the same frame number after it has served a request.
 */
#include <cstdio>

#include "diagnostics/crash_report.h"
#include "host/input_script.h"
#include "machine/gbus.h"
#include "guest/guest_state.h"

namespace {

constexpr uint32_t kWorkRamBase = 0xFF0000;
constexpr uint32_t kZ80RamBase = 0xA00000;
constexpr uint32_t kZ80RamEnd = 0xA01FFF;
constexpr size_t kAssertTextMax = 159;

bool in_z80_ram(uint32_t a) { return a >= kZ80RamBase && a <= kZ80RamEnd; }

// Reads through the side-effect-free peek: Z80 RAM, the battery window, else the bus word.
uint8_t script_read8(uint32_t a) { return glue_peek8(a & 0xFFFFFF); }
// The 68000 has 24 address lines, so the mask makes a sign-extended $FFFF8000 read $FF8000.
uint16_t script_read16(uint32_t a) { return glue_peek16(a & 0xFFFFFF); }

// Work RAM is written directly, each byte offset wrapping inside its 64 KiB.
void ram_store(uint32_t a, uint32_t value, int bytes) {
    // High byte first, the 68000's order: $11223344 at $FFFFFE puts $11 and $22 at offsets $FFFE
    // and $FFFF, then $33 and $44 at 0 and 1.
    for (int i = 0; i < bytes; ++i)
        g_ram[(a + static_cast<uint32_t>(i)) & 0xFFFF] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}

void script_write8(uint32_t a, uint8_t v) {
    // Needs no upper bound: ram_store keeps the low 16 bits, so $FFFF8000 lands at offset $8000,
    // where a masked read looks too.
    if (a >= kWorkRamBase) ram_store(a, v, 1);
    else if (in_z80_ram(a)) g_machine.bus.z80_ram[a - kZ80RamBase] = v;
    else gbus_write8(&g_machine.bus, a, v);
}

// Z80 RAM keeps only the high byte of a word, as the 68000's word writes there do.
void script_write16(uint32_t a, uint16_t v) {
    if (a >= kWorkRamBase) ram_store(a, v, 2);
    else if (in_z80_ram(a)) g_machine.bus.z80_ram[a - kZ80RamBase] = static_cast<uint8_t>(v >> 8);
    else gbus_write16(&g_machine.bus, a, v);
}

// The caller returns without moving pc; exit_pending keeps a later tick from running the failed
// directive again.
void assert_failed(const ScriptDirective& d, uint32_t got, uint64_t frame) {
    char text[kAssertTextMax + 1];
    if (d.kind == ScriptOp::AssertRam8)
        std::snprintf(text, sizeof text, "input_script line %d: ASSERT_RAM8 $%06X expected $%02X got $%02X", d.line,
                      d.arg1, d.arg2, got);
    else
        std::snprintf(text, sizeof text, "input_script line %d: ASSERT_RAM16 $%06X expected $%04X got $%04X", d.line,
                      d.arg1, d.arg2, got);
    crash_report_dump_persistent(text, static_cast<int>(d.arg1), 0, frame);
    // The run then ends like a script exit: battery RAM flushed, ordered shutdown.
    ScriptRequests& r = g_input_script.req;
    r.exit_pending = 1;
    r.exit_code = kScriptAssertExitCode;
}

// The tick stops at a request so that it is served before the next directive runs.
void request_path(const ScriptDirective& d, const char* name, uint64_t frame) {
    // This points into the directives list, so the list must not be resized until the request is
    // served.
    g_input_script.req.pending = &d;
    std::printf("[input_script] %s requested at frame %llu (path=%s)\n", name, static_cast<unsigned long long>(frame),
                d.path);
}

// Clears the timers of the masked buttons, so that a press still running cannot later release a
// button held from now on. Other buttons keep timer and state: held $11 with $10 released leaves
// $01.
void set_buttons(int player, uint8_t mask, bool held) {
    InputScript& s = g_input_script;
    for (int b = 0; b < kScriptButtons; ++b)
        if (mask & (1u << b)) s.press_until[player][b] = 0;
    s.held[player] = held ? (s.held[player] | mask) : (s.held[player] & ~mask);
}

}  // namespace

// Has to run during a Wait as well, or a press would outlast its frames. A timer of 0 means that
// none is running.
void input_script_expire_presses(uint64_t next) {
    InputScript& s = g_input_script;
    for (int p = 0; p < kScriptPlayers; ++p)
        for (int b = 0; b < kScriptButtons; ++b)
            if (s.press_until[p][b] && s.press_until[p][b] <= next) {
                s.press_until[p][b] = 0;
                s.held[p] &= static_cast<uint8_t>(~(1u << b));
            }
}

uint16_t input_script_pad_word(int player) { return g_input_script.held[player]; }

void input_script_tick(uint64_t t) {
    InputScript& s = g_input_script;
    // The %llu format needs exactly this type, which uint64_t is not on every platform.
    const unsigned long long tf = t;
    while (s.pc < s.directives.size() && !s.req.exit_pending) {
        const ScriptDirective& d = s.directives[s.pc];
        // An index only for the button directives, where it must be below kScriptPlayers;
        // elsewhere arg1 is an address, a frame or a count.
        const int player = static_cast<int>(d.arg1);
        switch (d.kind) {
        case ScriptOp::Wait:
            // Moves on before returning, so the pass that reaches wait_until starts at the next
            // directive. A Wait of 5 at frame 100 resumes at 105; a Wait of 0 goes straight on.
            ++s.pc;
            s.wait_until = t + d.arg1;
            if (d.arg1 > 0) return;
            continue;
        case ScriptOp::FrameMarker:
            // pc stays here, so the marker is tested again on the next pass; a frame already past
            // lets the script through at once.
            if (t < d.arg1) return;
            break;
        case ScriptOp::SetHeld:
            // A timer left over from an earlier press would otherwise clear a button of the new
            // mask.
            for (uint64_t& until : s.press_until[player]) until = 0;
            s.held[player] = d.mask;
            break;
        case ScriptOp::Hold: set_buttons(player, d.mask, true); break;
        case ScriptOp::Release: set_buttons(player, d.mask, false); break;
        case ScriptOp::Press:
            for (int b = 0; b < kScriptButtons; ++b) {
                if (!(d.mask & (1u << b))) continue;
                // A press of 3 at frame 100 ends at 103, so the button is down for passes 100, 101
                // and 102. A length of 0 releases it at once.
                s.press_until[player][b] = d.arg2 ? t + d.arg2 : 0;
                if (d.arg2) s.held[player] |= static_cast<uint8_t>(1u << b);
                else s.held[player] &= static_cast<uint8_t>(~(1u << b));
            }
            break;
        case ScriptOp::AssertRam8: {
            uint8_t got = script_read8(d.arg1);
            if (got != d.arg2) return assert_failed(d, got, t);
            break;
        }
        case ScriptOp::AssertRam16: {
            uint16_t got = script_read16(d.arg1);
            if (got != d.arg2) return assert_failed(d, got, t);
            break;
        }
        case ScriptOp::WaitRam8:
            // Tested once a pass with pc unchanged, and without a timeout of its own.
            if (script_read8(d.arg1) != d.arg2) return;
            break;
        case ScriptOp::WaitRam16:
            if (script_read16(d.arg1) != d.arg2) return;
            break;
        case ScriptOp::WriteRam8:
            script_write8(d.arg1, static_cast<uint8_t>(d.arg2));
            std::printf("[input_script] WRITE_RAM8 at frame %llu ($%06X=$%02X)\n", tf, d.arg1, d.arg2);
            break;
        case ScriptOp::WriteRam16:
            script_write16(d.arg1, static_cast<uint16_t>(d.arg2));
            std::printf("[input_script] WRITE_RAM16 at frame %llu ($%06X=$%04X)\n", tf, d.arg1, d.arg2);
            break;
        case ScriptOp::WriteRam32:
            if (d.arg1 >= kWorkRamBase) {
                ram_store(d.arg1, d.arg2, 4);
            } else {
                // Each half finds its own target. In Z80 RAM both keep just their high byte:
                // $11223344 at $A00000 stores $11 there and $33 at $A00002.
                script_write16(d.arg1, static_cast<uint16_t>(d.arg2 >> 16));
                script_write16(d.arg1 + 2, static_cast<uint16_t>(d.arg2));
            }
            std::printf("[input_script] WRITE_RAM32 at frame %llu ($%06X=$%08X)\n", tf, d.arg1, d.arg2);
            break;
        case ScriptOp::WriteCpuA7:
            g_cpu.a[7] = d.arg1;
            std::printf("[input_script] WRITE_CPU_A7 at frame %llu ($%06X)\n", tf, d.arg1);
            break;
        case ScriptOp::RestartGame:
            s.req.pending = &d;
            std::printf("[input_script] RESTART_GAME requested at frame %llu (pc=$%06X)\n", tf, d.arg1);
            // Must come before the return: the next tick of this same frame would otherwise raise
            // the same request again, without end.
            ++s.pc;
            return;
        case ScriptOp::Screenshot: request_path(d, "SCREENSHOT", t); ++s.pc; return;
        case ScriptOp::SaveState: request_path(d, "SAVE_STATE", t); ++s.pc; return;
        case ScriptOp::LoadState: request_path(d, "LOAD_STATE", t); ++s.pc; return;
        case ScriptOp::DumpRam: request_path(d, "DUMP_RAM", t); ++s.pc; return;
        case ScriptOp::DumpVram: request_path(d, "DUMP_VRAM", t); ++s.pc; return;
        case ScriptOp::Exit:
            s.req.exit_pending = 1;
            s.req.exit_code = static_cast<int>(d.arg1);
            std::printf("[input_script] EXIT %d at frame %llu\n", s.req.exit_code, tf);
            ++s.pc;
            return;
        }
        ++s.pc;
    }
}
