#include "machine/machine_rb.h"

#include <cstddef>
#include <cstring>

#include "vdp/gvdp.h"
#include "machine/interrupts.h"
#include "sound/audio_events.h"
#include "machine/z80_bus.h"
#include "z80/z80.h"
#include "vdp/vdp_hd.h"
#include "vdp/vdp_render.h"

namespace {

constexpr int kLinesPerFrameMax = 262;
constexpr uint32_t kBankMask = 0x1FF;
constexpr uint64_t kTimerBStep = 16128;       // master clocks per timer B count
constexpr int32_t kZ80LineSpan = 228;         // the line position stays within one line either way
constexpr size_t kTailOffset = sizeof(GenesisMachine);
constexpr uint32_t kAddressMask = 0xFFFFFF;   // the 68000's 24 address lines
constexpr uint32_t kWorkRamStart = 0xFF0000;

void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void put64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }
uint32_t get32(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
uint64_t get64(const uint8_t* p) { uint64_t v; std::memcpy(&v, p, 8); return v; }

bool flag(uint8_t v) { return v <= 1; }

// The bytes after the machine: sound frame and line, owed DMA stall, sprite-limit switch, the
// running handler's entry stack pointer and the clock at which the Z80's held INT drops (the
// request bit alone would be held afresh from the load, a different length of time).
void put_tail(uint8_t* t) {
    put64(t, g_snd_frame);
    put32(t + 8, g_snd_line);
    put32(t + 12, gvdp_pending_stall());
    put32(t + 16, s_unlimited_sprites ? 1 : 0);
    put32(t + 20, s_irq_entry_sp);
    put64(t + 24, z80_int_deadline());
}

}  // namespace

namespace {

// Offsets of the host pointers in g_machine (callbacks, their users, the bus's VDP link and the Z80
// hooks), ascending: stored images hold zero there.
constexpr size_t kVdp = offsetof(GenesisMachine, vdp), kBus = offsetof(GenesisMachine, bus),
                 kZ80 = offsetof(GenesisMachine, z80);
constexpr size_t kHostPointers[] = {
    kVdp + offsetof(VdpState, dma_read),  kVdp + offsetof(VdpState, dma_read_user),
    kVdp + offsetof(VdpState, cram_write), kVdp + offsetof(VdpState, cram_write_user),
    kBus + offsetof(GenesisBus, vdp),      kZ80 + offsetof(Z80Core, read8),
    kZ80 + offsetof(Z80Core, write8),      kZ80 + offsetof(Z80Core, port_in),
    kZ80 + offsetof(Z80Core, port_out),    kZ80 + offsetof(Z80Core, context),
};
constexpr bool ascending_pointers() {
    for (size_t i = 1; i < sizeof kHostPointers / sizeof kHostPointers[0]; ++i)
        if (kHostPointers[i] < kHostPointers[i - 1] + sizeof(void*)) return false;
    return true;
}
static_assert(ascending_pointers());
static_assert(sizeof(VdpDmaReadFn) == sizeof(void*) && sizeof(VdpCramWriteFn) == sizeof(void*) &&
              sizeof(Z80Read8Fn) == sizeof(void*));

}  // namespace

// The machine's bytes in one copy, its host pointers then cleared in place.
void machine_image_store(uint8_t* out) {
    std::memcpy(out, &g_machine, sizeof g_machine);
    for (size_t at : kHostPointers) std::memset(out + at, 0, sizeof(void*));
}

void machine_rb_pieces(MachinePieceFn piece, void* ctx) {
    static constexpr uint8_t kZero[sizeof(void*)] = {};
    const auto* m = reinterpret_cast<const uint8_t*>(&g_machine);
    size_t at = 0;
    for (size_t p : kHostPointers) {
        piece(ctx, m + at, p - at);
        piece(ctx, kZero, sizeof kZero);
        at = p + sizeof kZero;
    }
    piece(ctx, m + at, sizeof(GenesisMachine) - at);
    uint8_t tail[kMachineTailBytes];
    put_tail(tail);
    piece(ctx, tail, sizeof tail);
    piece(ctx, &g_z80, sizeof g_z80);
}

bool machine_image_valid(const uint8_t* image, const uint8_t* z80_state) {
    GenesisMachine m;
    std::memcpy(&m, image, sizeof m);
    Z80State z;
    std::memcpy(&z, z80_state, sizeof z);
    const VdpState& v = m.vdp;
    const GenesisBus& b = m.bus;
    const uint64_t pb = b.timer_b_period;
    const bool vdp_ok = v.v_counter >= 0 && v.v_counter < kLinesPerFrameMax && v.hint_counter >= 0 &&
                        v.hint_counter <= 255 && v.code <= 0x3F && flag(v.control_pending) && flag(v.fill_pending) &&
                        flag(v.vblank) && flag(v.h_toggle) && flag(v.dma_busy) && flag(v.sprite_overflow) &&
                        flag(v.sprite_collision) && flag(v.vint_pending);
    const bool bus_ok = b.bank <= kBankMask && flag(b.bus_request) && flag(b.reset_released) &&
                        flag(b.reset_pending) && b.timer_a_lo <= 3 && flag(b.timer_a_running) &&
                        flag(b.timer_b_running) && (pb % kTimerBStep) == 0 && pb <= 256 * kTimerBStep &&
                        (pb != 0 || !b.timer_b_running) && flag(b.pad_kind[0]) && flag(b.pad_kind[1]) &&
                        flag(b.battery_enabled);
    const bool z80_ok = m.z80_line_pos >= -kZ80LineSpan && m.z80_line_pos <= kZ80LineSpan && m.z80.im <= 2 &&
                        m.z80.state <= 0x1F && flag(m.z80.ei_delay) && z.im <= 2 && flag(z.iff1) && flag(z.iff2) &&
                        flag(z.halted) && flag(z.ei_delay);
    return vdp_ok && bus_ok && z80_ok;
}

// A PC in the game image or work RAM and a stack in work RAM, both even: registers a running game
// can have. A stack pointer of 0 is the top of RAM (its first push wraps there).
bool cpu_image_valid(const uint8_t* cpu) {
    M68kState c;
    std::memcpy(&c, cpu, sizeof c);
    const uint32_t pc = c.pc & kAddressMask, sp = c.a[7] & kAddressMask;
    const bool pc_ok = (pc & 1) == 0 && (pc < kGameImageSize || pc >= kWorkRamStart);
    const bool sp_ok = (sp & 1) == 0 && (sp >= kWorkRamStart || sp == 0);
    return pc_ok && sp_ok;
}

void machine_image_apply(const uint8_t* image, const uint8_t* z80_state) {
    gvdp_hd_reset();
    const GenesisBus keep = g_machine.bus;
    const VdpState& vdp = g_machine.vdp;
    const VdpDmaReadFn dma_read = vdp.dma_read;
    void* const dma_user = vdp.dma_read_user;
    const VdpCramWriteFn cram_write = vdp.cram_write;
    void* const cram_user = vdp.cram_write_user;
    std::memcpy(&g_machine, image, sizeof g_machine);
    gvdp_vram_stamp_all();
    std::memcpy(&g_z80, z80_state, sizeof g_z80);
    // The battery window comes from this run's ROM header; its bytes and control bit from the image.
    GenesisBus& bus = g_machine.bus;
    bus.battery_start = keep.battery_start;
    bus.battery_end = keep.battery_end;
    bus.battery_size = keep.battery_size;
    bus.battery_present = keep.battery_present;
    bus.battery_always_mapped = keep.battery_always_mapped;
    bus.vdp = &g_machine.vdp;
    g_machine.vdp.dma_read = dma_read;
    g_machine.vdp.dma_read_user = dma_user;
    g_machine.vdp.cram_write = cram_write;
    g_machine.vdp.cram_write_user = cram_user;
    z80_install_hooks();
    z80_state_to_core();
    palette_rebuild_from_cram(&g_machine.vdp);
}

size_t sec_cpu_save(uint8_t* dst, size_t cap) {
    if (!dst) return kSecCpuBytes;
    if (cap < kSecCpuBytes) return 0;
    std::memcpy(dst, &g_cpu, kSecCpuBytes);
    return kSecCpuBytes;
}

int sec_cpu_check(const uint8_t* src, size_t len) { return src && len == kSecCpuBytes; }

int sec_cpu_load(const uint8_t* src, size_t len) {
    if (!sec_cpu_check(src, len)) return 0;
    std::memcpy(&g_cpu, src, kSecCpuBytes);
    return 1;
}

size_t sec_ram_save(uint8_t* dst, size_t cap) {
    if (!dst) return kRamSize;
    if (cap < kRamSize) return 0;
    std::memcpy(dst, g_ram, kRamSize);
    return kRamSize;
}

int sec_ram_check(const uint8_t* src, size_t len) { return src && len == kRamSize; }

int sec_ram_load(const uint8_t* src, size_t len) {
    if (!sec_ram_check(src, len)) return 0;
    std::memcpy(g_ram, src, kRamSize);
    return 1;
}

// g_machine, then g_snd_frame, g_snd_line, the owed DMA stall, the sprite-limit switch, the entry
// stack pointer of the running handler, the held INT's deadline, and g_z80.
size_t machine_rb_save(uint8_t* dst, size_t cap) {
    if (!dst) return kSecMachineBytes;
    if (cap < kSecMachineBytes) return 0;
    machine_image_store(dst);
    put_tail(dst + kTailOffset);
    std::memcpy(dst + kTailOffset + kMachineTailBytes, &g_z80, sizeof g_z80);
    return kSecMachineBytes;
}

int machine_rb_check(const uint8_t* src, size_t len) {
    return src && len == kSecMachineBytes && machine_image_valid(src, src + kTailOffset + kMachineTailBytes);
}

int machine_rb_load(const uint8_t* src, size_t len) {
    if (!machine_rb_check(src, len)) return 0;
    const uint8_t* t = src + kTailOffset;
    machine_image_apply(src, t + kMachineTailBytes);
    g_snd_frame = get64(t);
    g_snd_line = get32(t + 8);
    gvdp_set_pending_stall(get32(t + 12));
    s_unlimited_sprites = get32(t + 16) ? 1 : 0;
    s_irq_entry_sp = get32(t + 20);
    z80_set_int_deadline(get64(t + 24));
    return 1;
}
