/*
 * Puts the emulated machine into a known state for the Z80 tests, loads code or data into Z80 RAM
 * and drives whole frames line by line. z80t_reset_machine must come first, since it wipes RAM,
 * bookkeeping and the event queue. z80t_run_frames drains that queue after each frame, even when
 * the caller passes no vector for the events.
 */
#include "tests/z80/z80_test_support.h"

#include <cstring>

#include "generated/z80_pages.h"
#include "machine/glue.h"
#include "machine/scheduler.h"
#include "machine/z80_bus.h"
#include "z80/z80.h"

void z80t_reset_machine() {
    std::memset(&g_machine, 0, sizeof g_machine);
    // The memset above also cleared this pointer, so it has to be set again.
    g_machine.bus.vdp = &g_machine.vdp;
    g_machine.bus.version = 0x80;
    z80_runtime_reset();
    z80_install_hooks();
    z80_set_pages(k_z80_pages);
    g_machine.bus.reset_released = 1;
    s_line_base = 0;
    s_z80_off = 0;
    g_snd_frame = 0;
    audio_events_clear();
}

void z80t_load(uint16_t addr, const std::vector<uint8_t>& bytes) {
    // The mask wraps at the end of the 8 KB RAM: $2000 lands on $0000.
    for (size_t i = 0; i < bytes.size(); ++i) g_machine.bus.z80_ram[(addr + i) & 0x1FFF] = bytes[i];
}

std::vector<AudioEvent> z80t_drain_events() {
    std::vector<AudioEvent> out(audio_events_pending());
    out.resize(audio_events_drain(out.data(), out.size()));
    return out;
}

void z80t_run_frames(int frames, int first_frame, std::vector<AudioEvent>* events) {
    constexpr uint16_t kMailbox = 0x1FFD;  // the cartridge's program reads $1FFF
    constexpr uint8_t kCommands[] = {0, 1, 2, 3, 4, 8};
    constexpr int kVintLine = 224;
    for (int f = 0; f < frames; ++f) {
        for (int line = 0; line < 262; ++line) {
            s_line_base = uint32_t(line) * kMasterClocksPerLine;
            s_z80_off = 0;
            if (line == 100) {
                const uint8_t cmd = kCommands[(first_frame + f) % (sizeof kCommands)];
                g_machine.bus.z80_ram[kMailbox] = cmd;
                g_machine.bus.z80_ram[kMailbox + 2] = cmd;
            }
            // The overshoot carries over: a span that ends at 232 starts the next line at 4.
            g_machine.z80_line_pos = z80_run_span(g_machine.z80_line_pos, kZ80CyclesPerLine) - kZ80CyclesPerLine;
            if (line == kVintLine) z80_request_vint();
        }
        ++g_snd_frame;
        std::vector<AudioEvent> ev = z80t_drain_events();
        if (events) events->insert(events->end(), ev.begin(), ev.end());
    }
}

void z80t_load_program(const uint8_t* image, size_t size) { z80t_load(0, std::vector<uint8_t>(image, image + size)); }
