/*
 * Turns 68000 accesses to the VDP ports into changes of VdpState. Control words set registers or
 * build an address and access code, which data-port accesses then use before stepping the address
 * by register 15. A half-finished command is shared state: the first word sets control_pending,
 * and the second word, a data access or a status read clears it. Completing a command can start a
 * DMA, and an armed fill waits for the next data write.
 */
#include "vdp/gvdp.h"

namespace {

constexpr uint16_t kCramMask = 0x0EEE;
constexpr uint16_t kVsramMask = 0x03FF;
constexpr uint16_t kStatusFixed = 0x3600;  // FIFO empty and the unused bits that read 1
constexpr uint8_t kRegAutoIncrement = 15;
constexpr uint8_t kReg1DmaEnable = 0x10;

constexpr bool is_control_port(uint32_t addr) { return addr & 4; }
// Must be tested before bit 2: $C0000C has both bits set and would otherwise pass as the control
// port.
constexpr bool is_hv_port(uint32_t addr) { return addr & 8; }

void advance(VdpState* vdp) {
    vdp->address = static_cast<uint16_t>(vdp->address + vdp->reg[kRegAutoIncrement]);
}

// Serves both the real read and the peek, so it must not move the address.
uint16_t data_word(const VdpState* vdp) {
    const uint16_t a = vdp->address;
    switch (vdp->code & 0x0F) {
    case kVdpCodeVsramRead: {
        const int i = (a >> 1) & 63;
        return i < kVsramEntries ? vdp->vsram[i] : 0;
    }
    case kVdpCodeCramRead:
        return vdp->cram[(a >> 1) & 63];
    default:  // VRAM reads are word-aligned: no swap for odd addresses
        return static_cast<uint16_t>(vdp->vram[a & 0xFFFE] << 8 | vdp->vram[a | 1]);
    }
}

} // namespace

void gvdp_cram_store(VdpState* vdp, uint16_t addr, uint16_t value) {
    const int entry = (addr >> 1) & 63;
    const uint16_t v = value & kCramMask;
    vdp->cram[entry] = v;
    if (vdp->cram_write) vdp->cram_write(vdp->cram_write_user, entry, v);
}

void gvdp_vsram_store(VdpState* vdp, uint16_t addr, uint16_t value) {
    const int i = (addr >> 1) & 63;
    // The index wraps at 64 but 40 entries exist: address $50 gives 40 and is dropped, $80 wraps
    // to 0.
    if (i < kVsramEntries) vdp->vsram[i] = value & kVsramMask;
}

void gvdp_control_write(VdpState* vdp, uint16_t value) {
    // Only a first word can be a register write, as a second word may carry the same top bits.
    // $8F02 puts 2 in register 15.
    if (!vdp->control_pending && (value & 0xC000) == 0x8000) {
        const int r = (value >> 8) & 0x1F;
        if (r < 24) vdp->reg[r] = static_cast<uint8_t>(value);
        vdp->code = 0;
        return;
    }
    if (!vdp->control_pending) {
        vdp->control_pending = 1;
        vdp->address = static_cast<uint16_t>((vdp->address & 0xC000) | (value & 0x3FFF));
        vdp->code = static_cast<uint8_t>((vdp->code & 0x3C) | (value >> 14));
        return;
    }
    vdp->control_pending = 0;
    // $4000 then $0083 gives address $C000 and code $21: a VRAM write with CD5 set.
    vdp->address = static_cast<uint16_t>((vdp->address & 0x3FFF) | ((value & 3) << 14));
    vdp->code = static_cast<uint8_t>((vdp->code & 0x03) | ((value >> 2) & 0x3C));
    // The DMA works from address and code, so both halves must be merged first.
    if ((vdp->code & kVdpCodeDma) && (vdp->reg[1] & kReg1DmaEnable)) gvdp_dma_start(vdp);
}

void gvdp_data_write(VdpState* vdp, uint16_t value) {
    vdp->control_pending = 0;
    if (vdp->fill_pending) {
        gvdp_dma_fill(vdp, value);
        // The fill has already moved the address, so advance() must not run as well.
        return;
    }
    switch (vdp->code & 0x0F) {
    case kVdpCodeVramWrite:
        gvdp_vram_store(vdp, vdp->address, value);
        break;
    case kVdpCodeCramWrite:
        gvdp_cram_store(vdp, vdp->address, value);
        break;
    case kVdpCodeVsramWrite:
        gvdp_vsram_store(vdp, vdp->address, value);
        break;
    default:  // a read code: the write is lost
        break;
    }
    advance(vdp);
}

uint16_t gvdp_data_read(VdpState* vdp) {
    vdp->control_pending = 0;
    const uint16_t w = data_word(vdp);
    advance(vdp);
    return w;
}

uint16_t gvdp_status(const VdpState* vdp) {
    return static_cast<uint16_t>(kStatusFixed | (vdp->vint_pending ? 0x80 : 0) | (vdp->sprite_overflow ? 0x40 : 0) |
                                 (vdp->sprite_collision ? 0x20 : 0) | (vdp->vblank ? 0x08 : 0) |
                                 (vdp->h_toggle ? 0x04 : 0) | (vdp->dma_busy ? 0x02 : 0));
}

uint16_t gvdp_status_read(VdpState* vdp) {
    vdp->control_pending = 0;
    // Built before the clears below, so the caller still sees the flags being acknowledged.
    const uint16_t w = gvdp_status(vdp);
    // Reading the status acknowledges F and the sprite overflow and collision flags.
    vdp->vint_pending = 0;
    vdp->sprite_overflow = 0;
    vdp->sprite_collision = 0;
    vdp->h_toggle ^= 1;
    return w;
}

uint16_t gvdp_hv_counter(const VdpState* vdp) {
    return static_cast<uint16_t>((static_cast<uint8_t>(vdp->v_counter) << 8) | (vdp->h_toggle ? 0 : 0x80));
}

uint16_t gvdp_read16(VdpState* vdp, uint32_t addr) {
    if (is_hv_port(addr)) return gvdp_hv_counter(vdp);
    return is_control_port(addr) ? gvdp_status_read(vdp) : gvdp_data_read(vdp);
}

uint16_t gvdp_peek16(const VdpState* vdp, uint32_t addr) {
    if (is_hv_port(addr)) return gvdp_hv_counter(vdp);
    return is_control_port(addr) ? gvdp_status(vdp) : data_word(vdp);
}

void gvdp_write16(VdpState* vdp, uint32_t addr, uint16_t value) {
    if (!is_hv_port(addr)) {
        if (is_control_port(addr))
            gvdp_control_write(vdp, value);
        else
            gvdp_data_write(vdp, value);
    }
}
