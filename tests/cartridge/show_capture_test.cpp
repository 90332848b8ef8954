// The runner over the bundled cartridge as a child: 300 captured frames in which the scene moves,
// and a WAV capture of the same frames whose tones are the tune's.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/host/host_child.h"
#include "tests/cartridge/tone_power.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

// The left channel of a 16-bit PCM WAV file; rate 0 when the file is not one.
std::vector<double> wav_left_channel(const std::string& path, uint32_t* rate) {
    const std::string wav = test_read_file(path);
    std::vector<double> left;
    *rate = 0;
    if (wav.size() <= 44 || wav.compare(0, 4, "RIFF") != 0) return left;
    uint32_t channels = 0;
    size_t data = 0, data_len = 0;
    for (size_t at = 12; at + 8 <= wav.size();) {
        const uint32_t len = le32(wav, at + 4);
        if (wav.compare(at, 4, "fmt ") == 0) {
            channels = le32(wav, at + 8) >> 16 & 0xFFFF;
            *rate = le32(wav, at + 12);
        } else if (wav.compare(at, 4, "data") == 0) {
            data = at + 8;
            data_len = std::min<size_t>(len, wav.size() - data);
            break;
        }
        at += 8 + len + (len & 1);
    }
    if (!channels) {
        *rate = 0;
        return left;
    }
    for (size_t i = data; i + 2 * channels <= data + data_len; i += 2 * channels)
        left.push_back(int16_t(uint16_t(uint8_t(wav[i]) | uint8_t(wav[i + 1]) << 8)));
    return left;
}

// Over 8-frame blocks from sample `from` on, the strongest of these is always one of the tune's
// notes (FM melody C4-C5, PSG arpeggio C5-C6), and each of the melody's seven notes leads somewhere.
void expect_tune_leads(const std::vector<double>& left, uint32_t rate, size_t from, const char* what) {
    struct Pitch {
        const char* name;
        double hz;
        bool in_tune;
    } cands[] = {{"C4", 261.63, true},  {"D4", 293.66, true},  {"E4", 329.63, true},  {"F4", 349.23, true},
                 {"G4", 392.00, true},  {"A4", 440.00, true},  {"C5", 523.25, true},  {"E5", 659.26, true},
                 {"G5", 783.99, true},  {"C6", 1046.50, true}, {"C#4", 277.18, false}, {"D#4", 311.13, false},
                 {"F#4", 369.99, false}, {"A#4", 466.16, false}, {"F5", 698.46, false}, {"A5", 880.00, false}};
    const size_t block = size_t(rate) * 8 / 60;
    std::vector<int> leads(std::size(cands));
    for (size_t at = from; at + block <= left.size(); at += block) {
        size_t best = 0;
        double best_p = -1;
        for (size_t k = 0; k < std::size(cands); ++k) {
            const double p = tone_power(left, at, block, cands[k].hz, rate);
            if (p > best_p) best_p = p, best = k;
        }
        ++leads[best];
    }
    int tune_notes_leading = 0;
    for (size_t k = 0; k < std::size(cands); ++k) {
        if (cands[k].in_tune) tune_notes_leading += leads[k] > 0;
        else EXPECT_EQ(leads[k], 0) << what << ": off-tune " << cands[k].name << " leads";
    }
    EXPECT_GE(tune_notes_leading, 7) << what << ": every note of the FM melody";
}

TEST(ShowCapture, ThreeHundredMovingFramesAndTheTuneInTheWav) {
    const std::string image = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(image).empty()) GTEST_SKIP() << "the cartridge is not built";
    const std::string dir = test_user_dir() + "/capture";
    fs::create_directories(dir);
    // At the console's own size: 300 full-HD frames would take nearly 2 GB of disk.
    const ChildRun run = run_gridholt({"--capture-out", dir, "--capture-to", "299", "--capture-size", "320x224",
                                       "--capture-wav", dir + "/a.wav", image});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    std::set<std::string> pictures;
    int files = 0;
    for (int f = 0; f < 300; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06d.png", f);
        const std::string png = test_read_file(dir + name);
        ASSERT_FALSE(png.empty()) << name;
        ++files;
        pictures.insert(png);
    }
    EXPECT_EQ(files, 300);
    EXPECT_GT(pictures.size(), 250u) << "the scene moves from frame to frame";

    uint32_t rate = 0;
    const std::vector<double> left = wav_left_channel(dir + "/a.wav", &rate);
    ASSERT_GT(left.size(), size_t(rate) * 4);
    expect_tune_leads(left, rate, 0, "canonical FM");
}

// The whole sequence of VDP mode scenes through the runner's capture: one frame in the middle of
// each scene, reviewed by eye from these PNGs, has its golden hash over the decoded pixels.
TEST(ShowCapture, EverySceneOfTheSequenceHasItsReviewedFrame) {
    const std::string image = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(image).empty()) GTEST_SKIP() << "the cartridge is not built";
    const std::string dir = test_user_dir() + "/scenes";
    fs::create_directories(dir);
    const ChildRun run = run_gridholt({"--turbo", "--max-frames", "1400", "--capture-out", dir, "--capture-from", "3",
                                       "--capture-every", "20", "--capture-size", "320x224", image});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("[capture] frames_written=70 "), std::string::npos) << run.out;
    const struct {
        const char* scene;
        int frame;
        uint64_t hash;
    } goldens[] = {{"H32 and window", 543, 0x6C5ACB2ACD229E65ull},
                   {"per-cell scroll", 663, 0x683B4BCD608CA121ull},
                   {"per-column scroll", 783, 0x9834D11E788B6045ull},
                   {"DMA fill and copy", 903, 0xBD9FB646A7015B25ull},
                   {"sprite masks", 1023, 0xEA5A0AC56BF421C4ull},
                   {"interlace mode 2", 1143, 0x5C394DF292281F65ull},
                   {"shadow/highlight", 1263, 0xACA4D51508EA8325ull},
                   {"the show again", 1383, 0x879DBC8109A50C98ull}};
    for (const auto& g : goldens) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06d.png", (g.frame - 3) / 20);
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load((dir + name).c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr) << name;
        uint64_t hash = 0xCBF29CE484222325ull;
        for (int i = 0; i < w * h * 3; ++i) hash = (hash ^ px[i]) * 0x100000001B3ull;
        stbi_image_free(px);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 224);
        EXPECT_EQ(hash, g.hash) << g.scene << " (frame " << g.frame << ", " << name << "): 0x" << std::hex
                                << std::uppercase << hash;
    }
}

// --psg-vol-div reaches the mixer: the PSG arpeggio divided by 1 is far louder than divided by 64.
TEST(ShowCapture, PsgDivisorFromTheCommandLineReachesTheMix) {
    const std::string image = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(image).empty()) GTEST_SKIP() << "the cartridge is not built";
    double power[2] = {};
    const char* divisors[2] = {"1", "64"};
    for (int k = 0; k < 2; ++k) {
        const std::string wav = test_user_dir() + "/psg-div-" + divisors[k] + ".wav";
        const ChildRun run = run_gridholt({"--capture-to", "119", "--capture-wav", wav, "--psg-vol-div", divisors[k], image});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("[audio] PSG vol div = ") + divisors[k]), std::string::npos) << run.out;
        uint32_t rate = 0;
        const std::vector<double> left = wav_left_channel(wav, &rate);
        ASSERT_GT(rate, 0u) << "not a PCM WAV";
        ASSERT_GT(left.size(), size_t(rate));
        // The PSG arpeggio runs C5-C6; the FM melody stays at C4-A4.
        for (double hz : {523.25, 659.26, 783.99, 1046.50})
            power[k] += tone_power(left, 0, left.size(), hz, rate);
    }
    EXPECT_GT(power[0], 16 * power[1]) << "the PSG divisor changed nothing";
}

// With the FM shadow armed the sound is the canonical chip's, sample for sample, until the shadow
// has proven itself over its first window (65,536 FM samples); after that it is the shadow's, at the
// tune's pitches. Its job ran once per mixed frame on the worker, and inline gives the same sound.
TEST(ShowCapture, ArmedShadowTakesOverAfterItsFirstWindowAtTheTunesPitches) {
    const std::string image = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(image).empty()) GTEST_SKIP() << "the cartridge is not built";
    const std::string dir = test_user_dir();
    auto run = [&](const char* name, const ChildEnv& env) {
        const ChildRun r = run_gridholt({"--capture-to", "299", "--capture-wav", dir + "/" + name, image}, env);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r;
    };
    const ChildRun canon = run("canon.wav", ChildEnv{{}, {"GENESIS_AUDIO_SHADOW"}});
    const ChildRun worker = run("worker.wav", ChildEnv{{{"GENESIS_AUDIO_SHADOW", "1"}}, {"GENESIS_ENGINE_WORKERS"}});
    const ChildRun inline_run =
        run("inline.wav", ChildEnv{{{"GENESIS_AUDIO_SHADOW", "1"}, {"GENESIS_ENGINE_WORKERS", "off"}}, {}});
    EXPECT_EQ(canon.out.find("[AUDIO-SHADOW]"), std::string::npos);
    EXPECT_EQ(canon.out.find("[Engine work]"), std::string::npos);
    EXPECT_NE(worker.out.find("[DONE] 300 frames completed"), std::string::npos) << worker.out;
    if (SDL_GetCPUCount() > 1) {   // one processor: no worker, the job runs inline
        EXPECT_NE(worker.out.find("[Engine work] mode=shadow completed=300\n"), std::string::npos) << worker.out;
    }
    EXPECT_EQ(inline_run.out.find("[Engine work]"), std::string::npos) << "no worker, no job count";

    const std::string a = test_read_file(dir + "/canon.wav"), b = test_read_file(dir + "/worker.wav");
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(b == test_read_file(dir + "/inline.wav")) << "the worker changed the sound";
    size_t first = 44;
    while (first < a.size() && a[first] == b[first]) ++first;
    ASSERT_LT(first, a.size()) << "the shadow never took over";
    // 65,536 FM samples are 73.7 frames of 3,732 mixed frames of 4 bytes each.
    const size_t mixed_frame = (first - 44) / 4;
    EXPECT_GE(mixed_frame, size_t(73 * 3732)) << "the sound changed before the first window ended";
    EXPECT_LE(mixed_frame, size_t(76 * 3732));

    uint32_t rate = 0;
    const std::vector<double> left = wav_left_channel(dir + "/worker.wav", &rate);
    ASSERT_GT(rate, 0u);
    expect_tune_leads(left, rate, mixed_frame, "substituted FM");
}

// Arming: "0" or empty leaves the shadow off; the ARMED line names the DAC that GENESIS_FM_LADDER
// chooses ("off" exactly for the ladder-free one).
TEST(ShowCapture, ShadowArmsOnlyWhenAskedAndNamesItsDac) {
    const std::string image = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(image).empty()) GTEST_SKIP() << "the cartridge is not built";
    struct Case {
        const char* shadow;      // null: unset
        const char* ladder;      // null: unset
        const char* dac;         // null: not armed
    } cases[] = {
        {nullptr, "off", nullptr}, {"0", nullptr, nullptr},  {"", nullptr, nullptr},
        {"1", nullptr, "ym2612 (authentic ladder)"}, {"1", "off", "ym3438 ladder-free"},
        {"yes", "OFF", "ym2612 (authentic ladder)"}, {"1", "off ", "ym2612 (authentic ladder)"},
    };
    for (const Case& c : cases) {
        ChildEnv env;
        if (c.shadow) env.set.push_back({"GENESIS_AUDIO_SHADOW", c.shadow});
        else env.unset.push_back("GENESIS_AUDIO_SHADOW");
        if (c.ladder) env.set.push_back({"GENESIS_FM_LADDER", c.ladder});
        else env.unset.push_back("GENESIS_FM_LADDER");
        const ChildRun r = run_gridholt({"--capture-to", "1", "--capture-wav", test_user_dir() + "/a.wav", image}, env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string armed = c.dac ? std::string("[AUDIO-SHADOW] FM shadow ARMED (DAC=") + c.dac +
                                              "). Canon FM remains authoritative + oracle; substitution only after a "
                                              "proven window.\n"
                                        : std::string();
        if (c.dac) EXPECT_NE(r.out.find(armed), std::string::npos) << (c.shadow ? c.shadow : "unset") << "\n" << r.out;
        else EXPECT_EQ(r.out.find("[AUDIO-SHADOW]"), std::string::npos) << (c.shadow ? c.shadow : "unset");
    }
    // A benchmark measures one thread: the armed shadow's job runs inline there.
    const ChildRun bench = run_gridholt({"--benchmark", "60", image}, ChildEnv{{{"GENESIS_AUDIO_SHADOW", "1"}}, {}});
    ASSERT_EQ(bench.exit_code, 0) << bench.err;
    EXPECT_NE(bench.out.find("[AUDIO-SHADOW] FM shadow ARMED"), std::string::npos);
    EXPECT_EQ(bench.out.find("[Engine work]"), std::string::npos);
}

}  // namespace

namespace {

// The columns holding anything but the bar colour of the frame's top-left pixel: [first, last].
struct Extent {
    int width = 0, height = 0, first = -1, last = -1;
};

Extent picture_extent(const std::string& png) {
    Extent e;
    int n = 0;
    unsigned char* img = stbi_load(png.c_str(), &e.width, &e.height, &n, 3);
    if (!img) return e;
    for (int x = 0; x < e.width; ++x)
        for (int y = 0; y < e.height; ++y)
            if (std::memcmp(img + (size_t(y) * size_t(e.width) + size_t(x)) * 3, img, 3)) {
                if (e.first < 0) e.first = x;
                e.last = x;
                break;
            }
    stbi_image_free(img);
    return e;
}

}  // namespace

// Under a real window every PNG is the whole output with the picture letterboxed at its own aspect:
// frame 0 and the frames after it alike.
TEST(ShowCapture, EveryFrameKeepsThePicturesGeometry) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
    const std::string image = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(image).empty()) GTEST_SKIP() << "the cartridge is not built";
    const std::string dir = test_user_dir() + "/geometry";
    fs::create_directories(dir);
    const ChildRun run = run_gridholt({"--capture-out", dir, "--capture-to", "30", "--capture-size", "1280x720", image},
                                      {{{"SDL_VIDEODRIVER", "x11"}}, {"SDL_RENDER_DRIVER"}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // 320 x 224 scaled by 720 / 224 is 1029 pixels wide, centred: bars of 125 pixels each side.
    for (const char* name : {"frame_000000.png", "frame_000001.png", "frame_000030.png"}) {
        SCOPED_TRACE(name);
        const Extent e = picture_extent(dir + "/" + name);
        EXPECT_EQ(e.width, 1280);
        EXPECT_EQ(e.height, 720);
        // An early frame may be one colour: then it has no bars to compare.
        if (e.first < 0) continue;
        EXPECT_GE(e.first, 125) << "the picture reaches into the left bar";
        EXPECT_LE(e.last, 1280 - 125) << "the picture reaches into the right bar";
    }
    const Extent last = picture_extent(dir + "/frame_000030.png");
    EXPECT_GE(last.first, 0) << "frame 30 shows the picture";
    EXPECT_LE(last.first, 140) << "and it fills its own width";
    EXPECT_GE(last.last, 1280 - 140);
}
