// The runner over the bundled cartridge as a child: 300 captured frames in which the scene moves,
// and a WAV capture of the same frames whose tones are the tune's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/host/host_child.h"
#include "tests/show/tone_power.h"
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

    // Over 8-frame blocks the strongest of these is always one of the tune's notes (FM melody
    // C4-C5, PSG arpeggio C5-C6), and each of the melody's seven notes leads somewhere.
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
    for (size_t at = 0; at + block <= left.size(); at += block) {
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
        else EXPECT_EQ(leads[k], 0) << "off-tune " << cands[k].name << " leads";
    }
    EXPECT_GE(tune_notes_leading, 7) << "every note of the FM melody";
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

}  // namespace
