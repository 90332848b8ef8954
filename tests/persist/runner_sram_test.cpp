// Battery RAM files: naming, loading, the autosave rule, failed stores and their retries, the
// replay hooks and the end of the run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/build_identity.h"
#include "guest/guest_state.h"
#include "persist/native_writer.h"
#include "persist/runner_sram.h"
#include "settings/app_config.h"
#include "settings/host_paths.h"
#include "tests/files/fake_file_ops.h"
#include "tests/support/test_support.h"

namespace {

// Bytes in the battery window of the tests here. The expected log lines spell it out as "64/64
// bytes" and "flushed 64 bytes", so changing it means changing those strings too.
constexpr uint32_t kSize = 64;

// Milliseconds, moved by hand. Time stands still unless a test adds to it, which makes the retry
// delays exact.
uint64_t s_now = 0;
uint64_t fake_clock() { return s_now; }

// Uses lstat, not stat, so a dangling or self-referring link still counts as a directory entry
// that exists.
bool exists(const std::string& p) {
    struct stat st{};
    return lstat(p.c_str(), &st) == 0;
}

// Built with an explicit length because the RAM holds zero bytes. It copies kSize bytes whatever
// battery_present and battery_size currently say.
std::string ram() { return std::string(reinterpret_cast<const char*>(g_machine.bus.battery), kSize); }

// Replay hooks driven by the test.
struct ReplayFake {
    // State behind kHooks. The path hook hands out path.c_str(), so that pointer is good only
    // until path is next changed; SetUp swaps in a fresh object for each test.
    int playing = 0;
    int recording = 0;
    std::string path;
    std::string blob;
    bool blob_ok = true;
    std::vector<std::string> lines;
} s_replay;

// The lambdas capture nothing, so they can serve as plain function pointers; whatever they report
// has to come from the global s_replay. The initialisers are matched to the hooks by position.
const SramReplayHooks kHooks = {
    [] { return s_replay.playing; },
    [] { return s_replay.path.c_str(); },
    [] { return s_replay.recording; },
    [](const char* text) {
        s_replay.lines.emplace_back(text);
        return 1;
    },
    [](FILE*, FILE*, uint8_t** bytes, size_t* size) {
        // A failure leaves both outputs untouched. The two FILE arguments are ignored: the bytes
        // come from s_replay.blob, so the .sav file on disk need not match it.
        if (!s_replay.blob_ok) return 0;
        *bytes = static_cast<uint8_t*>(std::malloc(s_replay.blob.size() + 1));
        // The buffer was allocated one byte larger than the blob so that an empty blob still asks
        // for a non-zero size. It is handed over to the caller; nothing in the hook frees it.
        std::memcpy(*bytes, s_replay.blob.data(), s_replay.blob.size());
        *size = s_replay.blob.size();
        return 1;
    },
};

class BatteryRam : public testing::Test {
protected:
    // The runner is reset first, so no state of an earlier test meets the cleared bus. The data
    // folder, clock and hooks are then in place before a test calls init().
    void SetUp() override {
        runner_sram_reset();
        std::memset(&g_machine.bus, 0, sizeof g_machine.bus);
        g_machine.bus.battery_present = 1;
        g_machine.bus.battery_size = kSize;
        dir = test_make_temp_dir("sram");
        g_data_dir = dir + "/";
        save = dir + "/game.srm";
        // An arbitrary start, but the back-off test repeats this number as the time of its first
        // failure; the two must agree.
        s_now = 1000000;
        runner_sram_set_clock(fake_clock);
        s_replay = ReplayFake{};
        runner_sram_set_replay_hooks(&kHooks);
        app_config_defaults();
    }
    // The clock, hooks and observer are process-wide, so they are put back here; otherwise a later
    // test would run with this test's fakes.
    void TearDown() override {
        runner_sram_reset();
        runner_sram_set_clock(nullptr);
        runner_sram_set_replay_hooks(nullptr);
        runner_sram_set_load_observer(nullptr);
        g_data_dir.clear();
    }
    // Loads for "/roms/game.bin"; returns what it printed.
    std::string init(const char* rom = "/roms/game.bin") {
        // The return value of the load is dropped here. Tests that expect a refusal call
        // runner_sram_init_and_load themselves.
        testing::internal::CaptureStderr();
        runner_sram_init_and_load(rom);
        return testing::internal::GetCapturedStderr();
    }
    // Frame loop passes from..to inclusive: collect at the top, check after the frame.
    void passes(uint32_t from, uint32_t to, bool benchmark = false) {
        // Because completion comes before the autosave check, a job submitted in pass f is
        // completed at the top of pass f+1 at the earliest. A change first seen at frame 0 is
        // submitted at frame 30, so passes(0, 30) leaves the job pending and passes(0, 31)
        // finishes it.
        for (uint32_t f = from; f <= to; ++f) {
            runner_sram_complete();
            runner_sram_autosave(f, benchmark);
        }
    }
    std::string dir, save;
};

}  // namespace

// Both slash and backslash end a folder name, and only the last extension is replaced:
// "title.rev.bin" gives "title.rev.srm". A dot in a folder name does not count, so
// "/x/dir.v2/noext" gives "noext.srm".
TEST_F(BatteryRam, FileIsNamedAfterTheRomBaseName) {
    struct Case {
        const char* rom;
        const char* name;
    } cases[] = {
        {"/games/title.rev.bin", "title.rev.srm"}, {"rom", "rom.srm"},           {"C:\\games\\win.md", "win.srm"},
        {"/a\\b/c\\last.gen", "last.srm"},         {"/x/dir.v2/noext", "noext.srm"}, {"/x/back\\slash/e.bin", "e.srm"},
    };
    for (const Case& c : cases) {
        runner_sram_reset();
        init(c.rom);
        EXPECT_EQ(s_sram_active, 1) << c.rom;
        EXPECT_EQ(std::string(s_sram_path), dir + "/" + c.name) << c.rom;
    }
    runner_sram_reset();
    g_data_dir.clear();
    // The fixture does not restore g_exe_dir, so this test does. The check in between is an
    // EXPECT, which lets the restore run even when it fails. The exe folder is not created, as
    // only the path is compared.
    const std::string saved_exe = g_exe_dir;
    g_exe_dir = dir + "/exe/";
    init("/roms/game.bin");
    EXPECT_EQ(std::string(s_sram_path), dir + "/exe/game.srm") << "no data folder: beside the executable";
    g_exe_dir = saved_exe;
}

TEST_F(BatteryRam, NameThatDoesNotFitOrIsTheRomTurnsSavingOff) {
    const std::string long_rom = "/roms/" + std::string(252, 'n') + ".bin";  // 252 + ".srm" is 256
    std::string err = init(long_rom.c_str());
    EXPECT_NE(err.find("does not fit; battery saving is off for this run"), std::string::npos) << err;
    EXPECT_EQ(s_sram_active, 0);
    EXPECT_EQ(s_sram_writer, nullptr);
    runner_sram_reset();
    // 251 characters plus the 4 of ".srm" make 255, one less than the name refused above.
    init(("/roms/" + std::string(251, 'n') + ".bin").c_str());
    EXPECT_EQ(s_sram_active, 1) << "255 characters fit";

    runner_sram_reset();
    // The ROM lies in the data folder and already ends in .srm, so replacing its extension gives
    // back its own path. Storing there would overwrite the game.
    const std::string rom = dir + "/game.srm";  // a ROM whose save name is itself
    ASSERT_TRUE(test_write_file(rom, std::string(1024, 'R')));
    err = init(rom.c_str());
    EXPECT_NE(err.find("is the ROM itself; battery saving is off for this run"), std::string::npos) << err;
    EXPECT_EQ(s_sram_active, 0);
    // Tries each way to a store: 41 passes, more than the 30 quiet frames needed, then an explicit
    // flush, then shutdown. Shutdown still returns 1, since having nothing to save is no failure.
    g_machine.bus.battery[0] = 1;
    passes(0, 40);
    runner_sram_flush();
    EXPECT_EQ(runner_sram_shutdown(), 1);
    EXPECT_EQ(test_read_file(rom), std::string(1024, 'R'));
}

TEST_F(BatteryRam, LoadsOnlyAFileOfExactlyTheRightSize) {
    const std::string good(kSize, '\x5A');
    struct Case {
        const char* name;
        std::string file;  // "" with absent
        bool absent;
        std::string line;
        bool loaded;
    } cases[] = {
        {"absent", "", true, "[SRAM] no save file yet (" + save + ") - starting fresh\n", false},
        {"exact", good, false, "[SRAM] loaded 64/64 bytes from " + save + "\n", true},
        {"one short", good.substr(1), false,
         "[SRAM] IGNORING " + save + " - file 63 B != cart SRAM 64 B (truncated/oversized/foreign); starting fresh\n",
         false},
        {"one long", good + "x", false,
         "[SRAM] IGNORING " + save + " - file 65 B != cart SRAM 64 B (truncated/oversized/foreign); starting fresh\n",
         false},
    };
    // Each case needs an empty RAM and no old save: without the memset, the bytes loaded by
    // "exact" would still be there when "one short" expects zeros. The unlink may find nothing,
    // which is fine.
    for (const Case& c : cases) {
        runner_sram_reset();
        std::memset(g_machine.bus.battery, 0, sizeof g_machine.bus.battery);
        unlink(save.c_str());
        if (!c.absent) {
            ASSERT_TRUE(test_write_file(save, c.file));
        }
        EXPECT_EQ(init(), c.line) << c.name;
        EXPECT_EQ(ram(), c.loaded ? good : std::string(kSize, '\0')) << c.name;
        EXPECT_EQ(s_sram_loaded_at_boot, c.loaded ? 1 : 0) << c.name;
        // The remembered hash matches the RAM as it stands after the load, also when nothing was
        // loaded, so starting fresh does not itself look like a change.
        EXPECT_EQ(s_sram_hash, sram_content_hash()) << c.name;
        ASSERT_NE(s_sram_boot_image, nullptr);
        // The boot image is taken in the fresh cases too, where it is all zeros.
        EXPECT_EQ(std::memcmp(s_sram_boot_image, g_machine.bus.battery, kSize), 0) << c.name;
        if (!c.absent) {
            EXPECT_EQ(test_read_file(save), c.file) << c.name << ": left on disk";
        }
    }
}

TEST_F(BatteryRam, FileGrowingAfterTheSizeCheckIsNotLoaded) {
    ASSERT_TRUE(test_write_file(save, std::string(kSize, '\x11')));
    // The file has 64 bytes when its size is checked, then the observer appends 4. The size check
    // alone would have let it through, so the load has to notice the extra bytes and leave the RAM
    // at zero.
    runner_sram_set_load_observer([](const char* path) {
        FILE* f = std::fopen(path, "ab");
        std::fputs("more", f);
        std::fclose(f);
    });
    EXPECT_EQ(init(), "[SRAM] could not load 64/64 bytes from " + save + "\n");
    EXPECT_EQ(ram(), std::string(kSize, '\0'));
    EXPECT_EQ(s_sram_loaded_at_boot, 0);
}

TEST_F(BatteryRam, OtherOpenErrorsSayWhy) {
    // Opening such a link fails with ELOOP rather than ENOENT, so it must not be reported as "no
    // save file yet".
    ASSERT_EQ(symlink("game.srm", save.c_str()), 0);  // a link to itself
    EXPECT_EQ(init(), "[SRAM] cannot open " + save + ": " + std::strerror(ELOOP) + " - starting fresh\n");
}

TEST_F(BatteryRam, ChangeIsStoredOnceAfterThirtyQuietFrames) {
    init();
    // No fault is set, so the fake just records the calls while the store still reaches the disk,
    // where the file is read back below.
    FakeFileOps fake;
    passes(90, 99);
    g_machine.bus.battery[5] = 0xA5;
    uint32_t submitted_at = 0;
    testing::internal::CaptureStderr();
    for (uint32_t f = 100; f <= 200; ++f) {
        runner_sram_complete();
        runner_sram_autosave(f, false);
        // Keeps the first frame with a pending job. Zero can mean "not yet" because the loop
        // starts at frame 100.
        if (s_sram_io_pending && !submitted_at) submitted_at = f;
    }
    runner_sram_complete();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(submitted_at, 130u) << "frame - change = 30";
    EXPECT_EQ(err, "[SRAM] flushed 64 bytes to " + save + "\n");
    EXPECT_EQ(test_read_file(save), ram());
    EXPECT_EQ(s_sram_dirty, 0);
    const std::vector<std::string> calls = fake.calls();
    // One rename in 101 frames: once stored, unchanged RAM is not stored again.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "rename temp final"), 1);
}

TEST_F(BatteryRam, RamChangingEveryFrameIsStoredOnlyWhenItPauses) {
    init();
    testing::internal::CaptureStderr();
    for (uint32_t f = 0; f < 300; ++f) {
        // Each write really alters its byte. Byte 0 gets 1, then 65 at frame 64, 129 at frame 128,
        // and so on; successive values for one byte differ by 64 modulo 256. A repeated value
        // would count as a quiet frame.
        g_machine.bus.battery[f % kSize] = static_cast<uint8_t>(f + 1);
        runner_sram_complete();
        runner_sram_autosave(f, false);
    }
    EXPECT_FALSE(exists(save));
    // The last change is at frame 299. Frame 328 is 29 frames later, still too early; frame 329
    // submits the store and pass 330 completes it.
    passes(300, 328);
    EXPECT_FALSE(exists(save)) << "29 quiet frames";
    passes(329, 330);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(test_read_file(save), ram());
}

TEST_F(BatteryRam, ChangeDuringTheStoreKeepsTheRamDirty) {
    init();
    g_machine.bus.battery[0] = 1;
    testing::internal::CaptureStderr();
    // Stops right after the submission at frame 30, before a pass could complete the job.
    passes(0, 30);
    ASSERT_EQ(s_sram_io_pending, 1);
    g_machine.bus.battery[1] = 2;  // while the job writes its own copy
    runner_sram_complete();
    // The finished store covers only the copy, which lacks the second edit. Clearing the dirty
    // mark here would lose that edit.
    EXPECT_EQ(s_sram_dirty, 1);
    EXPECT_EQ(test_read_file(save)[1], '\0');
    // The second edit is first seen at frame 31, submitted at 61 and completed at the top of pass
    // 62.
    passes(31, 62);
    runner_sram_complete();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(test_read_file(save), ram());
}

TEST_F(BatteryRam, UnwritableFolderRetriesWithBackOffUntilAStoreSucceeds) {
    ASSERT_TRUE(test_write_file(save, std::string(kSize, '\x77')));
    init();
    const std::string old = test_read_file(save);
    FakeFileOps fake;
    // The store fails when its temporary file is opened, before the existing save is touched.
    fake.fail(FileOp::OpenTemp, EACCES);
    g_machine.bus.battery[3] = 3;
    testing::internal::CaptureStderr();
    // The clock does not move during these passes, so the failure is seen at 1000000, the base for
    // the delays below.
    passes(0, 31);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[SRAM] atomic flush failed; previous save retained, retry pending: " + save + "\n");
    // A failed store drops the writer but leaves the RAM dirty; the dirty mark is what keeps the
    // retries coming.
    EXPECT_EQ(s_sram_writer, nullptr);
    EXPECT_EQ(s_sram_dirty, 1);

    // Retries come at 1, 2, 4 ... seconds, at most a minute apart; one more line for the whole streak.
    auto attempts = [&] {
        const std::vector<std::string> c = fake.calls();
        return std::count(c.begin(), c.end(), "open temp");
    };
    testing::internal::CaptureStderr();
    uint32_t frame = 32;
    std::vector<uint64_t> retry_times;
    long seen = attempts();
    // The eight delays checked add up to 183 s, so 400 s leaves ample room for them.
    for (int step = 0; step < 400 * 10; ++step) {  // 400 s in 100 ms steps
        s_now += 100;
        passes(frame, frame);
        ++frame;
        // Without this call the failure would be seen at the next pass, 100 ms later, and the gaps
        // would no longer be the plain delays.
        runner_sram_complete();  // the retry's job has run and its failure is seen now
        if (attempts() != seen) {
            seen = attempts();
            retry_times.push_back(s_now);
        }
    }
    err = testing::internal::GetCapturedStderr();
    // An exact comparison: however many retries fail in these 400 s, they add just this one line.
    EXPECT_EQ(err, "[SRAM] atomic flush failed: " + save + "\n");
    ASSERT_GE(retry_times.size(), 8u);
    const uint64_t delays[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
    uint64_t failed_at = 1000000;
    // Each delay counts from the previous failure. The first retry comes at 1001000 and the second
    // at 1003000; doubling 32 s would give 64 s, so the cap makes it 60 s.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(retry_times[i] - failed_at, delays[i]) << i;
        failed_at = retry_times[i];
    }
    EXPECT_EQ(test_read_file(save), old) << "the old file is untouched";

    fake.clear_fault();
    testing::internal::CaptureStderr();
    // A full maximum delay, so a retry is due wherever the back-off stood. The first of the two
    // passes submits it and the second completes it.
    s_now += 60000;
    passes(frame, frame + 1);
    runner_sram_complete();
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[SRAM] flushed 64 bytes to " + save + "\n"), std::string::npos) << err;
    EXPECT_EQ(test_read_file(save), ram());
    EXPECT_EQ(s_sram_dirty, 0);
    // The writer given up after the failure exists again once a store succeeds.
    EXPECT_NE(s_sram_writer, nullptr);
}

TEST_F(BatteryRam, UnloadedFileIsMovedAsideBeforeTheFirstStore) {
    const std::string foreign = "a save of some other size";
    ASSERT_TRUE(test_write_file(save, foreign));
    // Takes the first name for a set-aside file, which forces the move on to "-2".
    ASSERT_TRUE(test_write_file(save + ".unloaded", "older"));
    init();
    g_machine.bus.battery[9] = 9;
    testing::internal::CaptureStderr();
    // The save holds 25 bytes, not 64, so init() left it unloaded. The store submitted at frame 30
    // would replace it, hence the move comes first.
    passes(0, 31);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[SRAM] kept the save file that was not loaded as " + save + ".unloaded-2\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(test_read_file(save + ".unloaded"), "older") << "never overwritten";
    EXPECT_EQ(test_read_file(save + ".unloaded-2"), foreign);
    EXPECT_EQ(test_read_file(save), ram());
    g_machine.bus.battery[9] = 10;
    testing::internal::CaptureStderr();
    // The edit is seen at frame 32 and submitted at 62. By now the save on disk is the runner's
    // own, so it must be replaced and not moved aside.
    passes(32, 64);
    runner_sram_flush();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("kept"), std::string::npos) << "moved once";
    EXPECT_FALSE(exists(save + ".unloaded-3"));
}

TEST_F(BatteryRam, NoBatteryWindowWritesNothing) {
    g_machine.bus.battery_present = 0;
    EXPECT_EQ(init(), "");
    EXPECT_EQ(s_sram_active, 0);
    EXPECT_EQ(s_sram_writer, nullptr);
    g_machine.bus.battery[0] = 1;
    passes(0, 100);
    runner_sram_flush();
    EXPECT_EQ(runner_sram_shutdown(), 1);
    EXPECT_TRUE(temporaries_in(dir).empty());
    EXPECT_FALSE(exists(save));
    // With no window no byte is hashed, so the result is the FNV-1a starting value.
    EXPECT_EQ(sram_content_hash(), 0xCBF29CE484222325ull);
}

// The hash is remembered with the bytes it was made from: every edit, an edit undone, a write of the
// same value and a smaller or absent window still give the FNV-1a of what the window holds now.
TEST_F(BatteryRam, ContentHashFollowsEveryChangeOfTheWindow) {
    // A plain recomputation from the current window on every call, with nothing remembered, to
    // compare the remembered hash against.
    const auto fnv = [] {
        uint64_t h = 0xCBF29CE484222325ull;
        const size_t n = g_machine.bus.battery_present ? g_machine.bus.battery_size : 0;
        for (size_t i = 0; i < n; ++i) h = (h ^ g_machine.bus.battery[i]) * 0x100000001B3ull;
        return h;
    };
    uint8_t* b = g_machine.bus.battery;
    // The steps build on each other: "undone" reverses "first byte", and "window back" needs the
    // shrunk size before it. The edits are plain function pointers, so those that change the
    // window go through g_machine.
    struct Step {
        const char* name;
        void (*edit)(uint8_t* b);
    } steps[] = {
        {"as loaded", [](uint8_t*) {}},
        {"first byte", [](uint8_t* b) { b[0] ^= 0x01; }},
        {"undone", [](uint8_t* b) { b[0] ^= 0x01; }},
        {"last byte", [](uint8_t* b) { b[kSize - 1] = 0x7F; }},
        {"same value", [](uint8_t* b) { b[kSize - 1] = 0x7F; }},
        {"past the window", [](uint8_t* b) { b[kSize] = 0x33; }},
        {"window shrunk", [](uint8_t*) { g_machine.bus.battery_size = kSize / 2; }},
        {"window back", [](uint8_t*) { g_machine.bus.battery_size = kSize; }},
        {"no window", [](uint8_t*) { g_machine.bus.battery_present = 0; }},
    };
    for (const Step& step : steps) {
        step.edit(b);
        EXPECT_EQ(sram_content_hash(), fnv()) << step.name;
        // The second call finds nothing changed since the first, so it checks the remembered value
        // as well as the fresh one.
        EXPECT_EQ(sram_content_hash(), fnv()) << step.name << ", asked again";
    }
}

TEST_F(BatteryRam, BenchmarkRunsNeverWrite) {
    init();
    g_machine.bus.battery[0] = 1;
    // 201 passes would be plenty for an ordinary autosave. Shutdown must write nothing either,
    // unlike in the next test, where the same edit after ordinary passes is stored at the end.
    passes(0, 200, true);
    EXPECT_EQ(runner_sram_shutdown(), 1);
    EXPECT_FALSE(exists(save));
}

TEST_F(BatteryRam, EndOfRunStoresDirtyRamAndReportsAFailedFinalStore) {
    init();
    g_machine.bus.battery[0] = 1;
    // Four passes are too few for an autosave, so the store seen below comes from shutdown itself.
    passes(0, 3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_sram_shutdown(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[SRAM] flushed 64 bytes to " + save + "\n");
    EXPECT_EQ(test_read_file(save), ram());
    EXPECT_EQ(s_sram_writer, nullptr);

    runner_sram_reset();
    init();
    g_machine.bus.battery[0] = 2;
    passes(0, 3);
    FakeFileOps fake;
    // The rename is the step that replaces the save. When it fails, shutdown returns 0 and the
    // file still holds the 1 from the first run, not the 2.
    fake.fail(FileOp::Rename, EIO);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_sram_shutdown(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[SRAM] atomic flush failed: " + save + "\n");
    EXPECT_EQ(test_read_file(save)[0], '\x01');
}

TEST_F(BatteryRam, RecorderGetsALinePerStore) {
    s_replay.recording = 1;
    init();
    g_machine.bus.battery[0] = 1;
    testing::internal::CaptureStderr();
    // The autosave is submitted at frame 30 and completed in pass 31. The flush then comes with
    // the RAM unchanged, and two lines are expected in total.
    passes(0, 31);
    runner_sram_flush();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s_replay.lines, (std::vector<std::string>{"P\n", "P\n"}));
}

namespace {

// Builds a replay file: three fixed header lines, the caller's fourth, and one "S" line. The
// default build value is that of the running program, so the header matches unless a test passes
// another.
std::string replay_text(const std::string& line4, unsigned build = genesis_build_exe_fingerprint()) {
    // An exact fit: the lines take 16, 26 and 21 characters, 63 in all, plus the terminating zero.
    // Longer text would be cut off by snprintf without notice.
    char head[64];
    std::snprintf(head, sizeof head, "VUZAREZODAZIV 1\nBUILD %08x some build\nROM 12345678 1048576\n", build);
    return head + line4 + "S 0 64 00000000\n";
}

}  // namespace

TEST_F(BatteryRam, PlaybackTakesTheReplaysRamAndWritesNothing) {
    ASSERT_TRUE(test_write_file(save, std::string(kSize, '\x33')));
    s_replay.playing = 1;
    s_replay.path = dir + "/run.replay";
    // The blob differs from the save file (0x44 against 0x33), so the RAM check shows which of the
    // two was used.
    s_replay.blob = std::string(kSize, '\x44');
    ASSERT_TRUE(test_write_file(s_replay.path, replay_text("SRAM 0\n")));
    ASSERT_TRUE(test_write_file(s_replay.path + ".sav", s_replay.blob));
    init();
    EXPECT_EQ(ram(), s_replay.blob);
    EXPECT_EQ(s_sram_loaded_at_boot, 0) << "the replay's SRAM value, not the file's";
    EXPECT_EQ(s_sram_boot_image, nullptr);
    // Alters the RAM and then tries autosave, flush and shutdown; the user's save must keep its
    // 0x33 bytes through all of them.
    g_machine.bus.battery[0] = 0;
    passes(0, 100);
    runner_sram_flush();
    EXPECT_EQ(runner_sram_shutdown(), 1);
    EXPECT_EQ(test_read_file(save), std::string(kSize, '\x33'));
    EXPECT_TRUE(temporaries_in(dir).empty());
}

TEST_F(BatteryRam, BadReplayAttachmentIsRefusedNamingTheFileAtFault) {
    s_replay.playing = 1;
    s_replay.path = dir + "/run.replay";
    s_replay.blob = std::string(kSize, '\x44');
    ASSERT_TRUE(test_write_file(s_replay.path + ".sav", s_replay.blob));
    struct Case {
        const char* name;
        std::string text;
        std::string blob;
        bool blob_ok;
        const char* fault;
    } cases[] = {
        {"SRAM 2", replay_text("SRAM 2\n"), s_replay.blob, true, "lines 1-4: damaged header"},
        {"other build", replay_text("SRAM 1\n", genesis_build_exe_fingerprint() ^ 1), s_replay.blob, true,
         "lines 1-4: damaged header"},
        {"bad magic", "VUZAREZODAZIV 2\n" + replay_text("SRAM 1\n").substr(16), s_replay.blob, true,
         "lines 1-4: damaged header"},
        {"blob one short", replay_text("SRAM 1\n"), s_replay.blob.substr(1), true, "line 5: invalid startup SRAM attachment"},
        {"attachment unreadable", replay_text("SRAM 1\n"), s_replay.blob, false, "line 5: invalid startup SRAM attachment"},
        {"no header", "", s_replay.blob, true, "lines 1-4: damaged header"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test_write_file(s_replay.path, c.text));
        // Only the hook's answer changes from case to case; the .sav on disk stays as written
        // above, because the fake does not read it.
        s_replay.blob = c.blob;
        s_replay.blob_ok = c.blob_ok;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(runner_sram_init_and_load("/roms/game.bin")) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[feedback-replay] " + s_replay.path + ": " + c.fault), std::string::npos) << c.name << err;
    }
    // Undoes what the cases left behind, so that the missing .sav is the one fault remaining.
    s_replay.blob = std::string(kSize, '\x44');
    s_replay.blob_ok = true;
    ASSERT_TRUE(test_write_file(s_replay.path, replay_text("SRAM 1\n")));
    unlink((s_replay.path + ".sav").c_str());
    testing::internal::CaptureStderr();
    // The fake hook would succeed here, yet the load is refused, and the message names the .sav
    // instead of the replay.
    EXPECT_FALSE(runner_sram_init_and_load("/roms/game.bin")) << "missing .sav";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[feedback-replay] " + s_replay.path +
                                                          ".sav: sidecar missing, unreadable or too large\n"),
              std::string::npos);
    ASSERT_TRUE(test_write_file(s_replay.path + ".sav", s_replay.blob));
    init();
    // No game.srm exists in the folder, so the 1 comes from the "SRAM 1" line of the replay. It
    // also shows that a good replay loads after the refusals without a reset.
    EXPECT_EQ(s_sram_loaded_at_boot, 1);
}
