// Helpers for the PSG tests: a fresh Genesis PSG, register writes and sample capture.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/sega_psg.h"

struct PsgDeleter {
    void operator()(SegaPsg* p) const { sega_psg_destroy(p); }
};
using PsgPtr = std::unique_ptr<SegaPsg, PsgDeleter>;

inline PsgPtr make_psg(int variant = 0, uint32_t clock = kPsgMasterClock) {
    return PsgPtr(sega_psg_create(variant, clock));
}

// Tone channel ch: period and attenuation.
inline void psg_tone(SegaPsg* p, int ch, uint16_t period, uint8_t atten) {
    sega_psg_write(p, static_cast<uint8_t>(0x80 | ch << 5 | (period & 15)));
    sega_psg_write(p, static_cast<uint8_t>((period >> 4) & 0x3F));
    sega_psg_write(p, static_cast<uint8_t>(0x90 | ch << 5 | (atten & 15)));
}

inline void psg_noise(SegaPsg* p, uint8_t ctrl, uint8_t atten) {
    sega_psg_write(p, static_cast<uint8_t>(0xE0 | (ctrl & 7)));
    sega_psg_write(p, static_cast<uint8_t>(0xF0 | (atten & 15)));
}

// n samples, drained in ring-sized pieces: filtered and raw.
struct PsgSamples {
    std::vector<int16_t> filtered, raw;
};

inline PsgSamples psg_run(SegaPsg* p, size_t n) {
    PsgSamples s;
    s.filtered.resize(n);
    s.raw.resize(n);
    size_t done = 0;
    while (done < n) {
        size_t want = n - done;
        if (want > kPsgRingSamples) want = kPsgRingSamples;
        sega_psg_advance(p, static_cast<uint32_t>(want * kPsgGenesisDivider));
        done += sega_psg_render_pair(p, &s.filtered[done], &s.raw[done], want);
    }
    return s;
}

inline std::string psg_dump(SegaPsg* p) {
    char text[512];
    sega_psg_state_dump(p, text, sizeof text);
    return text;
}

// The dump without its attenuations: the generator state alone.
inline std::string psg_generators(SegaPsg* p) {
    std::string d = psg_dump(p);
    const size_t a = d.find(" vol "), b = d.find(" noise_ctrl");
    return d.erase(a, b - a);
}
