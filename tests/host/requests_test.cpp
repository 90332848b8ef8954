// Every request of a run is served or refused, seen from outside: the built runner on the bundled
// cartridge as a child process. A script's commands are served in its order, each writing its own
// file; both WAV writers keep their whole span; an output that cannot be written says why and ends
// the run with 2.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "persist/runner_state_file.h"
#include "tests/host/cartridge_run.h"
#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace {

// Puts a 32-bit number together from four bytes, lowest first, whatever the host's byte order. The
// cast to uint8_t comes first because char may be signed, and a byte from 0x80 up would otherwise
// fill the higher bits with ones. The bytes 50 3A 00 00 give 14,928. The string must hold at least
// at + 4 bytes.
uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

// Cuts the RAM block out of a state file's bytes. A file too short for it gives an empty string,
// where substr could throw or return a part. Two such results compare equal, so a caller has to
// make sure of the size of at least one side.
std::string ram_of(const std::string& state) {
    return state.size() > kStateOffRam + kRamSize ? state.substr(kStateOffRam, kRamSize) : std::string();
}

class Requests : public CartridgeRun {
protected:
    Requests()
        : CartridgeRun("requests", {"GENESIS_YIELD_LOG", "ZODEZUVUVODUZ_REWIND", "GENESIS_INTERNAL_SCALE",
                                    "GENESIS_HD_TIMINGS", "GENESIS_HD_CAPTURE", "GENESIS_HD_VERIFY_AT",
                                    "GENESIS_SCREENSHOT_AT_EXIT"}) {}
    // Writes the text as a script into the test's data folder and plays it. No frame limit is
    // passed, so the text has to end with EXIT. Using a name again overwrites the earlier script.
    ChildRun script(const std::string& name, const std::string& text) {
        const std::string path = data + "/" + name + ".script";
        EXPECT_TRUE(test_write_file(path, text));
        return run_gridholt({"--input-script", path, cart}, env);
    }
};

// Script frames with several commands (kinds x order): each command writes its own file, in the
// script's order, or the run ends with 2 and the failed one's line names it.
TEST_F(Requests, EveryScriptCommandOfAFrameIsServedInOrder) {
    const std::string d = data + "/";
    // A FIFO exists and has a name but is not a regular file, and the data folder serves as the
    // other target that cannot be written.
    const std::string fifo = d + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The state the loads take: the game at frame 5.
    const std::string p = d + "p.state";
    ASSERT_EQ(script("p", "WAIT 5\nSAVE_STATE " + p + "\nEXIT 0\n").exit_code, 0);
    const std::string saved = test_read_file(p);
    // The RAM comparisons below rely on this state being complete.
    ASSERT_GT(saved.size(), kStateFixedBytes);

    enum Check { kSame, kLoadedMoment, kBeforeLoad, kWrittenBetween };
    struct Case {
        const char* tag;
        std::string frame;                   // the commands of frame 30
        std::vector<std::string> files;      // written, in the script's order
        Check check;                         // between the first two files
        int exit_code;
        std::string said;                    // a line of stderr
    } cases[] = {
        {"two saves", "SAVE_STATE x.state\nSAVE_STATE y.state\n", {"x.state", "y.state"}, kSame, 0, ""},
        {"two screenshots", "SCREENSHOT a.png\nSCREENSHOT b.png\n", {"a.png", "b.png"}, kSame, 0, ""},
        {"dumps twice", "DUMP_RAM r1.bin\nDUMP_VRAM v1.bin\nDUMP_RAM r2.bin\nDUMP_VRAM v2.bin\n",
         {"r1.bin", "r2.bin", "v1.bin", "v2.bin"}, kSame, 0, ""},
        {"load then save", "LOAD_STATE " + p + "\nSAVE_STATE q.state\n", {"q.state"}, kLoadedMoment, 0, ""},
        {"save then load", "SAVE_STATE q.state\nLOAD_STATE " + p + "\n", {"q.state"}, kBeforeLoad, 0, ""},
        {"dump, write, dump", "DUMP_RAM r1.bin\nWRITE_RAM8 FFFFF0 A5\nDUMP_RAM r2.bin\n", {"r1.bin", "r2.bin"},
         kWrittenBetween, 0, ""},
        {"first of two saves fails", "SAVE_STATE " + data + "\nSAVE_STATE y.state\n", {"y.state"}, kSame, 2,
         "[SAVE] " + data + " is a directory\n"},
        {"screenshot fails, dump goes on", "SCREENSHOT " + fifo + "\nDUMP_RAM r1.bin\n", {"r1.bin"}, kSame, 2,
         "[SCREENSHOT] " + fifo + " is not a regular file\n"},
        {"second of two dumps fails", "DUMP_VRAM v1.bin\nDUMP_VRAM " + data + "\n", {"v1.bin"}, kSame, 2,
         "[VRAMDUMP] " + data + " is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Files of an earlier case are removed, so whatever is read back below was written by this
        // one. The scripts name their files without a folder, and they are looked up in the data
        // folder.
        for (const char* f : {"x.state", "y.state", "a.png", "b.png", "r1.bin", "r2.bin", "v1.bin", "v2.bin", "q.state"})
            std::remove((d + f).c_str());
        // The commands share frame 30 and EXIT follows at frame 33. That line is expected in the
        // failing cases too: a refused output sets the exit code to 2 but does not stop the
        // script.
        const ChildRun r = script("case", "WAIT 30\n" + c.frame + "WAIT 2\nEXIT 0\n");
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        if (!c.said.empty()) {
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        }
        EXPECT_NE(r.out.find("[input_script] EXIT 0 at frame 33\n"), std::string::npos) << "the script went on";
        std::vector<std::string> got;
        for (const std::string& f : c.files) {
            got.push_back(test_read_file(d + f));
            EXPECT_FALSE(got.back().empty()) << f << " was not written\n" << r.out << r.err;
        }
        // Only the first two entries of files are compared. The case that dumps twice therefore
        // lists its two RAM dumps first, and its VRAM dumps only have to be there.
        switch (c.check) {
        case kSame:
            // The failing cases leave a single file, so there is nothing to compare it with.
            if (got.size() >= 2) {
                EXPECT_TRUE(got[0] == got[1]) << "two requests of one moment differ";
            }
            break;
        // Just the RAM is compared, not the whole file. The loaded state is from frame 5 and the
        // save is made in frame 30, so equal RAM means that the load took effect before the save.
        case kLoadedMoment: EXPECT_TRUE(ram_of(got[0]) == ram_of(saved)) << "the save is not the loaded moment"; break;
        case kBeforeLoad: EXPECT_FALSE(ram_of(got[0]) == ram_of(saved)) << "the save came after the load"; break;
        case kWrittenBetween:
            // A fatal check, because the index 0xFFF0 below needs the full 64 KB. Work RAM begins
            // at 0xFF0000, so the written address 0xFFFFF0 is offset 0xFFF0 in the dump.
            ASSERT_EQ(got[1].size(), 65536u);
            EXPECT_EQ(uint8_t(got[1][0xFFF0]), 0xA5);
            EXPECT_NE(uint8_t(got[0][0xFFF0]), 0xA5) << "the first dump came after the write";
            break;
        }
    }
}

// A state whose 68000 registers no running game has (its checksum sealed again) is refused with
// its line before anything is applied: a script's load leaves the game going, a start from it is exit 2.
TEST_F(Requests, AStateWithImpossibleCpuRegistersIsRefused) {
    const std::string good = data + "/good.state";
    ASSERT_EQ(script("save", "WAIT 5\nSAVE_STATE " + good + "\nEXIT 0\n").exit_code, 0);
    const std::string bytes = test_read_file(good);
    ASSERT_GT(bytes.size(), kStateFixedBytes);
    const std::string said = " holds 68000 registers no running game has (PC or stack pointer odd or outside the game "
                             "and RAM)\n";
    // Each value breaks one rule and keeps the other: 0x00345678 is even but too high, 0x00FFFDF3
    // lies in RAM but is odd. The stack pointer is the last of the eight address registers, a[7],
    // hence 7 * 4 = 28 bytes into the array.
    const struct {
        const char* tag;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"PC past the image", kStateOffCpuPc, 0x00345678},
        {"odd PC", kStateOffCpuPc, 0x00000201},
        {"SP in the image", kStateOffCpu + offsetof(M68kState, a) + 28, 0x00001000},
        {"odd SP", kStateOffCpu + offsetof(M68kState, a) + 28, 0x00FFFDF3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Every case starts from the intact bytes, so an earlier change does not add to the next
        // one.
        std::string b = bytes;
        std::memcpy(&b[c.at], &c.value, 4);
        // The checksum is taken after the change, over everything from the CPU block to the end.
        // With the old one the file could be refused for its checksum, and the register check
        // would not be reached.
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(b.data() + kStateOffCpu), static_cast<uInt>(b.size() - kStateOffCpu)));
        std::memcpy(&b[kStateOffCrc], &crc, 4);
        const std::string bad = data + "/bad.state";
        ASSERT_TRUE(test_write_file(bad, b));
        // The script waits 20 frames after the refused load and then saves, so the saved file
        // shows that the game was still running. The exit code is 2 although the script asks for
        // 0.
        ChildRun r = script("load", "WAIT 5\nLOAD_STATE " + bad + "\nWAIT 20\nSAVE_STATE after.state\nEXIT 0\n");
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_NE(r.err.find("[LOAD] " + bad + said), std::string::npos) << r.err;
        EXPECT_EQ((r.out + r.err).find("CRASH REPORT"), std::string::npos) << "the game went on\n" << r.out << r.err;
        EXPECT_NE(r.err.find("[SAVE] saved " + data + "/after.state\n"), std::string::npos) << r.err;
        r = run_gridholt({"--max-frames", "5", "--load-state", bad, cart}, env);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        // The line end is cut off the shared text, so this check does not depend on what follows
        // it in the message.
        EXPECT_NE(r.err.find("[capture] --load-state refused, the run does not start: " + bad + said.substr(0, said.size() - 1)),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("[DONE]"), std::string::npos);
    }
}

// Beside a capture window, the whole run's WAV holds every frame; the window's holds its own.
TEST_F(Requests, BothWavWritersKeepTheirWholeSpan) {
    const std::string whole = data + "/alone.wav", w = data + "/w.wav", c = data + "/c.wav";
    // A run without a capture window gives the length that the whole run's WAV must also have
    // beside one.
    ChildRun r = run_gridholt({"--max-frames", "30", "--turbo", "--wav", whole, cart}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Offset 40 holds the size of the data chunk in the usual 44-byte WAV header, which is also
    // why 44 is taken off the file sizes below.
    const uint32_t run_bytes = le32(test_read_file(whole), 40);
    ASSERT_GT(run_bytes, 0u);
    // Both ends of the window are included, so 10 to 15 means six frames. This run goes without
    // turbo, and the WAV must come out at the same length all the same.
    r = run_gridholt({"--wav", w, "--capture-wav", c, "--capture-from", "10", "--capture-to", "15", "--max-frames",
                      "30", cart},
                     env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string wb = test_read_file(w), cb = test_read_file(c);
    EXPECT_EQ(le32(wb, 40), run_bytes) << "the whole run's WAV lost frames";
    EXPECT_EQ(le32(wb, 40), wb.size() - 44);
    // Six frames of 3,732 stereo samples.
    EXPECT_EQ(le32(cb, 40), 6u * 3732 * 4);
    EXPECT_EQ(le32(cb, 40), cb.size() - 44);
    // Frames count from 0, so ten whole frames precede the window: it starts at byte 44 + 10 *
    // 3,732 * 4 = 149,324 of the long file. The lengths could agree even if the window were off by
    // a frame; the contents could not.
    EXPECT_TRUE(wb.compare(44 + 10 * 3732 * 4, 6 * 3732 * 4, cb, 44, std::string::npos) == 0)
        << "the window is another span of the same mix";
}

// Option sets that can capture nothing are refused before the run, with exit 2; the last frame of
// the run is still a window.
TEST_F(Requests, ACaptureThatCanTakeNothingIsRefusedBeforeTheRun) {
    const std::string c = data + "/c.wav";
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string said;
    } cases[] = {
        {{"--capture-from", "5", "--max-frames", "3"}, 2,
         "--capture-from 5 is past the run's last frame 2: no frame would be captured\n"},
        {{"--capture-from", "30", "--max-frames", "30"}, 2,
         "--capture-from 30 is past the run's last frame 29: no frame would be captured\n"},
        {{"--capture-from", "9", "--exit-at-frame", "8", "--max-frames", "40"}, 2,
         "--capture-from 9 is past the run's last frame 7: no frame would be captured\n"},
        {{"--capture-from", "29", "--max-frames", "30"}, 0, ""},
    };
    for (const Case& k : cases) {
        // Without this, the file of an earlier case could pass for one written by a refused run.
        std::remove(c.c_str());
        std::vector<std::string> args = k.args;
        args.insert(args.end(), {"--capture-wav", c, cart});
        const ChildRun r = run_gridholt(args, env);
        EXPECT_EQ(r.exit_code, k.exit_code) << k.args[1] << "\n" << r.err;
        if (k.exit_code) {
            EXPECT_NE(r.err.find(k.said), std::string::npos) << r.err;
            EXPECT_EQ(r.out.find("[DONE]"), std::string::npos) << "refused before the run";
            EXPECT_TRUE(test_read_file(c).empty());
        } else {
            // The window opens on frame 29, the last of 30, and holds exactly that one: 3,732 * 4
            // = 14,928 bytes.
            EXPECT_EQ(le32(test_read_file(c), 40), 3732u * 4) << r.err;
        }
    }
}

// Each requested output x a folder or a FIFO in its place: the output rule's line, and exit 2,
// at a frame limit and at a script's exit.
TEST_F(Requests, OutputsThatCannotBeWrittenSayWhyAndEndWithTwo) {
    // The two HD outputs run on the x11 video driver, so without a display their eight
    // combinations are left out and the other sixteen still run.
    const bool display = std::getenv("DISPLAY") != nullptr;
    enum Output { kHdCapture, kHdTimings, kReplay, kWav, kCaptureWav, kExitShot };
    const struct {
        const char* tag;
        Output output;
        const char* prefix;          // before the output rule's line
    } outputs[] = {
        {"HD capture", kHdCapture, "[HD_VERIFY] "},   {"HD timings", kHdTimings, "[HD_GPU] "},
        {"replay", kReplay, ": replay file write failed: "}, {"--wav", kWav, "--wav: "},
        {"--capture-wav", kCaptureWav, "--capture-wav: "}, {"screenshot at exit", kExitShot, "[SCREENSHOT] "},
    };
    int n = 0;
    for (const auto& o : outputs) {
        for (const bool fifo : {false, true}) {
            for (const bool script_exit : {false, true}) {
                SCOPED_TRACE(std::string(o.tag) + (fifo ? " FIFO" : " folder") + (script_exit ? " EXIT" : " frames"));
                if ((o.output == kHdCapture || o.output == kHdTimings) && !display) continue;
                // Every combination gets its own numbered folder, so the obstacle placed in one
                // cannot get in the way of another.
                const std::string dir = data + "/o" + std::to_string(n++);
                ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
                std::string target = dir + "/out";
                // The replay has no option that names its file. The obstacle therefore goes where
                // the runner looks for it, in logs under the user folder.
                if (o.output == kReplay) {
                    ASSERT_EQ(mkdir((dir + "/logs").c_str(), 0700), 0);
                    target = dir + "/logs/KTB-feedback.replay";
                }
                ASSERT_EQ(fifo ? mkfifo(target.c_str(), 0600) : mkdir(target.c_str(), 0700), 0);
                ChildEnv e = env;
                // The first variable in the list is pointed at this combination's folder. The
                // replay case depends on it being the one that names the user folder, so the order
                // of that list matters here.
                e.set[0].second = dir;
                std::vector<std::string> args;
                switch (o.output) {
                case kHdCapture:
                case kHdTimings:
                    e.set.push_back({"SDL_VIDEODRIVER", "x11"});
                    e.set.push_back({"GENESIS_INTERNAL_SCALE", "2"});
                    e.unset.push_back("SDL_RENDER_DRIVER");  // the HD renderer draws with OpenGL
                    if (o.output == kHdCapture) {
                        e.set.push_back({"GENESIS_HD_CAPTURE", target});
                        // Frame 3 comes well before either way of ending the run, so the capture
                        // falls due.
                        e.set.push_back({"GENESIS_HD_VERIFY_AT", "3"});
                    } else {
                        e.set.push_back({"GENESIS_HD_TIMINGS", target});
                    }
                    break;
                case kWav: args = {"--wav", target}; break;
                case kCaptureWav: args = {"--capture-wav", target}; break;
                case kExitShot: e.set.push_back({"GENESIS_SCREENSHOT_AT_EXIT", target}); break;
                case kReplay: break;
                }
                if (script_exit) {
                    const std::string s = dir + "/exit.script";
                    ASSERT_TRUE(test_write_file(s, "WAIT 12\nEXIT 0\n"));
                    args.insert(args.end(), {"--input-script", s, "--turbo"});
                    // The limit of 20 lies behind the script's end, so it is still EXIT that stops
                    // the run.
                    if (o.output == kCaptureWav) args.insert(args.end(), {"--max-frames", "20"});
                } else {
                    args.insert(args.end(), {"--max-frames", "12", "--turbo"});
                }
                args.push_back(cart);
                const ChildRun r = run_gridholt(args, e);
                EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
                const std::string why = target + (fifo ? " is not a regular file\n" : " is a directory\n");
                // The replay's message puts the path first, then its prefix and the reason, so the
                // path appears twice; the other outputs start with their prefix.
                const std::string line = o.output == kReplay ? target + o.prefix + why : o.prefix + why;
                EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
                struct stat st{};
                // lstat looks at the entry itself and would not follow a link put in its place.
                // The folder or FIFO must still be there: a refused output neither deletes nor
                // replaces what it found.
                ASSERT_EQ(lstat(target.c_str(), &st), 0) << "what stood there is kept";
                EXPECT_EQ(fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true);
            }
        }
    }
}

}  // namespace
