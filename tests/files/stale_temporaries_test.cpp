// Temporaries of writes killed (SIGKILL) in the middle: the next start of the runner removes those of
// every file in the data folder, beside the program and in the current folder whose writer is gone, and leaves those of a
// live writer alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Files of the data folder written through a temporary: battery RAM, quick slot and thumbnail,
// settings, the replay's sidecars, evidence, the launcher's files.
const char* const kFiles[] = {"gridholt.srm",     "native_save_3.bin",         "native_save_3.bin.thumb",
                              "settings.ini",     "rom-KTB.cfg",               "launcher-window.ini",
                              "dispatch_misses.toml", "logs/KTB-feedback.replay.config.ini",
                              "saves/netplay/network settings", "profiles/keyboard/Mine.ini"};

// Starts a write of every file and stops in the middle of it: killed with SIGKILL, or left waiting
// (alive) when `live`; the writer's pid.
pid_t writer_stopped_mid_write(const std::string& data, const std::string& tag, bool live) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        for (const char* f : kFiles) {
            vantor_atomic_file* w = vantor_atomic_file_begin((data + "/" + f).c_str(), 1 << 20);
            if (!w || !vantor_atomic_file_write(w, tag.data(), tag.size()) || !vantor_atomic_file_flush(w)) _exit(1);
        }
        if (write(ready[1], "r", 1) != 1) _exit(1);
        if (live) pause();
        kill(getpid(), SIGKILL);
    }
    close(ready[1]);
    char c;
    const bool started = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    if (!live) waitpid(pid, nullptr, 0);
    return started ? pid : -1;
}

std::vector<std::string> temporaries_below(const std::string& data) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(data))
        if (e.path().filename().string().find(".tmp") != std::string::npos)
            out.push_back(fs::relative(e.path(), data).string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(StaleTemporaries, StartUpRemovesThoseOfKilledWritersOnly) {
    const std::string cart = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string data = test_make_temp_dir("data");
    for (const char* sub : {"logs", "saves/netplay", "profiles/keyboard"}) fs::create_directories(data + "/" + sub);
    const pid_t gone = writer_stopped_mid_write(data, "killed", false);
    ASSERT_GT(gone, 0);
    const std::vector<std::string> killed = temporaries_below(data);
    // Beside the program too: the launcher writes rom.cfg there on every close.
    const std::string beside = fs::path(test_runner_path()).parent_path().string() + "/rom.cfg.tmp-" +
                               std::to_string(gone) + "-0x1-0";
    ASSERT_TRUE(test_write_file(beside, "killed"));
    // And the current folder, where the launcher writes rom.cfg as well.
    const std::string here = fs::current_path().string() + "/rom.cfg.tmp-" + std::to_string(gone) + "-0x2-0";
    ASSERT_TRUE(test_write_file(here, "killed"));
    ASSERT_EQ(killed.size(), sizeof kFiles / sizeof kFiles[0]);
    const pid_t live = writer_stopped_mid_write(data, "live", true);
    ASSERT_GT(live, 0);
    const std::vector<std::string> all = temporaries_below(data);
    // An earlier build's settings temporaries carry no process id: they go once older than any write.
    const std::string old_form = "settings.ini.tmp.Ab3xYz", fresh_form = "settings.ini.tmp.Qq9wEr";
    ASSERT_TRUE(test_write_file(data + "/" + old_form, "old"));
    ASSERT_TRUE(test_write_file(data + "/" + fresh_form, "fresh"));
    const timeval hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes((data + "/" + old_form).c_str(), hour_ago), 0);

    ChildEnv env;
    env.set = {{"GENESIS_USER_DIR", data}};
    const ChildRun r = run_gridholt({"--max-frames", "2", cart}, env);
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(beside)) << "the program's own folder is swept as well";
    EXPECT_FALSE(fs::exists(here)) << "the current folder is swept as well";
    fs::remove(beside);
    fs::remove(here);

    std::vector<std::string> left;
    for (const std::string& t : all)
        if (std::find(killed.begin(), killed.end(), t) == killed.end()) left.push_back(t);
    left.push_back(fresh_form);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(temporaries_below(data), left);
}
