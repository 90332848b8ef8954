// FM block of save-state files and the rollback "fm" section: layout, canonical history, mask,
// refusals that change nothing, and identical continuation after a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "ym2612/ym2612_internal.h"
#include "tests/ym2612/ym_rig.h"
#include "tests/ym2612/ym_wrapper_util.h"

namespace {

// Every channel playing, so that a mask has something to remove.
void play_all() {
    wreg(0, 0x22, 0x0B);
    for (int c = 0; c < 6; ++c) {
        const int part = c / 3, off = c % 3;
        wreg(part, static_cast<uint8_t>(0xB0 + off), static_cast<uint8_t>(0x38 | c % 8));
        for (int slot = 0; slot < 4; ++slot) {
            const uint8_t o = static_cast<uint8_t>(off + 4 * slot);
            wreg(part, static_cast<uint8_t>(0x30 + o), static_cast<uint8_t>(slot + 1));
            wreg(part, static_cast<uint8_t>(0x40 + o), static_cast<uint8_t>(slot * 5));
            wreg(part, static_cast<uint8_t>(0x50 + o), 0x1F);
            wreg(part, static_cast<uint8_t>(0x60 + o), 0x83);
            wreg(part, static_cast<uint8_t>(0x80 + o), 0x17);
        }
        wreg(part, static_cast<uint8_t>(0xA4 + off), 0x1A);
        wreg(part, static_cast<uint8_t>(0xA0 + off), static_cast<uint8_t>(0x20 + 41 * c));
        wreg(0, 0x28, static_cast<uint8_t>(0xF0 | part << 2 | off));
    }
}

// Pending frames of the rollback section's four rings: filtered, raw, masked filtered, masked raw.
std::vector<int16_t> rb_ring(const std::vector<uint8_t>& sec, int which) {
    const size_t n = get32(sec, kBlockSize);
    std::vector<int16_t> out(n * 2);
    const size_t at = kBlockSize + 4 + which * 4 * n;
    for (size_t i = 0; i < n * 2; ++i) out[i] = static_cast<int16_t>(sec[at + 2 * i] | sec[at + 2 * i + 1] << 8);
    return out;
}

std::vector<int16_t> render_frames(size_t n) {
    ym2612_advance(static_cast<uint32_t>(n * kYmMasterClocksPerSample));
    return drain().filtered;
}

}  // namespace

TEST(YmSaveBlock, LayoutAfterResetAndCanonicalHistory) {
    reset();
    std::vector<uint8_t> b = fm_block();
    ASSERT_EQ(b.size(), kBlockSize);
    EXPECT_EQ(get32(b, 0), Ym2612Chip::kStateSize);
    EXPECT_EQ(get32(b, kMaskAt), kYmMaskAll);
    for (size_t i = kAccumAt; i < kMaskAt; i += 4) EXPECT_EQ(get32(b, i), 0u) << i;
    for (size_t i = kMaskAt + 4; i < kBlockSize; i += 4) EXPECT_EQ(get32(b, i), 0u) << i;   // as stored: zeros
    // A load makes the masked filter its own again; after one sample with mask 127 the canonical
    // filter values are written in its place.
    put32(b, kMaskAt + 4, 1234);
    ASSERT_TRUE(load_block(b));
    EXPECT_EQ(get32(fm_block(), kMaskAt + 4), 1234u);
    ym2612_advance(kYmMasterClocksPerSample + 3);
    b = fm_block();
    EXPECT_EQ(get32(b, kAccumAt), 3u);
    EXPECT_NE(get32(b, kLpfAt + 8), 0u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(get32(b, kMaskAt + 4 + 4 * i), get32(b, kLpfAt + 4 * i)) << i;
}

TEST(YmSaveBlock, LoadedStateContinuesIdentically) {
    reset();
    play_all();
    render_frames(700);
    ym2612_advance(555);
    const std::vector<uint8_t> saved = fm_block();
    ym2612_advance(100 * kYmMasterClocksPerSample);   // pending frames are not part of the block
    drain();
    const std::vector<int16_t> first = render_frames(2000);
    ASSERT_TRUE(load_block(saved));
    EXPECT_EQ(ym2612_pending(), 0u);
    EXPECT_EQ(fm_block(), saved);
    ym2612_advance(100 * kYmMasterClocksPerSample);
    drain();
    EXPECT_EQ(render_frames(2000), first);
}

TEST(YmSaveBlock, RefusedBlocksChangeNothing) {
    reset();
    play_all();
    render_frames(300);
    const std::vector<uint8_t> good = fm_block();
    struct Bad {
        const char* what;
        size_t at;        // u32 to replace; SIZE_MAX: none
        uint32_t value;
        size_t keep;      // bytes of the file kept
    };
    const Bad bads[] = {
        {"blob length above 1 MiB", 0, 1048577, kBlockSize},
        {"blob length not the chip's", 0, Ym2612Chip::kStateSize - 1, kBlockSize},
        {"accumulator 1008", kAccumAt, 1008, kBlockSize},
        {"mask 128", kMaskAt, 128, kBlockSize},
        {"chip blob magic", kBlobAt, 0, kBlockSize},
        {"chip attenuation out of range", kBlobAt + 541, 0x0400, kBlockSize},
        {"filter input above the mix's range", kLpfAt, kYmFilterInMax + 1, kBlockSize},
        {"filter output above 16 bits", kLpfAt + 12, 32768, kBlockSize},
        {"masked filter input below the mix's range", kMaskAt + 8, static_cast<uint32_t>(-kYmFilterInMax - 1),
         kBlockSize},
        {"masked filter output below 16 bits", kMaskAt + 12, static_cast<uint32_t>(-32769), kBlockSize},
        {"short read in the mask block", SIZE_MAX, 0, kBlockSize - 1},
        {"short read in the blob", SIZE_MAX, 0, 200},
        {"empty", SIZE_MAX, 0, 0},
    };
    ym2612_advance(40 * kYmMasterClocksPerSample);   // pending frames must survive a refusal too
    const std::vector<uint8_t> before = rb_section();
    for (const Bad& b : bads) {
        std::vector<uint8_t> blk = good;
        if (b.at != SIZE_MAX) put32(blk, b.at, b.value);
        blk.resize(b.keep);
        EXPECT_FALSE(load_block(blk)) << b.what;
        EXPECT_EQ(rb_section(), before) << b.what;
    }
    EXPECT_TRUE(load_block(good));
}

TEST(YmMask, LoadedMaskKeepsOnlyItsChannels) {
    struct Case {
        uint32_t mask;
        bool dac;
    };
    const Case cases[] = {{5, false}, {0x40, true}, {0x3F, true}, {0, false}};
    for (const Case& c : cases) {
        reset(c.mask);
        FmRig rig;   // a standalone copy of the chip gives the channels' values
        play_all();
        {
            // copy the wrapper's chip into the rig
            std::vector<uint8_t> b = fm_block();
            ASSERT_TRUE(rig.chip.restore(b.data() + kBlobAt, Ym2612Chip::kStateSize));
        }
        if (c.dac) {
            wreg(0, 0x2A, 0xC0);
            wreg(0, 0x2B, 0x80);
            wreg(1, 0xB6, 0x80);   // DAC left only
            rig.reg(0, 0x2A, 0xC0);
            rig.reg(0, 0x2B, 0x80);
            rig.reg(1, 0xB6, 0x80);
        }
        const size_t n = 1500;
        ym2612_advance(static_cast<uint32_t>(n * kYmMasterClocksPerSample));
        const std::vector<uint8_t> sec = rb_section();
        const std::vector<int16_t> raw = rb_ring(sec, 1), mraw = rb_ring(sec, 3);
        ASSERT_EQ(mraw.size(), n * 2);
        const int32_t d = ladder(static_cast<int16_t>(((0xC0 ^ 0x80) << 1) << 7) >> 7);
        int32_t late[6][2] = {};   // channels 2, 4 and 6 reach the pins a sample late
        for (size_t i = 0; i < n; ++i) {
            rig.chip.engine.clock();
            int32_t sl = 0, sr = 0, ml = 0, mr = 0;
            for (int k = 0; k < 6; ++k) {
                int32_t l, r;
                rig.chip.engine.output(k, &l, &r);   // channel 6 too: the chip computes it under the DAC
                if (k & 1) {
                    std::swap(l, late[k][0]);
                    std::swap(r, late[k][1]);
                }
                if (c.dac && k == 5) continue;
                sl += ladder(l);
                sr += ladder(r);
                ml += (c.mask >> k & 1) ? ladder(l) : 4;
                mr += (c.mask >> k & 1) ? ladder(r) : 4;
            }
            if (c.dac) {
                sl += d;
                sr += 4;
                ml += (c.mask >> 6 & 1) ? d : 4;
                mr += 4;
            }
            ASSERT_EQ(raw[2 * i], raw_of_sum(sl)) << "mask " << c.mask << " frame " << i;
            ASSERT_EQ(mraw[2 * i], raw_of_sum(ml)) << "mask " << c.mask << " frame " << i;
            ASSERT_EQ(mraw[2 * i + 1], raw_of_sum(mr)) << "mask " << c.mask << " frame " << i;
        }
        EXPECT_NE(rb_ring(sec, 2), rb_ring(sec, 0)) << "mask " << c.mask;
        // the masked mix is never delivered
        const Frames f = drain();
        EXPECT_EQ(f.raw, raw);
    }
    reset();
    play_all();
    ym2612_advance(300 * kYmMasterClocksPerSample);
    const std::vector<uint8_t> sec = rb_section();
    EXPECT_EQ(rb_ring(sec, 2), rb_ring(sec, 0));   // mask 127: the masked rings are the canonical ones
    EXPECT_EQ(rb_ring(sec, 3), rb_ring(sec, 1));
}

TEST(YmRollback, SectionRoundTripAndRefusals) {
    reset(0x15);
    play_all();
    ym2612_advance(333 * kYmMasterClocksPerSample + 17);
    const std::vector<uint8_t> sec = rb_section();
    ASSERT_EQ(sec.size(), 48 + Ym2612Chip::kStateSize + 16 * 333);
    std::vector<uint8_t> small(sec.size() - 1);
    EXPECT_EQ(ym2612_rb_save(small.data(), small.size()), 0u);
    const std::vector<int16_t> expect_next = [] {
        drain();
        return render_frames(500);
    }();

    struct Bad {
        const char* what;
        size_t at;
        uint32_t value;
        long resize;   // bytes added to the length
    };
    const Bad bads[] = {
        {"one byte short", SIZE_MAX, 0, -1},
        {"one byte long", SIZE_MAX, 0, 1},
        {"pending count above the ring", kBlockSize, 8193, 0},
        {"pending count not matching the length", kBlockSize, 332, 0},
        {"mask 128", kMaskAt, 128, 0},
        {"accumulator 1008", kAccumAt, 1008, 0},
        {"filter output below 16 bits", kLpfAt + 8, static_cast<uint32_t>(-32769), 0},
        {"masked filter input above the mix's range", kMaskAt + 4, kYmFilterInMax + 1, 0},
        {"blob length above 1 MiB", 0, 0x100001, 0},
    };
    const std::vector<uint8_t> before = rb_section();
    for (const Bad& b : bads) {
        std::vector<uint8_t> s = sec;
        if (b.at != SIZE_MAX) put32(s, b.at, b.value);
        s.resize(static_cast<size_t>(static_cast<long>(s.size()) + b.resize));
        EXPECT_FALSE(ym2612_rb_load(s.data(), s.size())) << b.what;
        EXPECT_EQ(rb_section(), before) << b.what;
    }
    ASSERT_TRUE(ym2612_rb_load(sec.data(), sec.size()));
    EXPECT_EQ(ym2612_pending(), 333u);
    std::vector<uint8_t> again = rb_section();
    // the canonical-history flag is cleared by the load: the masked values are the stored ones
    EXPECT_EQ(again, sec);
    drain();
    EXPECT_EQ(render_frames(500), expect_next);
    reset();
}

// The filter runs without clamps: from every corner of the filter state a load accepts, the output
// is the clamped 16-bit filter's, fed the same inputs.
TEST(YmSaveBlock, FilterStateAtItsLimitsFollowsTheClampedFilter) {
    const int32_t corners[][2] = {
        {kYmFilterInMax, 32767}, {-kYmFilterInMax, -32768}, {kYmFilterInMax, -32768}, {-kYmFilterInMax, 32767}};
    for (const auto& corner : corners) {
        reset();
        play_all();
        std::vector<uint8_t> b = fm_block();
        for (int s = 0; s < 2; ++s) {
            put32(b, kLpfAt + 4 * s, static_cast<uint32_t>(corner[0]));
            put32(b, kLpfAt + 8 + 4 * s, static_cast<uint32_t>(corner[1]));
        }
        ASSERT_TRUE(load_block(b));
        ym2612_advance(400 * kYmMasterClocksPerSample);
        const Frames f = drain();
        ASSERT_EQ(f.raw.size(), 800u);
        for (int s = 0; s < 2; ++s) {
            int64_t x_prev = corner[0], y = corner[1];
            for (size_t i = 0; i < 400; ++i) {
                const int64_t x = f.raw[i * 2 + s];
                y = std::clamp<int64_t>((46568 * y + 9484 * (x + x_prev)) / 65536, -32768, 32767);
                x_prev = x;
                ASSERT_EQ(f.filtered[i * 2 + s], y) << corner[0] << " " << corner[1] << " side " << s << " at " << i;
            }
        }
    }
    reset();
}

TEST(YmSaveBlock, FailedWriteReportsFailure) {
    reset();
    std::FILE* f = std::fopen("/dev/null", "rb");   // a stream that refuses writes
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(ym2612_save_state(f));
    std::fclose(f);
}

TEST(YmGolden, FilteredAndRawMixAreStable) {
    // Six channels with LFO, then the DAC in place of channel 6: hash of both rings.
    reset();
    play_all();
    ym2612_advance(1500 * kYmMasterClocksPerSample);
    wreg(0, 0x2A, 0xE0);
    wreg(0, 0x2B, 0x80);
    ym2612_advance(1500 * kYmMasterClocksPerSample);
    const Frames f = drain();
    uint64_t h = 0xCBF29CE484222325ull;
    for (const std::vector<int16_t>* v : {&f.filtered, &f.raw})
        for (int16_t s : *v)
            for (int i = 0; i < 2; ++i) {
                h ^= (static_cast<uint16_t>(s) >> (8 * i)) & 0xFF;
                h *= 0x100000001B3ull;
            }
    EXPECT_EQ(h, 0x11a51d0598ac17c9ull) << std::hex << "0x" << h;
    reset();
}
