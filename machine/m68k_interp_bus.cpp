// Code fetches of the interpreter floor through a side-effect-free view of the guest bus, and the
// executed-instruction bitmap.
#include <cstdio>
#include <cstdlib>

#include "machine/gbus.h"
#include "machine/m68k_interp_internal.h"
#include "machine/m68k_memory.h"
#include "files/atomic_file.h"

// Operands go through the memory front end (watchdog, budget, spin and poll yields); returns are
// peeked without side effects.
M68kBusOps g_m68ki_bus = {
    [](uint32_t a) { return m68k_read8(a); },
    [](uint32_t a) -> uint32_t { return m68k_read16(a); },
    [](uint32_t a) { return m68k_read32(a); },
    [](uint32_t a, uint32_t v) { m68k_write8(a, v); },
    [](uint32_t a, uint32_t v) { m68k_write16(a, v); },
    [](uint32_t a, uint32_t v) { m68k_write32(a, v); },
    [](uint32_t a) { return glue_peek32(a); },
};
// While fetch8 is set it answers every fetch, and bytes and count matter only when it is null.
// m68k_interp_init fills the view only when both sources are unset, so a view installed earlier is
// kept.
M68kBusView s_busview;

namespace {
constexpr uint32_t kViewBytes = 1u << 24;       // the 68000's 24-bit address space
constexpr uint32_t kRamBase = 0xFF0000;
constexpr uint32_t kCoverageLimit = 0x400000;   // cartridge area
constexpr size_t kCoverageBytes = kCoverageLimit / 16; // one bit per word

// Null until the first address is marked; the writer relies on that to tell a run that interpreted
// nothing.
uint8_t* s_exec_cov;

// The mask makes a fetch wrap at 24 bits: the word at 0xFFFFFF takes its low byte from address 0.
// A negative callback result, or an address at or past count, reads as 0xFF.
inline uint32_t fetch_byte(uint32_t a) {
    a &= 0xFFFFFF;
    if (s_busview.fetch8) {
        int b = s_busview.fetch8(s_busview.user, a);
        return b < 0 ? 0xFFu : static_cast<uint32_t>(b) & 0xFFu;
    }
    return a < s_busview.count ? s_busview.bytes[a] : 0xFFu;
}
}  // namespace

int busview_fetch8(void*, uint32_t address) {
    const uint32_t a = address & 0xFFFFFF;
    if (a >= kRamBase) return g_ram[a - kRamBase];
    // RAM has already returned, so this catches 0x400000 to 0xFEFFFF. An opcode fetched there
    // comes out as 0xFFFF, a line-F word that the rule table refuses.
    if (a & 0xC00000) return -1;                // devices are never touched by a code fetch
    return g_rom[a];
}

void s_busview_init() {
    s_busview = M68kBusView{g_rom, kViewBytes, busview_fetch8, nullptr};
}

uint32_t rom_read16(uint32_t address) {
    return (fetch_byte(address) << 8) | fetch_byte(address + 1);
}

uint32_t rom_read32(uint32_t address) {
    return (rom_read16(address) << 16) | rom_read16(address + 2);
}

const uint8_t* m68k_exec_coverage() { return s_exec_cov; }

void m68k_exec_coverage_mark(uint32_t address) {
    if (address >= kCoverageLimit) return;
    if (!s_exec_cov) {
        s_exec_cov = static_cast<uint8_t*>(std::calloc(kCoverageBytes, 1));
        if (!s_exec_cov) return;
    }
    // Sixteen address bytes share one map byte: 0x206 sets bit 3 of byte 0x20.
    s_exec_cov[address >> 4] |= static_cast<uint8_t>(1u << ((address >> 1) & 7));
}

long m68k_exec_coverage_write(const char* path) {
    FILE* f = vantor_output_open(path, 0);
    if (!f) {
        std::fprintf(stderr, "[EXECCOV] %s\n", vantor_atomic_file_why());
        return -1;
    }
    std::fputs("# executed-PC coverage from the Tier-3 interpreter (m68k_interp). One word-aligned address per line.\n", f);
    std::fprintf(f, "# lle_build=%d \u2014 in the named LLE build this is the\n# complete set for the run; otherwise it is floor capsules only.\n", 0);
    long lines = 0;
    if (s_exec_cov) {
        // i counts words, so i >> 3 and i & 7 find the same bit that marking set, and 2 * i
        // restores the address: 0x103 is printed as 000206.
        for (uint32_t i = 0; i < kCoverageLimit / 2; ++i)
            if (s_exec_cov[i >> 3] & (1u << (i & 7))) { std::fprintf(f, "%06X\n", 2 * i); ++lines; }
    }
    std::fclose(f);
    if (s_exec_cov) std::printf("[EXECCOV] wrote %ld executed PCs to %s\n", lines, path);
    else std::printf("[EXECCOV] nothing was interpreted this run; '%s' has no addresses. Select GENESIS_EXECUTION_PROFILE=lle to interpret the whole program.\n", path);
    return lines;
}
