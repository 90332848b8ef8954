// Per-part digests of a snapshot blob and the whole-machine state hash of the live machine.
#include <xxhash.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "persist/rb_digest.h"
#include "machine/glue.h"
#include "machine/glue_rb.h"
#include "guest/guest_state.h"
#include "persist/rb_state.h"
#include "sound/audio_events.h"
#include "sound/sega_psg.h"
#include "ym2612/ym2612.h"

namespace {

// The machine digest cuts its payload at these offsets, so it relies on GenesisMachine holding vdp
// first, then bus, then z80. Moving a member would shift bytes into another part; the bus part is
// 90,496 - 65,824 = 24,672 bytes.
constexpr size_t kVdpEnd = offsetof(GenesisMachine, bus);   // 65,824
constexpr size_t kBusEnd = offsetof(GenesisMachine, z80);   // 90,496
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

// Kept between calls, so repeated digests allocate only when the bound outgrows the capacity.
uint8_t* s_scratch = nullptr;   // reusable blob for digests, grown to the bound
size_t s_scratch_cap = 0;

// Integers go in as their bytes in host memory order, which on a little-endian host makes u64
// agree with cosim_fnv_u64. Fields are fed one at a time, which keeps struct padding out; changing
// the order or width of a fed field changes the hash.
struct Fnv {
    uint64_t h = kRbHashSeed;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * kFnvPrime;
    }
    void u8(uint8_t v) { bytes(&v, 1); }
    void u16(uint16_t v) { bytes(&v, 2); }
    void u32(uint32_t v) { bytes(&v, 4); }
    void u64(uint64_t v) { bytes(&v, 8); }
};

// Bit i moves to bit width - 1 - i, and bits at or above width are dropped: with width 8, 0x01
// becomes 0x80; with width 5, 0x03 becomes 0x18.
uint8_t reverse_bits(uint8_t v, int width) {
    uint8_t r = 0;
    for (int i = 0; i < width; ++i) r = static_cast<uint8_t>(r | ((v >> i) & 1) << (width - 1 - i));
    return r;
}

uint64_t hash_cpu() {
    Fnv f;
    for (uint32_t d : g_cpu.d) f.u32(d);
    for (uint32_t a : g_cpu.a) f.u32(a);
    f.u16(g_cpu.sr);
    f.u32(g_cpu.usp);
    return f.h;
}

uint64_t hash_timing() {
    Fnv f;
    f.u32(g_audio_cycle_counter);
    f.u32(g_68k_stamp_rebase);
    f.u32(static_cast<uint32_t>(s_own_vint_latched));
    f.u32(static_cast<uint32_t>(s_own_hint_latched));
    f.u32(g_machine.master_clock);
    f.u32(static_cast<uint32_t>(g_machine.z80_line_pos));
    return f.h;
}

uint64_t hash_z80() {
    const Z80Core& z = g_machine.z80;
    Fnv f;
    f.u64(z.cycles);
    for (uint16_t w : {z.pc, z.sp, z.ix, z.iy, z.wz}) f.u16(w);
    for (uint8_t b : {z.a, z.b, z.c, z.d, z.e, z.h, z.l, z.a2, z.b2, z.c2, z.d2, z.e2, z.h2, z.l2, z.f2, z.i, z.r})
        f.u8(b);
    f.u8(reverse_bits(z.flags, 8));     // single-bit form back to the standard order
    f.u8(z.ei_delay);
    f.u8(z.im);
    f.u8(z.int_data);
    f.u8(reverse_bits(z.state & 0x1F, 5));
    return f.h;
}

uint64_t hash_bus() {
    const GenesisBus& b = g_machine.bus;
    Fnv f;
    f.u32(b.bank);
    f.u32(b.reserved0);
    f.u8(b.bus_request);
    f.u8(b.reset_released);
    f.u8(b.reset_pending);
    f.u16(b.pad_buttons[0]);
    f.u16(b.pad_buttons[1]);
    f.bytes(b.pad_kind, 2);
    f.bytes(b.th_pulses, 2);
    f.bytes(b.last_th, 2);
    f.bytes(b.pad_data, 2);
    f.u8(b.expansion_data);
    f.bytes(b.control, 3);
    f.u8(b.version);
    f.u32(b.battery_start);
    f.u32(b.battery_end);
    f.u32(b.battery_size);
    f.u8(b.battery_present);
    f.u8(b.battery_enabled);
    f.u8(b.battery_always_mapped);
    // The size itself is hashed above in either case; the contents count only when the size fits
    // the array, so an out-of-range size cannot make the hash read past battery.
    if (b.battery_size >= 1 && b.battery_size <= sizeof b.battery) f.bytes(b.battery, b.battery_size);
    return f.h;
}

uint64_t hash_vdp() {
    const VdpState& v = g_machine.vdp;
    Fnv f;
    f.bytes(v.vram, sizeof v.vram);
    for (uint16_t w : v.cram) f.u16(w);
    for (uint16_t w : v.vsram) f.u16(w);
    f.bytes(v.reg, sizeof v.reg);
    f.u8(v.control_pending);
    f.u8(v.code);
    f.u16(v.address);
    for (uint8_t s : {v.reserved0, v.vblank, v.h_toggle, v.dma_busy, v.sprite_overflow, v.sprite_collision,
                      v.vint_pending})
        f.u8(s);
    f.u16(static_cast<uint16_t>(v.hint_counter));
    f.u16(static_cast<uint16_t>(v.v_counter));
    f.u8(v.fill_pending);
    return f.h;
}

uint64_t hash_evq() {
    Fnv f;
    const size_t n = audio_events_pending();
    // The count goes in first, so an empty queue still hashes eight zero bytes.
    f.u64(n);
    for (size_t i = 0; i < n; ++i) {
        const AudioEvent& e = audio_events_peek(i);
        f.u32(e.stamp);
        f.u8(e.port);
        f.u8(e.value);
    }
    return f.h;
}

}  // namespace

void digest_bytes(int id, const uint8_t* src, size_t len, uint64_t* digest) {
    // The entry's current value serves as the seed and is then replaced, so it must hold
    // kRbHashSeed beforehand. Entry 0 is the combined value, hence the shift by one: ram, with id
    // 3, fills digest[4].
    digest[id + 1] = XXH64(src, len, digest[id + 1]);
}

void digest_machine(int, const uint8_t* src, size_t len, uint64_t* digest) {
    // A payload shorter than the struct leaves all three entries at their seeds. The last range
    // below runs to len, so bytes after the struct would count towards the z80 part.
    if (len < sizeof(GenesisMachine)) return;
    digest[5] = XXH64(src, kVdpEnd, digest[5]);
    digest[6] = XXH64(src + kVdpEnd, kBusEnd - kVdpEnd, digest[6]);
    digest[7] = XXH64(src + kBusEnd, len - kBusEnd, digest[7]);
}

// The payload holds host addresses; the chain it stands for is described by guest values.
void digest_exec(int, const uint8_t*, size_t, uint64_t* digest) {
    digest[1] = glue_exec_chain_digest(digest[1]);
}

bool genesis_rb_digest_blob(const uint8_t* blob, size_t len, uint64_t digest[kRbDigestWords]) {
    // Cleared before parsing, so a malformed blob reports all zeros and not leftovers from the
    // caller's array.
    std::memset(digest, 0, kRbDigestWords * sizeof(uint64_t));
    RbBlobView v;
    if (!genesis_rb_parse(blob, len, &v)) return false;
    for (int i = 1; i < kRbDigestWords; ++i) digest[i] = kRbHashSeed;
    for (int i = 0; i < kRbSectionCount; ++i)
        k_sections[i].digest(k_sections[i].id, v.payload[i], v.length[i], digest);
    // The twelve part digests are folded in id order, so entry 0 can be compared first and the
    // others then show which part differs.
    Fnv f;
    for (int i = 1; i < kRbDigestWords; ++i) f.u64(digest[i]);
    digest[0] = f.h;
    return true;
}

void genesis_rb_digest(uint64_t digest[kRbDigestWords]) {
    std::memset(digest, 0, kRbDigestWords * sizeof(uint64_t));
    const size_t bound = genesis_rb_bound();
    if (s_scratch_cap < bound) {
        auto* grown = static_cast<uint8_t*>(std::realloc(s_scratch, bound));
        // On failure the old buffer and its capacity stay valid for the next call, and the caller
        // gets the zeros set above.
        if (!grown) return;
        s_scratch = grown;
        s_scratch_cap = bound;
    }
    // The untracked save keeps a digest from using up a checkpoint number or writing a replay
    // line.
    const size_t n = genesis_rb_save_untracked(s_scratch, s_scratch_cap);
    if (n) genesis_rb_digest_blob(s_scratch, n, digest);
}

uint64_t cosim_state_hash(uint64_t* components10) {
    Fnv ram;
    ram.bytes(g_ram, kRamSize);
    Fnv z80ram;
    z80ram.bytes(g_machine.bus.z80_ram, sizeof g_machine.bus.z80_ram);
    // The order is part of the result: it fixes both the index of each component for the caller
    // and the sequence folded into the combined hash. A non-null components10 needs room for ten
    // values.
    const uint64_t c[10] = {hash_cpu(), hash_timing(), ram.h, hash_z80(), z80ram.h, hash_bus(), hash_vdp(),
                            ym2612_cosim_hash(kRbHashSeed), sega_psg_state_hash(get_psg()), hash_evq()};
    uint64_t h = kRbHashSeed;
    for (uint64_t v : c) h = cosim_fnv_u64(h, v);
    if (components10) std::memcpy(components10, c, sizeof c);
    return h;
}
