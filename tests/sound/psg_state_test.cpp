// Genesis PSG state forms: the 64-byte save block, the rollback section, validation of both loads,
// the hash and the dump.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/sound/psg_util.h"

namespace {

// A PSG with every register away from its power-on value and samples pending.
PsgPtr busy_psg() {
    // The values here are relied on elsewhere: period 300, attenuation 3 and noise control 7 come
    // back as expected bytes in LayoutAndRoundTrip, so change both together.
    PsgPtr p = make_psg();
    psg_tone(p.get(), 0, 300, 3);
    psg_tone(p.get(), 1, 77, 9);
    psg_tone(p.get(), 2, 5, 12);
    psg_noise(p.get(), 7, 1);
    // At 240 clocks a sample this leaves 1234 samples pending and a leftover of 17 clocks, both of
    // which later tests check by number.
    sega_psg_advance(p.get(), 1234 * 240 + 17);
    return p;
}

std::vector<uint8_t> save_bytes(SegaPsg* p) {
    // The size comes from the stream position after the save, so ftell has to run before the
    // rewind.
    std::FILE* f = std::tmpfile();
    EXPECT_EQ(sega_psg_save(p, f), 1);
    std::vector<uint8_t> b(static_cast<size_t>(std::ftell(f)));
    std::rewind(f);
    EXPECT_EQ(std::fread(b.data(), 1, b.size(), f), b.size());
    std::fclose(f);
    return b;
}

int load_bytes(SegaPsg* p, const std::vector<uint8_t>& b) {
    std::FILE* f = std::tmpfile();
    std::fwrite(b.data(), 1, b.size(), f);
    // The stream goes from writing to reading here, which C allows only after a flush or a
    // reposition; the rewind also puts the load at byte 0.
    std::rewind(f);
    // The result is returned rather than checked, because the refusal tests expect 0 from the same
    // helper.
    const int r = sega_psg_load(p, f);
    std::fclose(f);
    return r;
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // Low byte first, as the block stores its fields: 1000 becomes E8 03 00 00. Nothing checks
    // that at + 3 lies inside b.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> rb_bytes(SegaPsg* p) {
    // A null buffer of size 0 asks for the size needed. A real buffer that is too small gets 0
    // instead, as the rollback test below shows.
    std::vector<uint8_t> b(sega_psg_rb_save(p, nullptr, 0));
    EXPECT_EQ(sega_psg_rb_save(p, b.data(), b.size()), b.size());
    return b;
}

}  // namespace

TEST(PsgSave, LayoutAndRoundTrip) {
    PsgPtr a = busy_psg();
    const std::vector<uint8_t> b = save_bytes(a.get());
    // An assertion rather than an expectation, since the lines below index up to byte 63.
    ASSERT_EQ(b.size(), kPsgSaveBytes);
    // Periods are two bytes, low byte first: 300 is 0x2C in b[0] and 0x01 in b[1].
    EXPECT_EQ(b[0] | b[1] << 8, 300);      // tone 0 period
    EXPECT_EQ(b[4] | b[5] << 8, 5);        // tone 2 period
    EXPECT_EQ(b[23], 3);                   // attenuations at 23..26
    EXPECT_EQ(b[26], 1);
    EXPECT_EQ(b[27], 7);                   // noise control
    EXPECT_EQ(b[36], 7);                   // latch: noise volume
    EXPECT_EQ(b[48], 17);                  // leftover
    EXPECT_EQ(b[52], 15);                  // mask
    int32_t filt_in, filt_out, m_in, m_out;
    std::memcpy(&filt_out, &b[40], 4);
    std::memcpy(&filt_in, &b[44], 4);
    std::memcpy(&m_in, &b[56], 4);
    std::memcpy(&m_out, &b[60], 4);
    EXPECT_EQ(m_in, filt_in);              // the masked filter follows the main one while unmasked
    EXPECT_EQ(m_out, filt_out);

    PsgPtr c = make_psg();
    ASSERT_EQ(load_bytes(c.get(), b), 1);
    EXPECT_EQ(save_bytes(c.get()), b);
    EXPECT_EQ(sega_psg_state_hash(c.get()), sega_psg_state_hash(a.get()));
    EXPECT_EQ(sega_psg_available(c.get()), 0u);   // a load empties the buffers
    // The PSG a still holds the 1234 samples from before the save while c holds none. Null buffers
    // discard them, so both runs start from the same point.
    sega_psg_render_pair(a.get(), nullptr, nullptr, kPsgRingSamples);
    const PsgSamples x = psg_run(a.get(), 5000), y = psg_run(c.get(), 5000);
    EXPECT_EQ(x.filtered, y.filtered);
}

TEST(PsgSave, ReservedBytesAreCarried) {
    PsgPtr a = make_psg();
    std::vector<uint8_t> b = save_bytes(a.get());
    // An OR is zero only if all five bytes are, so one check covers both reserved gaps, 6..7 and
    // 37..39.
    EXPECT_EQ(b[6] | b[7] | b[37] | b[38] | b[39], 0);
    b[6] = 0xAB;
    b[39] = 0xCD;
    ASSERT_EQ(load_bytes(a.get(), b), 1);
    EXPECT_EQ(save_bytes(a.get()), b);
}

TEST(PsgSave, RefusedLoadsChangeNothing) {
    struct Case {
        const char* what;
        size_t at;
        // Held as a raw bit pattern, so a negative field is given in two's complement.
        uint32_t value;
        // Fields are 1, 2 or 4 bytes wide, and a write wider than its field would damage the
        // neighbour and blur which check refused the load.
        int width;   // bytes written at `at`
    };
    // Each value sits one step outside what its field can mean. A leftover of 240 would already be
    // a sample, and four channels at 8191 sum to 32764 at most, so a filter input of 32765 cannot
    // occur.
    const Case cases[] = {
        {"leftover 240", 48, 240, 4},  {"tone counter 0", 8, 0, 4},     {"tone counter 1024", 12, 1024, 4},
        {"period 1024", 2, 1024, 2},   {"flip-flop 2", 21, 2, 1},       {"attenuation 16", 24, 16, 1},
        {"noise control 8", 27, 8, 1}, {"noise counter 0", 28, 0, 4},   {"noise phase 2", 34, 2, 1},
        {"latch 8", 36, 8, 1},         {"mask 16", 52, 16, 4},          {"filter output", 40, 32768, 4},
        {"filter input", 44, 32765, 4}, {"masked input", 56, 0xFFFF8003u /* -32765 */, 4},
    };
    PsgPtr src = busy_psg();
    const std::vector<uint8_t> good = save_bytes(src.get());
    for (const Case& c : cases) {
        // A new PSG for each case keeps a load that was wrongly accepted from affecting the cases
        // after it.
        PsgPtr p = busy_psg();
        const std::vector<uint8_t> before = save_bytes(p.get());
        // A successful load empties the buffers, so an unchanged count shows that validation
        // finished before anything was cleared.
        const size_t pending = sega_psg_available(p.get());
        std::vector<uint8_t> bad = good;
        for (int i = 0; i < c.width; ++i) bad[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
        EXPECT_EQ(load_bytes(p.get(), bad), 0) << c.what;
        EXPECT_EQ(save_bytes(p.get()), before) << c.what;
        EXPECT_EQ(sega_psg_available(p.get()), pending) << c.what;
    }
    PsgPtr p = busy_psg();
    EXPECT_EQ(load_bytes(p.get(), std::vector<uint8_t>(good.begin(), good.end() - 1)), 0);   // short read
}

TEST(PsgRollback, SizeRoundTripAndPendingSamples) {
    PsgPtr a = busy_psg();
    const size_t k = sega_psg_available(a.get());
    ASSERT_EQ(k, 1234u);
    const std::vector<uint8_t> b = rb_bytes(a.get());
    // Each pending sample adds eight bytes after the header, here 8 x 1234 = 9872.
    ASSERT_EQ(b.size(), kPsgRbHeaderBytes + 8 * k);
    uint8_t small[100];
    EXPECT_EQ(sega_psg_rb_save(a.get(), small, sizeof small), 0u);

    PsgPtr c = make_psg();
    ASSERT_EQ(sega_psg_rb_load(c.get(), b.data(), b.size()), 1);
    // Saving again compares the pending samples as well as the registers, before the renders below
    // consume them.
    EXPECT_EQ(rb_bytes(c.get()), b);
    std::vector<int16_t> fa(k), ra(k), fc(k), rc(k);
    // Draining exactly k from both leaves them empty, so the run that follows tests the restored
    // generators and not the stored samples.
    ASSERT_EQ(sega_psg_render_pair(a.get(), fa.data(), ra.data(), k), k);
    ASSERT_EQ(sega_psg_render_pair(c.get(), fc.data(), rc.data(), k), k);
    EXPECT_EQ(fa, fc);
    EXPECT_EQ(ra, rc);
    const PsgSamples x = psg_run(a.get(), 3000), y = psg_run(c.get(), 3000);
    EXPECT_EQ(x.raw, y.raw);
}

TEST(PsgRollback, RefusedSections) {
    PsgPtr a = busy_psg();
    std::vector<uint8_t> b = rb_bytes(a.get());
    PsgPtr p = busy_psg();
    const std::vector<uint8_t> before = rb_bytes(p.get());

    // The buffer is sized to agree with its count, so the refusal must come from the count of 8193
    // itself and not from a size mismatch.
    std::vector<uint8_t> too_many(kPsgRbHeaderBytes + 8 * 8193);
    std::copy(b.begin(), b.begin() + kPsgRbHeaderBytes, too_many.begin());
    put32(too_many, 64, 8193);
    EXPECT_EQ(sega_psg_rb_load(p.get(), too_many.data(), too_many.size()), 0);
    EXPECT_EQ(sega_psg_rb_load(p.get(), b.data(), b.size() - 1), 0);   // size must match k
    // The count occupies bytes 64 to 67, so a section of 67 bytes ends inside it.
    EXPECT_EQ(sega_psg_rb_load(p.get(), b.data(), 67), 0);
    std::vector<uint8_t> bad_mask = b;
    put32(bad_mask, 52, 16);
    EXPECT_EQ(sega_psg_rb_load(p.get(), bad_mask.data(), bad_mask.size()), 0);
    std::vector<uint8_t> bad_counter = b;
    // The three tone counters start at 8, 12 and 16, so this zeroes tone 2's. The register offsets
    // are those of the save block.
    put32(bad_counter, 16, 0);
    EXPECT_EQ(sega_psg_rb_load(p.get(), bad_counter.data(), bad_counter.size()), 0);
    // One comparison after all five refusals is enough: a change made by any of them would still
    // show here.
    EXPECT_EQ(rb_bytes(p.get()), before);
}

TEST(PsgRollback, EmptySectionLeavesTheMaskedFilterItsOwn) {
    // k = 0, mask 15: after the load the masked filter no longer follows the main one, so a save
    // writes the masked state that the section carried.
    PsgPtr a = make_psg();
    std::vector<uint8_t> b = rb_bytes(a.get());
    ASSERT_EQ(b.size(), kPsgRbHeaderBytes);
    // The two outputs differ on purpose; if the save copied the main filter's state, 1000 would
    // appear in place of 77.
    put32(b, 40, 1000);   // main filter output
    put32(b, 60, 77);     // masked filter output
    PsgPtr c = make_psg();
    ASSERT_EQ(sega_psg_rb_load(c.get(), b.data(), b.size()), 1);
    const std::vector<uint8_t> s = save_bytes(c.get());
    int32_t m_out;
    std::memcpy(&m_out, &s[60], 4);
    EXPECT_EQ(m_out, 77);
    // A stretch with the full mask makes it follow again.
    sega_psg_advance(c.get(), 240);
    // With silent input, one sample decays 1000 to 923 (60504 x 1000 / 65536) and would take 77 to
    // 71 if the masked filter still ran alone, so equal values show that it follows.
    const std::vector<uint8_t> t = save_bytes(c.get());
    int32_t main_out;
    std::memcpy(&main_out, &t[40], 4);
    std::memcpy(&m_out, &t[60], 4);
    EXPECT_EQ(m_out, main_out);
}

TEST(PsgHash, CoversTheRegistersAndLeftover) {
    PsgPtr a = make_psg(), b = make_psg();
    // Two separate instances must agree, so the hash may not depend on addresses or uninitialized
    // memory.
    EXPECT_EQ(sega_psg_state_hash(a.get()), sega_psg_state_hash(b.get()));
    const uint64_t h0 = sega_psg_state_hash(a.get());
    // Fewer than 240 clocks make no sample, so no generator steps.
    sega_psg_advance(a.get(), 100);   // leftover only
    const uint64_t h1 = sega_psg_state_hash(a.get());
    EXPECT_NE(h1, h0);
    // 0x9F selects channel 0's volume, moving the latch from 0 to 1, and writes the 15 already
    // there.
    sega_psg_write(a.get(), 0x9F);    // latch changes, attenuation stays 15
    EXPECT_NE(sega_psg_state_hash(a.get()), h1);
    // The audition mask is no register: it leaves the hash alone.
    const uint64_t h2 = sega_psg_state_hash(a.get());
    sega_psg_audition_channels(a.get(), 3);
    EXPECT_EQ(sega_psg_state_hash(a.get()), h2);
}

TEST(PsgDump, PowerOnText) {
    PsgPtr p = make_psg();
    // The text is compared whole because other tests search it for pieces such as "lfsr 32768"; a
    // changed label or order breaks them too.
    EXPECT_EQ(psg_dump(p.get()),
              "tone_p 1 1 1 tone_c 1 1 1 tone_o 0 0 0 vol 15 15 15 15 noise_ctrl 0 noise_c 16 lfsr 32768 "
              "noise_ff 0 noise_o 0 latch 0 leftover 0");
    char small[8];
    // Eight bytes hold seven characters and the terminator, and the result counts what was
    // written, not the full length.
    EXPECT_EQ(sega_psg_state_dump(p.get(), small, sizeof small), 7);
    EXPECT_STREQ(small, "tone_p ");
}

TEST(PsgReset, BackToPowerOn) {
    PsgPtr p = busy_psg();
    sega_psg_audition_channels(p.get(), 1);
    sega_psg_reset(p.get());
    PsgPtr fresh = make_psg();
    // The dump does not show pending samples, so their count is checked separately.
    EXPECT_EQ(psg_dump(p.get()), psg_dump(fresh.get()));
    EXPECT_EQ(sega_psg_available(p.get()), 0u);
}
