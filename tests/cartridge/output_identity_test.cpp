// The runner's output on the bundled cartridge stays bit for bit what it was when these values were
// recorded: every frame's picture (folded per scene), the benchmark line's state and sound hashes,
// the feedback replay's per-tick hashes, the PNG captures and the WAV capture. The renderer's shortcuts are checked on and off; a speed-up
// that changes one of these values is a fault, not a speed-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/cartridge/cartridge_image.h"
#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint64_t kFnvBasis = 0xCBF29CE484222325ull;

uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// Frames as the runner numbers them in its frame hash lines; each scene's hashes folded in order.
struct SceneFold {
    const char* scene;
    uint32_t first, end;
    uint64_t fold;
};
constexpr SceneFold kScenes[] = {
    {"show", 1, 484, 0x2DF496A54689E41Bull},
    {"H32 and window", 484, 604, 0x7F9A409F7B2A3B87ull},  // frame 603: only the rows it drew
    {"scroll per cell", 604, 724, 0xF972FA7F60CA3E10ull},
    {"scroll per column", 724, 844, 0x485A7EB968DB2A27ull},
    {"DMA fill and copy", 844, 964, 0xD89C3F58CA740ABDull},
    {"sprite masking", 964, 1084, 0x1B3EA297CB50A8D6ull},
    {"interlace mode 2", 1084, 1204, 0xF90EFDE2B7AAB0A5ull},
    {"shadow/highlight", 1204, 1324, 0x07163B9C94F8F417ull},
    {"show again", 1324, 1451, 0xF1A72D7F6F478506ull},
};
constexpr uint32_t kFrames = 1450;
constexpr const char* kStateHash = "0436CE863DAA8880";
constexpr const char* kAudioStateHash = "A09BE0C1E5807E25";
constexpr uint64_t kPngFold = 0x80AB88AF0DAF1CA2ull;   // frames 0, 10, ... 1450 at 640x448, in capture order
constexpr uint64_t kWavHash = 0x9DF16D72DCC8D61Eull;
constexpr uint64_t kReplayHashLines = 0xDD3759E747F737E6ull;  // the feedback replay's "H" lines, each with its newline

// The renderer's, the routines' and the Z80 run loop's shortcuts on (the default) and off.
struct PathCase {
    const char* name;
    ChildEnv env;
};
std::vector<PathCase> path_cases() {
    return {{"fast paths", {}}, {"reference paths", {{{"GENESIS_VIDEO_REFERENCE", "1"}, {"GENESIS_M68K_REFERENCE", "1"}, {"GENESIS_Z80_REFERENCE", "1"}}, {}}}};
}

ChildEnv with_user_dir(ChildEnv env, std::string* dir = nullptr) {
    const std::string d = test_make_temp_dir("identity-user");
    if (dir) *dir = d;
    env.set.emplace_back("GENESIS_USER_DIR", d);
    return env;
}

// The replay hash lines of the run's feedback replay folded in order; their count in *lines.
uint64_t replay_hash_fold(const std::string& user_dir, size_t* lines) {
    uint64_t fold = kFnvBasis;
    *lines = 0;
    for (const auto& e : std::filesystem::directory_iterator(user_dir + "/logs")) {
        if (e.path().extension() != ".replay") continue;
        const std::string text = test_read_file(e.path().string());
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            if (text.compare(at, 2, "H ") == 0) {
                fold = fnv(fold, text.data() + at, end - at);
                ++*lines;
            }
            at = end;
        }
    }
    return fold;
}

std::string json_field(const std::string& out, const char* key) {
    const std::string k = std::string("\"") + key + "\":\"";
    const size_t at = out.find(k);
    if (at == std::string::npos) return "";
    const size_t end = out.find('"', at + k.size());
    return out.substr(at + k.size(), end - at - k.size());
}

uint64_t file_hash(uint64_t h, const std::string& path) {
    const std::string bytes = test_read_file(path);
    return fnv(h, bytes.data(), bytes.size());
}

TEST(CartridgeOutputIdentity, EveryFrameAndTheStateAndReplayHashesOverEveryScene) {
    for (const PathCase& c : path_cases()) {
        SCOPED_TRACE(c.name);
        std::string user_dir;
        const ChildRun r = run_gridholt({"--no-launcher", "--benchmark", std::to_string(kFrames), "--hash-frames", "1",
                                         cartridge_image_path()},
                                        with_user_dir(c.env, &user_dir));
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::map<uint32_t, uint64_t> hashes;
        for (size_t at = r.out.find("[FBHASH]"); at != std::string::npos; at = r.out.find("[FBHASH]", at + 1)) {
            unsigned frame = 0;
            int w = 0, h = 0;
            unsigned long long v = 0;
            ASSERT_EQ(std::sscanf(r.out.c_str() + at, "[FBHASH] frame=%u w=%d h=%d hash=0x%llX", &frame, &w, &h, &v), 4);
            hashes[frame] = v;
        }
        ASSERT_EQ(hashes.size(), size_t{kFrames});
        for (const SceneFold& s : kScenes) {
            uint64_t fold = kFnvBasis;
            for (uint32_t f = s.first; f < s.end; ++f) fold = fnv(fold, &hashes[f], 8);
            EXPECT_EQ(fold, s.fold) << s.scene << std::hex << ": 0x" << fold;
        }
        EXPECT_EQ(json_field(r.out, "state_fnv1a64"), kStateHash);
        EXPECT_EQ(json_field(r.out, "audio_state_fnv1a64"), kAudioStateHash);
        // A replay recorded before must play back: every tick's hashes unchanged.
        size_t lines = 0;
        const uint64_t replay = replay_hash_fold(user_dir, &lines);
        EXPECT_EQ(lines, size_t{kFrames});
        EXPECT_EQ(replay, kReplayHashLines) << std::hex << "0x" << replay;
    }
}

TEST(CartridgeOutputIdentity, PngAndWavCapturesOverEveryScene) {
    for (const PathCase& c : path_cases()) {
        SCOPED_TRACE(c.name);
        const std::string dir = test_make_temp_dir("identity-capture");
        const std::string wav = dir + "/run.wav";
        const ChildRun r = run_gridholt({"--no-launcher", "--capture-out", dir + "/png", "--capture-to",
                                         std::to_string(kFrames), "--capture-every", "10", "--capture-size", "640x448",
                                         "--capture-wav", wav,
                                         cartridge_image_path()},
                                        with_user_dir(c.env));
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::vector<std::string> pngs;
        for (const auto& e : std::filesystem::directory_iterator(dir + "/png")) pngs.push_back(e.path().string());
        std::sort(pngs.begin(), pngs.end());
        ASSERT_EQ(pngs.size(), size_t{kFrames / 10 + 1});
        uint64_t fold = kFnvBasis;
        for (const std::string& p : pngs) fold = file_hash(fold, p);
        EXPECT_EQ(fold, kPngFold) << std::hex << "0x" << fold;
        const uint64_t w = file_hash(kFnvBasis, wav);
        EXPECT_EQ(w, kWavHash) << std::hex << "0x" << w;
    }
}

}  // namespace
