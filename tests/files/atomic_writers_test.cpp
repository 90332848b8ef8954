// The writers of the program and the launcher store through the atomic store: with the file sync
// failing, each leaves the old file whole and no temporary behind, and says that it failed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/ui/game/memory_card_tiles.h"
#include "persist/diagnostic_session_impl.h"
#include "persist/replay_writer.h"
#include "tests/files/fake_file_ops.h"
#include "tests/support/test_support.h"
#include "video/png_writer.h"

using vantor::diagnostics::ReplayWriter;

namespace {

struct Writer {
    const char* file;
    bool creates;                                    // makes a new file only, never over an old one
    std::function<bool(const std::string&)> write;   // false: it says it failed
};

const uint32_t kPixels[4] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu};

const Writer kWriters[] = {
    {"launcher-window.ini", false, [](const std::string& p) { return launcher_window_ini_write(p.c_str(), 1200, 900); }},
    {"shot.png", false, [](const std::string& p) { return vp_png_write_argb(p.c_str(), kPixels, 2, 2, 2) == 0; }},
    {"card.mcr", true, [](const std::string& p) { return memcard_write_blank(p.c_str()); }},
    {"session.bin", false, [](const std::string& p) {
         try {
             vantor::diagnostics::session_files::write(p, {1, 2, 3});
             return true;
         } catch (const std::exception&) {
             return false;
         }
     }},
    {"r.replay.config.ini", false, [](const std::string& p) {  // a replay's sidecar
         auto w = ReplayWriter::create(ReplayWriter::Format::Fnv32);
         const std::string replay = p.substr(0, p.size() - std::string(".config.ini").size());
         w->begin(replay, "h", {}, {{"config", p}});
         w->drain();
         return w->shutdown() == nullptr;
     }},
};

} // namespace

TEST(AtomicWriters, AFailedSyncLeavesTheOldFileWhole) {
    for (const Writer& w : kWriters) {
        const std::string dir = test_make_temp_dir("writer");
        const std::string path = dir + "/" + w.file;
        if (!w.creates) {
            ASSERT_TRUE(test_write_file(path, "old"));
        }
        {
            FakeFileOps ops;
            ops.fail(FileOp::FsyncFile, EIO);
            EXPECT_FALSE(w.write(path)) << w.file;
            EXPECT_TRUE(temporaries_in(dir).empty()) << w.file;
            if (w.creates) {
                EXPECT_FALSE(std::filesystem::exists(path)) << w.file;
            } else {
                EXPECT_EQ(test_read_file(path), "old") << w.file;
            }
        }
        EXPECT_TRUE(w.write(path)) << w.file;
        EXPECT_NE(test_read_file(path), w.creates ? "" : "old") << w.file;
        EXPECT_TRUE(temporaries_in(dir).empty()) << w.file;
    }
}
