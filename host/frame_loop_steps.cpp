// The pass's side jobs: screen size, frame log, sound-trace triggers, battery-RAM autosave, the
// phase clock and host timing.
#include <SDL.h>

#include <x86intrin.h>

#include <algorithm>

#include "host/frame_loop.h"
#include "host/frame_loop_services.h"
#include "machine/gbus.h"
#include "guest/guest_state.h"
#include "sound/audio_flush.h"
#include "vdp/vdp_render.h"

namespace {

constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;
constexpr uint32_t kVintCounterAddr = 0xFF859C; // the game's VINT counter (long, work RAM)
constexpr int kH40Width = 320;
constexpr int kH32Width = 256;

uint8_t ram_b(uint32_t off) { return g_ram[off & 0xFFFF]; }
uint16_t ram_w(uint32_t off) { return static_cast<uint16_t>(ram_b(off) << 8 | ram_b(off + 1)); }
uint32_t ram_l(uint32_t off) { return static_cast<uint32_t>(ram_w(off)) << 16 | ram_w(off + 2); }

void chip_trace_dump() { std::fputs("[CHIP] trace not compiled in (build with GEN_DEV_TRACE=ON)\n", stdout); }

} // namespace

HitchRing g_hitch_ring;

int loop_stage_switch(int stage) { return gstage_switch(stage); }

uint64_t loop_fnv1a64(const uint8_t* data, size_t length) {
    uint64_t h = kFnvOffset;
    for (size_t i = 0; i < length; ++i) h = (h ^ data[i]) * kFnvPrime;
    return h;
}

void loop_screen_size(int* width, int* height) {
    const VideoFrameMods& mods = s_video_frame;
    const bool custom = mods.filter != nullptr;
    int w;
    if (custom && mods.output_width > 0) {
        w = mods.output_width;
    } else {
        const int base = (g_machine.vdp.reg[12] & 1) ? kH40Width : kH32Width;
        const int extra = std::clamp(s_ws_extra, 0, (kRowMaxWidth - base) / 2);
        w = std::max(base + 2 * extra, s_ws_canvas_w);
    }
    int h = custom && mods.custom_height ? mods.custom_height : gvdp_output_height(&g_machine.vdp);
    // A custom source may name any size; the buffers hold at most 512 x 480.
    *width = std::clamp(w, 1, kRowMaxWidth);
    *height = std::clamp(h, 1, kFrameMaxRows);
}

bool loop_frame_log(FILE* f, uint32_t frame) {
    std::fprintf(f,
                 "F%03u wh=%016llX mode=%02X vbl=%02X cnt=%04X scrl=%04X plc=%04X fcnt=%08X obj0=%02X/%02X xpos=%04X "
                 "ypos=%04X xvel=%04X yvel=%04X inrt=%04X rtn=%02X log=%02X/%02X phys=%02X/%02X st=%02X lk=%02X pc=%06X "
                 "tc=%02X/%02X x=%04X tgt=%04X dur=%02X bg=%02X/%02X left=%02X/%02X bottom=%02X/%02X tf=%02X\n",
                 frame, static_cast<unsigned long long>(loop_fnv1a64(g_ram, sizeof g_ram)), ram_b(0), ram_b(0),
                 ram_w(0xF628), ram_w(0xF700), ram_w(0xF680), ram_l(0x859C), ram_b(0), ram_b(1), ram_w(8), ram_w(0xC),
                 ram_w(0x10), ram_w(0x12), ram_w(0x14), ram_b(0x24), ram_b(0xF602), ram_b(0xF603), ram_b(0xF604),
                 ram_b(0xF605), ram_b(0x22), ram_b(0), 0u, ram_b(0xB080), ram_b(0xB0A4), ram_w(0xB088), ram_w(0xB0B0),
                 ram_b(0xB09E), ram_b(0xB140), ram_b(0xB164), ram_b(0xB1C0), ram_b(0xB1E4), ram_b(0xB180), ram_b(0xB1A4),
                 ram_b(0xF623));
    return std::fflush(f) == 0 && !std::ferror(f);
}

void loop_trace_dumps() {
    chip_trace_dump();
    std::fputs("[SND] trace not compiled in (build with GEN_DEV_TRACE=ON)\n", stdout);
}

void loop_sound_triggers(FrameLoop* L) {
    const RunOptions& o = *L->opts;
    if (o.snd_dump_frame && L->frame == o.snd_dump_frame) {
        loop_trace_dumps();
        std::fputs("[SND] z80 dump not compiled in (build with GEN_DEV_TRACE=ON)\n", stdout);
        std::printf("[CHIP-TRACE] auto-dumped chip_ring at frame %u\n", L->frame);
    }
    if (o.snd_dump_vint && !L->snd_vint_done) {
        const uint32_t vint = glue_peek32(kVintCounterAddr);
        if (vint >= o.snd_dump_vint) {
            L->snd_vint_done = 1;
            chip_trace_dump();
            std::printf("[CHIP-TRACE] auto-dumped chip_ring at vint %u (frame %u)\n", vint, L->frame);
        }
    }
}

void loop_phase_end(FrameLoop* L, int phase) {
    const uint64_t now = SDL_GetPerformanceCounter();
    const uint64_t f = L->host.counter_frequency ? L->host.counter_frequency : SDL_GetPerformanceFrequency();
    L->phase_us[phase] += static_cast<uint32_t>((now - L->phase_mark) * 1000000ull / f);
    L->phase_mark = now;
}

void loop_host_timing(FrameLoop* L, uint64_t now) {
    const uint64_t f = L->host.counter_frequency ? L->host.counter_frequency : SDL_GetPerformanceFrequency();
    const uint32_t total = static_cast<uint32_t>((now - L->pass_start) * 1000000ull / f);
    HitchRing& ring = g_hitch_ring;
    ring.max_frame_us = std::max(ring.max_frame_us, total);
    const AudioFlushTiming& t = g_audio_flush_timing;
    if (total > kHitchPassUs || t.conceals != L->last_conceals) {
        HitchRecord& r = ring.records[ring.count % kHitchRingSize];
        r.frame = L->frame;
        r.total_us = total;
        std::copy(L->phase_us, L->phase_us + kPhaseCount, r.phase_us);
        r.conceals = t.conceals;
        r.repeated = t.repeated;
        r.lock_us = t.lock_us;
        r.callback_us = t.callback_us;
        r.fill_us = t.fill_us;
        ++ring.count;
    }
    L->last_conceals = t.conceals;
}
