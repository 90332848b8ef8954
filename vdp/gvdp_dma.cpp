#include <cstring>

#include "vdp/gvdp.h"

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
    return n ? n : 0x10000;
}

uint32_t slots_per_line(const VdpState* vdp) {
    const bool h40 = vdp->reg[kRegMode4] & kReg12H40;
    const bool active = (vdp->reg[kRegMode2] & kReg1Display) && !vdp->vblank;
    if (active) return h40 ? kDmaSlotsH40Active : kDmaSlotsH32Active;
    return h40 ? kDmaSlotsH40Blank : kDmaSlotsH32Blank;
}

// The source counter carries only within its 128 KiB block.
uint32_t next_source(uint32_t src) {
    return (src & 0xFE0000) | ((src + 2) & 0x1FFFF);
}

// `read` yields the source words in order.
template <void (*Store)(VdpState*, uint16_t, uint16_t), typename Read>
void dma_words(VdpState* vdp, uint32_t n, Read read) {
    const uint8_t inc = vdp->reg[kRegAutoIncrement];
    uint16_t a = vdp->address;
    for (uint32_t k = 0; k < n; ++k) {
        Store(vdp, a, read());
        a = static_cast<uint16_t>(a + inc);
        vdp->address = a;
    }
}

template <typename Read>
void dma_to_port(VdpState* vdp, uint32_t n, Read read) {
    switch (vdp->code & 0x0F) {
    case kVdpCodeCramWrite: return dma_words<gvdp_cram_store>(vdp, n, read);
    case kVdpCodeVsramWrite: return dma_words<gvdp_vsram_store>(vdp, n, read);
    default: return dma_words<gvdp_vram_store>(vdp, n, read);
    }
}

// Words to consecutive even VRAM addresses land in guest byte order as they lie in memory: copied
// a VRAM block at a time, each block and each 128-byte piece it wrote stamped with the clock the
// block's last word would have given it.
void dma_vram_run(VdpState* vdp, const uint8_t* src, uint32_t n) {
    constexpr uint32_t kBlockBytes = 1u << kVramBlockShift;
    uint16_t a = vdp->address;
    uint64_t clock = g_gvdp_vram_clock;
    while (n) {
        const uint32_t room = (kBlockBytes - (a & (kBlockBytes - 1))) / 2;
        const uint32_t k = n < room ? n : room;
        std::memcpy(vdp->vram + a, src, 2 * k);
        clock += k;
        g_gvdp_vram_block_time[a >> kVramBlockShift] = clock;
        for (uint32_t p = a >> kVramPieceShift; p <= (a + 2 * k - 1) >> kVramPieceShift; ++p)
            g_gvdp_vram_piece_time[p] = clock;
        a = static_cast<uint16_t>(a + 2 * k);
        src += 2 * k;
        n -= k;
    }
    g_gvdp_vram_clock = clock;
    vdp->address = a;
}

bool is_vram_run(const VdpState* vdp) {
    const uint8_t code = vdp->code & 0x0F;
    return code != kVdpCodeCramWrite && code != kVdpCodeVsramWrite && vdp->reg[kRegAutoIncrement] == 2 &&
           !(vdp->address & 1);
}

// The transfer runs at once; the 68000 pays for the bus time afterwards. A source that lies
// wholly in ROM or work RAM without crossing its 128 KiB block is read straight from memory
// (the machine's span answers nothing under GENESIS_M68K_REFERENCE: every word through the decode).
void dma_from_68k(VdpState* vdp) {
    const uint32_t n = dma_length(vdp);
    vdp->dma_busy = 1;
    s_pending_68k_stall += n * kCyclesPerLine / slots_per_line(vdp);
    uint32_t src = ((vdp->reg[23] & 0x7F) << 16 | vdp->reg[22] << 8 | vdp->reg[21]) << 1;
    const bool one_block = (src & 0x1FFFF) + 2 * n <= 0x20000;
    const uint8_t* plain = one_block && g_gvdp_dma_span ? g_gvdp_dma_span(vdp->dma_read, src, 2 * n) : nullptr;
    if (plain && is_vram_run(vdp)) {
        dma_vram_run(vdp, plain, n);
    } else if (plain) {
        dma_to_port(vdp, n, [&plain] {
            const uint16_t w = static_cast<uint16_t>(plain[0] << 8 | plain[1]);
            plain += 2;
            return w;
        });
    } else if (vdp->dma_read) {
        dma_to_port(vdp, n, [vdp, &src] {
            const uint16_t w = vdp->dma_read(vdp->dma_read_user, src);
            src = next_source(src);
            return w;
        });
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

VdpDmaSpanFn g_gvdp_dma_span = nullptr;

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
        const uint16_t at = static_cast<uint16_t>(a + k * inc) ^ 1;
        vdp->vram[at] = hi;
        gvdp_vram_stamp(at);
    }
    vdp->address = static_cast<uint16_t>(a + inc * (n + 1));
    vdp->fill_pending = 0;
}

uint32_t gvdp_pending_stall() {
    return s_pending_68k_stall;
}

void gvdp_set_pending_stall(uint32_t cycles) {
    s_pending_68k_stall = cycles;
}

