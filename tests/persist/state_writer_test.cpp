// The asynchronous state writer with a creator of the test's own (the program has none): the
// published file's header, its load through the save-state loader, failures that keep the old
// file, the timing line, the window-title notice and the pending slot's thumbnail.
#include <gtest/gtest.h>

#include <SDL.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/video_setup.h"
#include "persist/local_states.h"
#include "persist/rb_state.h"
#include "persist/runner_state.h"
#include "persist/state_writer.h"
#include "tests/cartridge/cartridge_boot.h"
#include "tests/support/test_support.h"

namespace {

// What a creator does: the temporary file, the header's own bytes, the body, the pending slot, the thread.
void start_writer(const std::string& final_path, const std::string& temp_path, int slot) {
    // The braces give every field without an initializer of its own a zero, so the length and
    // checksum bytes of the header and the stamps not set here start at 0.
    auto* w = new HostStateWriter{};
    std::snprintf(w->final_path, sizeof w->final_path, "%s", final_path.c_str());
    std::snprintf(w->temp_path, sizeof w->temp_path, "%s", temp_path.c_str());
    w->stamps[kStampCaptureStart] = SDL_GetPerformanceCounter();
    // Opened for update, not just for writing, since the header goes out first and is completed
    // later through the same stream.
    w->stream = std::fopen(w->temp_path, "w+b");
    ASSERT_NE(w->stream, nullptr);
    std::memcpy(w->header, kStateWriterMagic, sizeof kStateWriterMagic);
    // Only the magic is in the header at this point. The body's length and CRC are not known yet,
    // and the published file is later checked to hold both.
    ASSERT_EQ(std::fwrite(w->header, 1, kStateWriterHeader, w->stream), kStateWriterHeader);
    w->stamps[kStampCaptureEnd] = SDL_GetPerformanceCounter();
    uint32_t sizes[5];
    ASSERT_EQ(host_machine_write(w->stream, sizes), 1);
    EXPECT_EQ(sizes[1], 65536u);
    EXPECT_EQ(sizes[4], 64u);
    w->stamps[kStampSerialized] = SDL_GetPerformanceCounter();
    if (slot) {
        // Slot 0 means a save without a slot and leaves the pending fields alone. The thumbnail is
        // copied now, so a test must note its frame before it calls start_writer.
        s_pending_slot = slot;
        std::snprintf(s_pending_path, sizeof s_pending_path, "%s", final_path.c_str());
        std::memcpy(s_pending_thumb, genesis_local_states_live(), sizeof s_pending_thumb);
    }
    // Set before the thread is created, so the thread can't run while the global still lacks its
    // writer.
    host_state_writer = w;
    ASSERT_EQ(pthread_create(&w->thread, nullptr, host_state_write_finish, w), 0);
}

// Boots the cartridge and opens a hidden window, so that a test can read the save notice back from
// the real window title.
class StateWriter : public cart::CartridgeScenario {
protected:
    void SetUp() override {
        CartridgeScenario::SetUp();
        ASSERT_NO_FATAL_FAILURE(boot());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        g_window = SDL_CreateWindow("Gridholt", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(g_window, nullptr) << SDL_GetError();
        // Installed only once the window exists. TearDown clears it before the window is
        // destroyed, so no notice can reach a dead window.
        g_state_window_title = video_window_title;
    }
    void TearDown() override {
        g_state_window_title = nullptr;
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Done here and not in the test that sets it, because a failed ASSERT leaves the test
        // early and the variable would stay set for the tests after it.
        unsetenv("GENESIS_STATE_TIMING");
        CartridgeScenario::TearDown();
    }
    // Finishes the running save and returns what was printed meanwhile. The capture starts after
    // start_writer has launched the thread, so text printed before this call is not in the result.
    std::string collect(int* result) {
        testing::internal::CaptureStderr();
        *result = host_state_collect(1);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(StateWriter, PublishedFileCarriesLengthAndCrcAndLoads) {
    int r = 0;
    EXPECT_EQ(host_state_collect(1), 1) << "no writer: at once";
    const std::string path = test_user_dir() + "/w.state", temp = path + ".partial";
    frames(5);
    std::vector<uint64_t> saved(kRbDigestWords), now(kRbDigestWords);
    // No frame runs between this digest and start_writer, so both describe the same machine state.
    genesis_rb_digest(saved.data());
    start_writer(path, temp, 0);
    const uint64_t before = SDL_GetTicks64();
    const std::string err = collect(&r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(err, "[SAVE] saved " + path + "\n") << "no timing line without GENESIS_STATE_TIMING";
    EXPECT_STREQ(SDL_GetWindowTitle(g_window), "Gridholt - State saved");
    // The notice time is some moment during collect plus 5000 ms. Ticks read before and after the
    // call therefore bound it from both sides.
    EXPECT_GE(s_state_notice_until, before + 5000);
    EXPECT_LE(s_state_notice_until, SDL_GetTicks64() + 5000);
    EXPECT_TRUE(test_read_file(temp).empty()) << "the temporary was renamed";
    const std::string file = test_read_file(path);
    ASSERT_GT(file.size(), kStateWriterHeader);
    uint32_t len = 0, crc = 0;
    std::memcpy(&len, &file[kStateWriterLenAt], 4);
    std::memcpy(&crc, &file[kStateWriterCrcAt], 4);
    // Length and CRC cover the body alone; the header's own bytes count in neither.
    EXPECT_EQ(len, file.size() - kStateWriterHeader);
    EXPECT_EQ(crc, crc32(0, reinterpret_cast<const Bytef*>(file.data() + kStateWriterHeader), len));

    // Moves the machine on from the saved moment, so that the digest can match again only if the
    // load really restores it.
    frames(20);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_load_state_file(path.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[LOAD] loaded " + path + "\n");
    genesis_rb_digest(now.data());
    EXPECT_EQ(now[4], saved[4]) << "work RAM of the saved moment";

    std::string bad = file;
    // One flipped bit in the body leaves the length right, so only the checksum can refuse the
    // file.
    bad[kStateWriterHeader + 500] ^= 1;
    test_write_file(path, bad);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_load_state_file(path.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[LOAD] " + path + " is damaged (checksum)\n");
    // The flipped bit is still there, so the file now has both faults. The message about the
    // length shows that it is checked before the checksum.
    bad.pop_back();  // a header that does not fit the file
    test_write_file(path, bad);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_load_state_file(path.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[LOAD] " + path + " is cut short (its header gives another length)\n");
}

TEST_F(StateWriter, FailedRenameKeepsNothingAndSaysSo) {
    setenv("GENESIS_STATE_TIMING", "1", 1);
    // The temporary lies in a folder that exists and the final path in one that doesn't, so the
    // whole file can be written and only the rename fails.
    const std::string path = test_user_dir() + "/no/folder/w.state", temp = test_user_dir() + "/w.partial";
    const std::vector<uint32_t> picture(320 * 224, 0xFF00FF00u);
    genesis_local_states_note_frame(picture.data(), 320, 320, 224, 320, 224);
    start_writer(path, temp, 6);
    int r = 1;
    const std::string err = collect(&r);
    EXPECT_EQ(r, 0);
    EXPECT_NE(err.find("[SAVE-TIMING] capture_us="), std::string::npos) << err;
    EXPECT_NE(err.find("[SAVE] failed (previous state retained) " + path + "\n"), std::string::npos) << err;
    EXPECT_TRUE(test_read_file(temp).empty()) << "the temporary is deleted";
    EXPECT_STREQ(SDL_GetWindowTitle(g_window), "Gridholt - Save failed: previous state retained");
    // A failed save has to release the slot too, or a later save would find it still pending.
    EXPECT_EQ(s_pending_slot, 0);
    EXPECT_TRUE(test_read_file(local_states_slot_path(6, true)).empty()) << "no thumbnail for a failed save";
}

TEST_F(StateWriter, APendingSlotGetsItsThumbnailOnSuccess) {
    const std::string path = local_states_slot_path(7, false), temp = path + ".partial";
    // Removes a thumbnail left by an earlier run, so the one found below can only come from this
    // save.
    std::remove(local_states_slot_path(7, true).c_str());
    const std::vector<uint32_t> picture(320 * 224, 0xFF0000FFu);   // the noted frame stays until it is settled
    genesis_local_states_note_frame(picture.data(), 320, 320, 224, 320, 224);
    start_writer(path, temp, 7);
    int r = 0;
    collect(&r);
    EXPECT_EQ(r, 1);
    refresh_slots();
    // Slots are numbered from 1 and the array from 0, so slot 7 is slots[6].
    EXPECT_TRUE(g_local_states.slots[6].exists);
    EXPECT_TRUE(g_local_states.slots[6].has_thumb) << "the thumbnail is stamped with the published file";
    // The picture has a single colour, so the first thumbnail pixel must have it however the frame
    // is scaled down.
    EXPECT_EQ(g_local_states.slots[6].thumb[0], 0xFF0000FFu);
}

}  // namespace
