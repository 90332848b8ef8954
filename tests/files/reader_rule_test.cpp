// Every reader of a file from outside or from the data folder goes through the checked opener: a FIFO,
// a device, a folder, a file over the reader's bound and a missing file each get their line at once,
// and the reader goes on without it (nothing waited on, nothing replaced).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "diagnostics/crash_report.h"
#include "host/runtime_setup.h"
#include "launcher/binding/bind_files.h"
#include "launcher/netplay/moderation.h"
#include "mods/regular_file.h"
#include "settings/app_config.h"
#include "tests/host/host_child.h"
#include "tests/files/file_rule_fixture.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr FileKind kKinds[] = {FileKind::Fifo, FileKind::Device, FileKind::Folder, FileKind::Oversized,
                               FileKind::Missing};

// The opener's line for what stands at path, with the reader's bound for an oversized file.
std::string opener_line(FileKind kind, const std::string& path, uint64_t bound) {
    switch (kind) {
    case FileKind::Fifo:
    case FileKind::Device: return path + " is not a regular file";
    case FileKind::Folder: return path + " is a directory";
    case FileKind::Oversized: return path + " is larger than " + std::to_string(bound) + " bytes";
    default: return "cannot open " + path + ": No such file or directory";
    }
}

// What stood there stands there still.
void expect_untouched(FileKind kind, const std::string& path) {
    struct stat st{};
    if (kind == FileKind::Missing) return;
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << path;
    switch (kind) {
    case FileKind::Fifo: EXPECT_TRUE(S_ISFIFO(st.st_mode)) << path; break;
    case FileKind::Device: EXPECT_TRUE(S_ISLNK(st.st_mode)) << path; break;
    case FileKind::Folder: EXPECT_TRUE(S_ISDIR(st.st_mode)) << path; break;
    default: EXPECT_EQ(st.st_size, off_t{1} << 30) << path; break;
    }
}

}  // namespace

// Readers inside the process: status and line for each kind, each within a second.
TEST(ReaderRule, ReadersInTheProcess) {
    struct Reader {
        const char* name;
        const char* file;
        uint64_t bound;
        // Reads path; true when the reader took the file. Its stderr is compared with `line`.
        std::function<bool(const std::string&)> read;
        // The line for a refusal (the opener's line in why), "" for a reader that says nothing.
        std::function<std::string(const std::string& why)> line;
        bool takes_missing;  // a missing file is taken as empty (and may be written later)
    } readers[] = {
        {"debug.ini", "debug.ini", 1u << 20,
         [](const std::string& p) {
             DebugIni d{};
             return debug_ini_read(p.c_str(), &d) == 1;
         },
         [](const std::string& why) { return "[debug.ini] " + why + "; not read\n"; }, false},
        {"symbol listing beside the ROM", "annotations_from_disasm.csv", 64u << 20,
         [](const std::string& p) {
             crash_report_load_symbols((fs::path(p).parent_path() / "game.bin").c_str());
             return s_symbol_count > 0;
         },
         [](const std::string& why) { return "[crash_report] " + why + "; no symbols loaded\n"; }, false},
        {"binding store", "keybinds.ini", 4u << 20,
         [](const std::string& p) {
             std::string text;
             const int r = ini_read_whole(p.c_str(), &text);
             if (r < 0) bind_report_unreadable(p.c_str());
             return r > 0;
         },
         [](const std::string& why) { return "[Keybinds] " + why + "; bindings not saved\n"; }, false},
        {"moderation.ini", "moderation.ini", 1u << 20,
         [](const std::string& p) {
             vantor_moderation_load(p.c_str());
             // A change made now is kept for the run only: nothing is saved over what stands there.
             vantor_moderation_set("acct-1", "Someone", 2);
             return !g_moderation_read_only;
         },
         [](const std::string& why) {
             return "[netplay] moderation.ini not read (" + why + "); the list is read-only until the launcher restarts\n";
         },
         true},
        {"settings.ini", "settings.ini", 16u << 20,
         [](const std::string& p) {
             AppConfig c;
             InputMap in;
             return app_config_read(p.c_str(), &c, &in) > 0;
         },
         [](const std::string&) { return std::string(); }, false},
        {"mod files", "manifest.toml", 1u << 20,
         [](const std::string& p) {
             std::string text;
             return VantorMod::read_regular_file(p, 1u << 20, text);
         },
         [](const std::string&) { return std::string(); }, false},
    };
    const std::string dir = test_make_temp_dir("readers");
    int n = 0;
    for (const Reader& r : readers) {
        for (FileKind kind : kKinds) {
            const std::string what = std::string(r.name) + " over a " + file_kind_name(kind);
            SCOPED_TRACE(what);
            const std::string case_dir = dir + "/" + std::to_string(++n);
            fs::create_directories(case_dir);
            const std::string path = case_dir + "/" + r.file;
            ASSERT_TRUE(make_file_kind(kind, path, true));
            testing::internal::CaptureStderr();
            bool took;
            {
                const Watchdog watchdog(what, 1.0);
                took = r.read(path);
            }
            const std::string err = testing::internal::GetCapturedStderr();
            const bool missing = kind == FileKind::Missing;
            EXPECT_EQ(took, missing && r.takes_missing);
            EXPECT_EQ(err, missing ? std::string() : r.line(opener_line(kind, path, r.bound)));
            expect_untouched(kind, path);
            if (missing && !r.takes_missing) {
                EXPECT_FALSE(fs::exists(path)) << "nothing written where nothing was";
            }
        }
    }
}

// The runner's start-up readers of the data folder (battery RAM, evidence, debug.ini): a node of each
// kind at all three paths leaves a 5-frame run ending normally, each with its line.
TEST(ReaderRule, DataFolderReadersOfTheRunner) {
    const std::string cart = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string dir = test_make_temp_dir("run-readers");
    int n = 0;
    for (FileKind kind : kKinds) {
        SCOPED_TRACE(file_kind_name(kind));
        const std::string data = dir + "/" + std::to_string(++n);
        fs::create_directories(data);
        const std::string srm = data + "/gridholt.srm", evidence = data + "/dispatch_misses.toml",
                          debug = data + "/debug.ini";
        for (const std::string& p : {srm, evidence, debug}) ASSERT_TRUE(make_file_kind(kind, p, true));
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", data}};
        ChildRun r;
        {
            const Watchdog watchdog(std::string("a run over a ") + file_kind_name(kind), 30.0);
            r = run_gridholt({"--max-frames", "5", cart}, env);
        }
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // A save file that was not loaded is kept aside, never written over, and a fresh one is stored.
        if (kind != FileKind::Missing) {
            EXPECT_NE(r.err.find("[SRAM] kept the save file that was not loaded as " + srm + ".unloaded\n"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(fs::file_size(srm), 16384u);
        }
        switch (kind) {
        case FileKind::Oversized:
            EXPECT_NE(r.err.find("[SRAM] IGNORING " + srm + " - file 1073741824 B != cart SRAM"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("[evidence] dispatch_misses.toml: larger than 16 MiB; moved it to "
                                 "dispatch_misses.prev.toml as damaged\n"),
                      std::string::npos)
                << r.err;
            EXPECT_NE(r.err.find("[debug.ini] " + opener_line(kind, debug, 1u << 20) + "; not read\n"), std::string::npos)
                << r.err;
            expect_untouched(kind, srm + ".unloaded");
            expect_untouched(kind, data + "/dispatch_misses.prev.toml");
            break;
        case FileKind::Missing:
            EXPECT_NE(r.err.find("[SRAM] no save file yet (" + srm + ") - starting fresh\n"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("[debug.ini]"), std::string::npos) << r.err;
            break;
        default:
            EXPECT_NE(r.err.find("[SRAM] " + opener_line(kind, srm, 0) + " - starting fresh\n"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("[evidence] " + opener_line(kind, evidence, 0) + "; this run leaves it untouched\n"),
                      std::string::npos)
                << r.err;
            EXPECT_NE(r.err.find("[debug.ini] " + opener_line(kind, debug, 0) + "; not read\n"), std::string::npos)
                << r.err;
            for (const std::string& p : {srm + ".unloaded", evidence, debug}) expect_untouched(kind, p);
            break;
        }
    }
}

// --replay-diagnostic names the report through the opener's line and keeps status 3 for a report it
// cannot play.
TEST(ReaderRule, ReplayDiagnosticReport) {
    const std::string cart = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string dir = test_make_temp_dir("replay-reader");
    int n = 0;
    for (FileKind kind : kKinds) {
        SCOPED_TRACE(file_kind_name(kind));
        const std::string data = dir + "/" + std::to_string(++n);
        fs::create_directories(data);
        const std::string report = dir + "/report-" + std::to_string(n) + ".replay";
        ASSERT_TRUE(make_file_kind(kind, report, true));
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", data}};
        ChildRun r;
        {
            const Watchdog watchdog(std::string("a replay of a ") + file_kind_name(kind), 30.0);
            r = run_gridholt({"--replay-diagnostic", report, cart}, env);
        }
        EXPECT_EQ(r.exit_code, 3) << r.err;
        EXPECT_NE(r.err.find("[feedback-replay] " + opener_line(kind, report, 64u << 20) + "\n"), std::string::npos)
            << r.err;
        expect_untouched(kind, report);
    }
}
