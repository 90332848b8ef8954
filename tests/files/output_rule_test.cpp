// The output rule over every kind of output: what stands at the path (a file, a link to one, a
// dangling link, a character device, a FIFO, a folder) decides whether the output replaces it, is
// written through it, or is refused with its line, and a refused output fails what asked for it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "sound/wav_capture.h"
#include "tests/host/host_child.h"
#include "tests/files/file_rule_fixture.h"
#include "tests/support/test_support.h"
#include "video/png_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr FileKind kTargets[] = {FileKind::Regular, FileKind::LinkToFile, FileKind::DanglingLink,
                                 FileKind::Device,  FileKind::Fifo,       FileKind::Folder};

bool refused(FileKind kind) { return kind == FileKind::Fifo || kind == FileKind::Folder; }

// The file system after an output to path: the file written (or the link's file), the device and
// the refused node as they were, and no temporary anywhere.
void expect_after(FileKind kind, const std::string& path, bool appended = false) {
    SCOPED_TRACE(path);
    struct stat st{};
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << "the path is still there";
    const std::string real = path + ".real";
    switch (kind) {
    case FileKind::Regular:
    case FileKind::LinkToFile:
    case FileKind::DanglingLink: {
        const bool link = kind != FileKind::Regular;
        EXPECT_EQ(S_ISLNK(st.st_mode), link) << "a link stays a link";
        const std::string written = test_read_file(link ? real : path);
        EXPECT_TRUE(fs::is_regular_file(link ? real : path));
        if (appended && kind != FileKind::DanglingLink) {
            EXPECT_EQ(written.rfind("old", 0), 0u) << "an append keeps what was there";
            EXPECT_GT(written.size(), 3u);
        } else {
            EXPECT_FALSE(written.empty());
            EXPECT_NE(written, "old");
        }
        break;
    }
    case FileKind::Device: EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is written in place, not replaced"; break;
    case FileKind::Fifo: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
    case FileKind::Folder:
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_TRUE(fs::is_empty(path));
        break;
    default: break;
    }
    EXPECT_EQ(temporaries_left(fs::path(path).parent_path().string()), 0);
}

bool log_stream(const std::string& path, int append) {
    std::FILE* f = vantor_output_open(path.c_str(), append);
    if (!f) return false;
    std::fputs("new line\n", f);
    return vantor_output_close(f, path.c_str()) == 1;
}

}  // namespace

// Outputs written inside the process: every writer of the program reaches the disk through one of them.
TEST(OutputRule, StoresAndStreamsInTheProcess) {
    const uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    struct Output {
        const char* name;
        std::function<bool(const std::string&)> write;
        bool appends;
    } outputs[] = {
        {"atomic store (dumps, states, slots, settings, evidence, reports)",
         [](const std::string& p) { return vantor_atomic_file_store(p.c_str(), "new bytes", 9) == 1; }, false},
        {"WAV capture", [](const std::string& p) {
             if (audio_wav_start(kWavRun, p.c_str()) != 0) return false;
             audio_wav_stop(kWavRun);
             return true;
         }, false},
        {"PNG (screenshots, frame captures, HD capture)",
         [&](const std::string& p) { return vp_png_write_argb(p.c_str(), pixels, 2, 2, 2) == 0; }, false},
        {"log stream (frame log, traces, replay stream)", [](const std::string& p) { return log_stream(p, 0); }, false},
        {"appended log (crash log)", [](const std::string& p) { return log_stream(p, 1); }, true},
    };
    const std::string dir = test_make_temp_dir("outputs");
    int n = 0;
    for (const Output& o : outputs) {
        for (FileKind kind : kTargets) {
            SCOPED_TRACE(std::string(o.name) + " over a " + file_kind_name(kind));
            const std::string case_dir = dir + "/" + std::to_string(++n);
            fs::create_directories(case_dir);
            const std::string path = case_dir + "/out";
            if (!make_file_kind(kind, path, false)) {
                ASSERT_EQ(kind, FileKind::Device) << "only a device node needs root";
                continue;
            }
            const Watchdog watchdog(std::string(o.name) + " over a " + file_kind_name(kind), 1.0);
            const bool ok = o.write(path);
            EXPECT_EQ(ok, !refused(kind));
            if (refused(kind)) {
                EXPECT_EQ(std::string(vantor_atomic_file_why()), refusal_line(kind, path));
            }
            expect_after(kind, path, o.appends);
        }
    }
}

// Outputs asked for by a script and by options, through the built runner: a refused one names the path
// and what stands there, and the run ends with a failing status.
TEST(OutputRule, ScriptAndOptionOutputsOfTheRunner) {
    const std::string cart = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string dir = test_make_temp_dir("run-outputs");
    int n = 0;
    for (FileKind kind : kTargets) {
        SCOPED_TRACE(file_kind_name(kind));
        const std::string case_dir = dir + "/" + std::to_string(++n);
        const std::string data = case_dir + "/data", frames = case_dir + "/frames";
        fs::create_directories(data);
        fs::create_directories(frames);
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", data}};
        if (!make_file_kind(kind, case_dir + "/probe", false)) {
            ASSERT_EQ(kind, FileKind::Device) << "only a device node needs root";
            continue;
        }

        // The script's four outputs, each over its own node of this kind.
        const std::string tags[] = {"RAMDUMP", "VRAMDUMP", "SCREENSHOT", "SAVE"};
        const std::string commands[] = {"DUMP_RAM", "DUMP_VRAM", "SCREENSHOT", "SAVE_STATE"};
        std::string script = "WAIT 3\n";
        std::vector<std::string> paths;
        for (int i = 0; i < 4; ++i) {
            paths.push_back(case_dir + "/" + commands[i]);
            ASSERT_TRUE(make_file_kind(kind, paths.back(), false));
            script += commands[i] + " " + paths.back() + "\n";
        }
        ASSERT_TRUE(test_write_file(case_dir + "/run.script", script + "WAIT 2\n"));
        ChildRun r = run_gridholt({"--input-script", case_dir + "/run.script", "--max-frames", "8", cart}, env);
        EXPECT_EQ(r.exit_code == 0, !refused(kind)) << r.err;
        for (int i = 0; i < 4; ++i) {
            if (refused(kind)) {
                EXPECT_NE(r.err.find("[" + tags[i] + "] " + refusal_line(kind, paths[i]) + "\n"), std::string::npos)
                    << r.err;
            }
            expect_after(kind, paths[i]);
        }

        // Frame captures: the first frame's file is the node.
        const std::string frame = frames + "/frame_000000.png";
        ASSERT_TRUE(make_file_kind(kind, frame, false));
        r = run_gridholt({"--capture-out", frames, "--capture-to", "1", "--max-frames", "3", cart}, env);
        EXPECT_EQ(r.exit_code == 0, !refused(kind)) << r.err;
        if (refused(kind)) {
            EXPECT_NE(r.err.find("[capture] " + refusal_line(kind, frame) + "\n"), std::string::npos) << r.err;
        }
        expect_after(kind, frame);

        // The sound recording, refused at the command line before anything opens.
        const std::string wav = case_dir + "/sound.wav";
        ASSERT_TRUE(make_file_kind(kind, wav, false));
        r = run_gridholt({"--wav", wav, "--max-frames", "3", cart}, env);
        EXPECT_EQ(r.exit_code, refused(kind) ? 2 : 0) << r.err;
        if (refused(kind)) {
            EXPECT_NE(r.err.find("--wav: " + refusal_line(kind, wav) + "\n"), std::string::npos) << r.err;
        }
        expect_after(kind, wav);
    }
}
