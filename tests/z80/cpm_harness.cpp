/*
 * Runs a CP/M program on the Z80 interpreter in flat RAM. The image is copied in above a small
 * boot stub, and the program's calls to $0005 and its jump to $0000 reach the host as port writes.
 * cpm_out turns those into text in the CpmRun or into the end of the run. The callbacks find that
 * CpmRun through s_run, so runs cannot overlap.
 */
#include "tests/z80/cpm_harness.h"

#include <cstdio>
#include <cstring>

#include "guest/guest_state.h"
#include "z80/z80.h"

namespace {

// $0000: OUT ($01),A ends the run. $0005: OUT ($00),A / RET is the BDOS entry; its bytes also
// make the word at $0006 $C900, where the program puts its stack.
constexpr uint8_t kBootCode[] = {0xD3, 0x01, 0x00, 0x00, 0x00, 0xD3, 0x00, 0xC9};
constexpr uint16_t kLoadAddress = 0x0100;
constexpr uint8_t kPortBdos = 0x00;
constexpr uint8_t kPortExit = 0x01;

uint8_t s_cpm_ram[65536];
CpmRun* s_run;
bool s_echo;

uint8_t cpm_read(void*, uint16_t a) { return s_cpm_ram[a]; }
void cpm_write(void*, uint16_t a, uint8_t v) { s_cpm_ram[a] = v; }
uint8_t cpm_in(Z80Core*, uint8_t) { return 0xFF; }

void emit(char c) {
    s_run->output.push_back(c);
    if (s_echo) std::fputc(c, stdout);
}

void cpm_out(Z80Core* z, uint8_t port, uint8_t) {
    if (port == kPortExit) {
        s_run->finished = true;
    } else if (port == kPortBdos) {
        if (z->c == 2) {
            emit(char(z->e));
        } else if (z->c == 9) {
            // DE holds the text's address; the closing '$' is not printed.
            for (uint16_t p = uint16_t(z->d << 8 | z->e); s_cpm_ram[p] != '$'; ++p) emit(char(s_cpm_ram[p]));
        }
        if (s_echo) std::fflush(stdout);
    }
}

}  // namespace

CpmRun cpm_run_image(const std::string& image, uint64_t cycle_limit, bool echo) {
    CpmRun run;
    s_run = &run;
    s_echo = echo;
    std::memset(s_cpm_ram, 0, sizeof s_cpm_ram);
    std::memcpy(s_cpm_ram, kBootCode, sizeof kBootCode);
    std::memcpy(s_cpm_ram + kLoadAddress, image.data(), image.size());

    Z80Core& z = g_machine.z80;
    // Also zeroes the cycle count that the limit is measured against, and has to come before the
    // callbacks are set.
    std::memset(&z, 0, sizeof z);
    z.read8 = cpm_read;
    z.write8 = cpm_write;
    z.port_in = cpm_in;
    z.port_out = cpm_out;
    z.pc = kLoadAddress;
    z.sp = 0xFFFF;
    z.a = 0xFF;
    z.flags = 0xFF;

    while (!run.finished && z.cycles < cycle_limit) z80_interp_step();
    run.cycles = z.cycles;
    s_run = nullptr;
    return run;
}
