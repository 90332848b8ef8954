// The bundled cartridge's scene run headless through the guest frame step: reviewed pictures,
// the tune's pitches, the DAC passage, the pad moving the player and the battery counter.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cartridge/cartridge_boot.h"
#include "tests/cartridge/tone_power.h"
#include "machine/glue_rb.h"
#include "machine/machine_reset.h"
#include "vdp/vdp_layers.h"
#include "video/png_writer.h"

namespace {

constexpr int kFmCapacity = 4096;
constexpr double kFmRate = 53267.0;      // YM2612 output rate at the NTSC master clock
constexpr double kPsgRate = 223721.6;    // PSG output rate (clock / 16)
constexpr uint16_t kRight = 1 << 3, kA = 1 << 6, kX = 1 << 8, kMode = 1 << 11;

struct Pitch {
    const char* name;
    double hz;
    bool in_tune;
};

// Over 8-frame blocks, which candidate is the strongest; every tune pitch must lead some block and
// no off-tune pitch may lead any.
void expect_tune(const std::vector<double>& x, double rate, const std::vector<Pitch>& cands, const char* what) {
    const size_t block = static_cast<size_t>(rate * 8 / 60);
    std::vector<int> leads(cands.size());
    for (size_t at = 0; at + block <= x.size(); at += block) {
        size_t best = 0;
        double best_p = -1;
        for (size_t k = 0; k < cands.size(); ++k) {
            const double p = tone_power(x, at, block, cands[k].hz, rate);
            if (p > best_p) best_p = p, best = k;
        }
        ++leads[best];
    }
    for (size_t k = 0; k < cands.size(); ++k) {
        if (cands[k].in_tune) EXPECT_GT(leads[k], 0) << what << ": " << cands[k].name << " never leads";
        else EXPECT_EQ(leads[k], 0) << what << ": off-tune " << cands[k].name << " leads";
    }
}

class Show : public cart::CartridgeScenario {
protected:
    SimHooks live{};
    std::vector<int16_t> fm, psg;       // whole run: FM stereo frames, PSG mono samples
    std::vector<uint64_t> fm_at;        // FM frame count at the start of each video frame
    int16_t fm_buf[kFmCapacity * 2];
    int16_t psg_buf[kFmCapacity * 4];

    void start() {
        boot();
        machine_battery_from_header(g_rom, kGameImageSize);
        g_machine.vdp.cram_write = colour_cb;
        palette_rebuild_from_cram(&g_machine.vdp);
        s_cram_argb[kIndexBlackBar] = 0xFF000000u;
        live = {live_pre_raster, genesis_indexed_sink_adapter, &s_direct_pixels, nullptr, nullptr, &s_custom_producer};
    }

    void step(int n = 1) {
        for (int f = 0; f < n; ++f) {
            uint64_t nf = 0, np = 0;
            SimAudioOut out{fm_buf, kFmCapacity, &nf, psg_buf, kFmCapacity * 4, &np};
            fm_at.push_back(fm.size() / 2);
            ASSERT_EQ(genesis_sim_step(&input, &out, &live), 1);
            fm.insert(fm.end(), fm_buf, fm_buf + 2 * nf);
            psg.insert(psg.end(), psg_buf, psg_buf + np);
        }
    }

    // Left edge of the player's body colour on a picture row, or -1.
    static int player_left(int row) {
        const uint32_t body = s_cram_argb[32 + 1];
        for (int x = 0; x < s_screen_width; ++x)
            if (s_native_storage[row * kRowMaxWidth + x] == body) return x;
        return -1;
    }

    std::vector<double> fm_left(size_t from, size_t to) const {
        std::vector<double> v;
        for (size_t i = from; i < to && 2 * i < fm.size(); ++i) v.push_back(fm[2 * i]);
        return v;
    }

    // Review aid: GRIDHOLT_SHOW_PNG=<folder> writes the frames the test hashes.
    static void dump(const char* name) {
        const char* dir = std::getenv("GRIDHOLT_SHOW_PNG");
        if (!dir || !*dir) return;
        const std::string path = std::string(dir) + "/" + name + ".png";
        vp_png_write_argb(path.c_str(), s_native_storage, s_screen_width, s_screen_height, kRowMaxWidth);
    }
};


// Reviewed by eye from PNGs of these frames: status bar, sky bands, drifting hills, platforms,
// twenty coins on one line, critters, the shadow band with its lit disk.
TEST_F(Show, ReviewedFramesHaveTheirGoldenHashes) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    start();
    struct Golden {
        int frame;
        uint64_t hash;
    } goldens[] = {{60, 0x2467C62680CF0DB2ull}, {150, 0x23EFD1451C3E8491ull}, {299, 0x1AE78948680619B1ull}};
    int f = 10;
    for (const Golden& g : goldens) {
        step(g.frame - f + 1);
        f = g.frame + 1;
        char name[32];
        std::snprintf(name, sizeof name, "frame%03d", g.frame);
        dump(name);
        EXPECT_EQ(framebuf_active_hash(), g.hash) << "frame " << g.frame;
    }
    EXPECT_EQ(cart::ram16(0xF818) / 290, 28u) << "a raster band HINT every 8 lines";
}

TEST_F(Show, TunePlaysItsPitchesOnFmAndPsg) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    start();
    step(290);
    expect_tune(fm_left(0, fm.size() / 2), kFmRate,
                {{"C4", 261.63, true}, {"D4", 293.66, true}, {"E4", 329.63, true}, {"F4", 349.23, true},
                 {"G4", 392.00, true}, {"A4", 440.00, true}, {"C5", 523.25, true}, {"C#4", 277.18, false},
                 {"D#4", 311.13, false}, {"F#4", 369.99, false}, {"A#4", 466.16, false}},
                "FM melody");
    std::vector<double> p(psg.begin(), psg.end());
    expect_tune(p, kPsgRate,
                {{"C5", 523.25, true}, {"E5", 659.26, true}, {"G5", 783.99, true}, {"C6", 1046.50, true},
                 {"C#5", 554.37, false}, {"F5", 698.46, false}, {"A5", 880.00, false}, {"B5", 987.77, false}},
                "PSG arpeggio");
}

TEST_F(Show, ButtonAPlaysTheDacSampleAndCountsInBatteryRam) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    // The same run twice, the second with A pressed at frame 70: the mixes part exactly there.
    std::vector<double> runs[2];
    size_t press_at = 0;
    for (int run = 0; run < 2; ++run) {
        fm.clear();
        psg.clear();
        start();
        step(60);
        press_at = fm.size() / 2;
        input.pads[0] = run ? kA : 0;
        step(1);
        input.pads[0] = 0;
        step(14);
        runs[run] = fm_left(0, fm.size() / 2);
    }
    EXPECT_EQ(g_machine.bus.z80_ram[0x1FF1], 4) << "the Z80 took command 4 from the mailbox";
    EXPECT_EQ(cart::ram16(0x0286), 1u) << "one sound effect counted";
    const uint32_t lo = 0x200003 - g_machine.bus.battery_start, hi = 0x200001 - g_machine.bus.battery_start;
    EXPECT_EQ(g_machine.bus.battery[lo], 1) << "count written to $200003 when it changed";
    EXPECT_EQ(g_machine.bus.battery[hi], 0);

    const size_t n = std::min(runs[0].size(), runs[1].size());
    ASSERT_GT(n, press_at + 12 * 888);
    // A second boot in one process keeps the sound chips' own state, so the runs are compared by
    // how far they part after the press against before it.
    auto rms = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += (runs[1][i] - runs[0][i]) * (runs[1][i] - runs[0][i]);
        return std::sqrt(sum / double(to - from));
    };
    const double before = rms(press_at / 2, press_at), after = rms(press_at, n);
    EXPECT_GT(after, 4 * before + 100) << "the DAC passage is audible";
}

TEST_F(Show, HoldingRightMovesThePlayerInRamAndPicture) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    start();
    step(3);
    const int x0 = int16_t(cart::ram16(0x0008)), y = int16_t(cart::ram16(0x000C));
    const int left0 = player_left(y);
    ASSERT_GE(left0, 0);
    input.pads[0] = kRight;
    step(40);
    input.pads[0] = 0;
    step(2);
    const int x1 = int16_t(cart::ram16(0x0008));
    EXPECT_EQ(x1, x0 + 40);
    EXPECT_EQ(player_left(y), left0 + 40);
    EXPECT_EQ(g_ram[0x0282], 0) << "facing right";
}

TEST_F(Show, SixButtonPadTintsThePlayerAndHidesTheStatusBar) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    start();
    input.six_button[0] = 1;
    step(3);
    const uint32_t bar = s_native_storage[4 * kRowMaxWidth + 1];
    input.pads[0] = kX;
    step(1);
    input.pads[0] = kMode;
    step(1);
    input.pads[0] = 0;
    step(2);
    EXPECT_EQ(g_ram[0x0281], 1) << "X picked tint 1";
    EXPECT_EQ(g_machine.vdp.cram[32 + 1], 0x0E4A) << "tint 1 reached CRAM by DMA";
    EXPECT_EQ(g_ram[0x0280] & 1, 1) << "Mode hid the status bar";
    EXPECT_NE(s_native_storage[4 * kRowMaxWidth + 1], bar);
    input.six_button[0] = 0;  // a three-button pad never reads X/Y/Z/Mode
    input.pads[0] = kRight | kX;
    step(2);
    EXPECT_EQ(cart::ram16(0x0002) & 0x0F00, 0u);
}

}  // namespace

namespace {

constexpr uint16_t kStart = 1 << 7;

// Start parks the game in the pause screen's own wait (another native call chain), where the
// scene stands still and the status bar counts paused frames; Start again goes back.
TEST_F(Show, StartEntersAndLeavesThePauseScreen) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    start();
    step(5);
    const uint32_t frames0 = cart::ram16(0xF628);
    const uint64_t chain_in_scene = glue_exec_chain_digest(0);
    input.pads[0] = kStart;
    step(1);
    input.pads[0] = 0;
    step(20);
    EXPECT_EQ(g_ram[0x028A], 1) << "paused";
    EXPECT_EQ(cart::ram16(0x028C), 20u) << "one paused frame per VINT after the press";
    EXPECT_EQ(cart::ram16(0xF628), frames0 + 1) << "the scene's frame count stands still";
    EXPECT_EQ(cart::ram16(0x0786), 0x8000u + 45 + 4) << "status bar shows the paused frames ($0014)";
    EXPECT_NE(glue_exec_chain_digest(0), chain_in_scene) << "the pause screen waits in another chain";
    input.pads[0] = kStart;
    step(1);
    input.pads[0] = 0;
    step(5);
    EXPECT_EQ(g_ram[0x028A], 0);
    EXPECT_EQ(cart::ram16(0xF628), frames0 + 6);
    EXPECT_EQ(glue_exec_chain_digest(0), chain_in_scene) << "back in the scene's own wait";
}

// The VDP mode scenes follow the show at fixed frames (counted from 0 at power on, as the runner's
// captures count them): the scene id changes in the work after frame first - 2, the scene is set
// up with the display off under frame first - 1, and frame first is its first whole picture.
constexpr struct {
    int scene;
    int first;
    int width, height;
} kScenes[] = {{1, 484, 256, 224}, {2, 604, 320, 224}, {3, 724, 320, 224}, {4, 844, 320, 224},
               {5, 964, 320, 224}, {6, 1084, 320, 448}, {7, 1204, 320, 224}, {0, 1324, 320, 224}};

TEST_F(Show, ScenesFollowTheShowAtFixedFramesAndCMovesOn) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    start();
    int f = 10;                                  // frames so far (the boot ran ten)
    const uint8_t* scene = &g_ram[0x0900];
    for (const auto& sc : kScenes) {
        step(sc.first - 2 - f);
        f = sc.first - 2;
        EXPECT_NE(*scene, sc.scene) << "scene " << sc.scene << " starts too early";
        step(1);
        EXPECT_EQ(*scene, sc.scene) << "frame " << sc.first;
        step(2);
        f += 3;
        EXPECT_EQ(vdp_row_geometry(&g_machine.vdp).canvas_w, sc.width) << "scene " << sc.scene;
        EXPECT_EQ(gvdp_output_height(&g_machine.vdp), sc.height) << "scene " << sc.scene;
    }
    EXPECT_EQ(cart::ram16(0xF628) + 3u, unsigned(f)) << "the main loop ran every frame";
    // C moves on at once, whatever the time.
    for (int next : {1, 2, 3}) {
        input.pads[0] = 1 << 5;
        step(1);
        input.pads[0] = 0;
        step(1);
        EXPECT_EQ(*scene, next);
    }
}

}  // namespace
