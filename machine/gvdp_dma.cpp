/*
 * Carries out the VDP's DMA: transfers from the 68000 bus, VRAM copies and VRAM fills.
 * gvdp_dma_start picks the kind from register 23; transfers and copies finish inside that call,
 * while a fill is only armed and runs when gvdp_dma_fill receives its value. A 68000 transfer also
 * adds its bus time to s_pending_68k_stall, which waits there until gvdp_charge_stall moves it
 * into the cycle counters.
 */
#include "machine/gbus.h"
#include "machine/glue.h"
#include "machine/gvdp.h"

namespace {

constexpr uint8_t kRegMode2 = 1;
constexpr uint8_t kRegMode4 = 12;
constexpr uint8_t kRegAutoIncrement = 15;
constexpr uint8_t kReg1Display = 0x40;
constexpr uint8_t kReg12H40 = 0x01;
constexpr uint32_t kCyclesPerLine = 488;

// 68000-to-VDP transfer slots per line (public VDP timing measurements).
constexpr uint32_t kDmaSlotsH32Active = 16;
constexpr uint32_t kDmaSlotsH40Active = 18;
constexpr uint32_t kDmaSlotsH32Blank = 167;
constexpr uint32_t kDmaSlotsH40Blank = 205;

uint32_t s_pending_68k_stall;

uint32_t dma_length(const VdpState* vdp) {
    const uint32_t n = vdp->reg[19] | (vdp->reg[20] << 8);
    // A length of zero means the full 65536 units, so callers never divide up or loop over an
    // empty transfer.
    return n ? n : 0x10000;
}

uint32_t slots_per_line(const VdpState* vdp) {
    const bool h40 = vdp->reg[kRegMode4] & kReg12H40;
    const bool active = (vdp->reg[kRegMode2] & kReg1Display) && !vdp->vblank;
    if (active) return h40 ? kDmaSlotsH40Active : kDmaSlotsH32Active;
    return h40 ? kDmaSlotsH40Blank : kDmaSlotsH32Blank;
}

// The transfer runs at once; the 68000 pays for the bus time afterwards.
void dma_from_68k(VdpState* vdp) {
    const uint32_t n = dma_length(vdp);
    vdp->dma_busy = 1;
    // The product stays within 32 bits even for 65536 words. Example: 100 words in H32 blanking
    // cost 100 * 488 / 167 = 292 cycles, rounded down.
    s_pending_68k_stall += n * kCyclesPerLine / slots_per_line(vdp);
    if (vdp->dma_read) {
        // The registers hold a word address, hence the final shift: $7F, $80, $00 in registers 23,
        // 22, 21 give byte address $FF0000.
        uint32_t src = ((vdp->reg[23] & 0x7F) << 16 | vdp->reg[22] << 8 | vdp->reg[21]) << 1;
        const uint8_t inc = vdp->reg[kRegAutoIncrement];
        for (uint32_t k = 0; k < n; ++k) {
            const uint16_t w = vdp->dma_read(vdp->dma_read_user, src);
            switch (vdp->code & 0x0F) {
            case kVdpCodeCramWrite:
                gvdp_cram_store(vdp, vdp->address, w);
                break;
            case kVdpCodeVsramWrite:
                gvdp_vsram_store(vdp, vdp->address, w);
                break;
            default:
                gvdp_vram_store(vdp, vdp->address, w);
                break;
            }
            vdp->address = static_cast<uint16_t>(vdp->address + inc);
            // The source counter carries only within its 128 KiB block.
            src = (src & 0xFE0000) | ((src + 2) & 0x1FFFF);
        }
    }
    vdp->dma_busy = 0;
}

void dma_copy(VdpState* vdp) {
    const uint32_t n = dma_length(vdp);
    const uint16_t src = static_cast<uint16_t>(vdp->reg[21] | vdp->reg[22] << 8);
    const uint16_t dst = vdp->address;
    const uint32_t inc = vdp->reg[kRegAutoIncrement];
    for (uint32_t k = 0; k < n; ++k) {
        const uint16_t at = static_cast<uint16_t>(dst + k * inc);
        // Bytes are copied one at a time in rising order, so an overlapping copy can read bytes it
        // has just written. The casts wrap both addresses at 64 KiB.
        vdp->vram[at] = vdp->vram[static_cast<uint16_t>(src + k)];
        gvdp_vram_stamp(at);
    }
    vdp->address = static_cast<uint16_t>(dst + inc * n);
    vdp->dma_busy = 0;
}

void dma_arm_fill(VdpState* vdp) {
    vdp->fill_pending = 1;
}

// DMA kind by register 23 bits 7-6: 0x 68000 to VDP, 10 fill, 11 copy.
using DmaKindFn = void (*)(VdpState*);
constexpr DmaKindFn kDmaKinds[4] = {dma_from_68k, dma_from_68k, dma_arm_fill, dma_copy};

} // namespace

// Fits the dma_read callback; the user pointer is ignored because the source is the global machine
// bus.
uint16_t vdp_bus_read(void*, uint32_t src24) {
    return gbus_read16(&g_machine.bus, src24);
}

void gvdp_dma_start(VdpState* vdp) {
    kDmaKinds[vdp->reg[23] >> 6](vdp);
}

void gvdp_dma_fill(VdpState* vdp, uint16_t value) {
    const uint16_t a = vdp->address;
    const uint32_t n = dma_length(vdp);
    const uint32_t inc = vdp->reg[kRegAutoIncrement];
    const uint8_t hi = static_cast<uint8_t>(value >> 8);
    gvdp_vram_store(vdp, a, value);
    // Fill bytes land in the other half of each addressed word.
    for (uint32_t k = 1; k <= n; ++k) {
        // The cast wraps the address before the half is flipped. With a = $1000 and an increment
        // of 1, the first bytes go to $1000 and $1003.
        const uint16_t at = static_cast<uint16_t>(a + k * inc) ^ 1;
        vdp->vram[at] = hi;
        gvdp_vram_stamp(at);
    }
    // One step for the initial word plus n for the fill bytes.
    vdp->address = static_cast<uint16_t>(a + inc * (n + 1));
    vdp->fill_pending = 0;
}

uint32_t gvdp_pending_stall() {
    return s_pending_68k_stall;
}

void gvdp_set_pending_stall(uint32_t cycles) {
    s_pending_68k_stall = cycles;
}

void gvdp_charge_stall() {
    const uint32_t s = s_pending_68k_stall;
    if (s == 0) return;
    s_pending_68k_stall = 0;
    g_audio_cycle_counter += s;
    // While deliver_now runs a handler, vblank_service is 1 and the stall is kept out of
    // s_main_cpu_stalls; it still moves g_audio_cycle_counter and so ends up in that handler's
    // measured time.
    if (g_native_register_budget.interleave && !g_native_register_budget.vblank_service) s_main_cpu_stalls += s;
}
