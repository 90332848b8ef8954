// The rewind ring, thumbnails, slot files, the rewind history and the state screens' panels.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "persist/bitmap_font.h"
#include "persist/local_states.h"
#include "persist/rb_state.h"
#include "persist/rbe_snap_ring.h"
#include "persist/runner_state.h"
#include "persist/runner_state_file.h"
#include "tests/cartridge/cartridge_boot.h"
#include "tests/support/test_support.h"
#include "vdp/vdp_render.h"
#include "video/display_view.h"

namespace {

int s_allocs;

// Captures a blob of s_blob_bytes bytes holding the tick, growing the buffer like genesis_rb_capture.
size_t s_blob_bytes = 64;
int fake_capture(void*, uint64_t tick, uint8_t** buf, size_t* cap, size_t* len) {
    if (!*buf || *cap < s_blob_bytes) {
        *buf = static_cast<uint8_t*>(std::realloc(*buf, s_blob_bytes));
        *cap = s_blob_bytes;
        ++s_allocs;
    }
    std::memset(*buf, static_cast<int>(tick), 8);
    *len = s_blob_bytes;
    return 1;
}
int empty_capture(void*, uint64_t, uint8_t** buf, size_t* cap, size_t* len) {
    if (!*buf) *buf = static_cast<uint8_t*>(std::malloc(8)), *cap = 8;
    *len = 0;
    return 1;
}

uint8_t* blob(uint8_t v) {
    auto* b = static_cast<uint8_t*>(std::malloc(4));
    std::memset(b, v, 4);
    return b;
}

TEST(SnapRing, SlotPolicyTable) {
    RbeSnapRing* r0 = rbe_snap_ring_create(0);
    RbeSnapRing* r600 = rbe_snap_ring_create(600);
    EXPECT_EQ(rbe_snap_ring_depth(r0), 40u);
    EXPECT_EQ(rbe_snap_ring_depth(r600), 512u);
    rbe_snap_ring_destroy(r0);
    rbe_snap_ring_destroy(r600);

    RbeSnapRing* one = rbe_snap_ring_create(1);
    rbe_snap_ring_store(one, 1, blob(1), 4);
    rbe_snap_ring_store(one, 2, blob(2), 4);
    EXPECT_EQ(rbe_snap_ring_count(one), 1u);
    EXPECT_FALSE(rbe_snap_ring_has(one, 1));
    EXPECT_TRUE(rbe_snap_ring_has(one, 2));
    rbe_snap_ring_destroy(one);

    RbeSnapRing* r = rbe_snap_ring_create(3);
    rbe_snap_ring_store(r, 7, blob(1), 4);
    rbe_snap_ring_store(r, 7, blob(2), 4);
    size_t len = 0;
    EXPECT_EQ(rbe_snap_ring_count(r), 1u);
    EXPECT_EQ(rbe_snap_ring_peek(r, 7, &len)[0], 2);
    rbe_snap_ring_clear(r);
    // Ticks 5, 3, 3 in slots 0-2: the oldest, the last of equals, goes.
    rbe_snap_ring_store(r, 5, blob(5), 4);
    rbe_snap_ring_store(r, 3, blob(3), 4);
    r->slots[2] = RbeSnapSlot{1, 3, blob(33), 4, 4};
    r->used = 3;
    rbe_snap_ring_store(r, 9, blob(9), 4);
    EXPECT_EQ(r->slots[2].tick, 9u);
    EXPECT_EQ(r->slots[1].tick, 3u);
    // A drop, then the next free slot at or after the cursor (here slot 0 after wrapping).
    EXPECT_EQ(r->cursor, 0u);
    rbe_snap_ring_drop_tick(r, 3);
    EXPECT_EQ(rbe_snap_ring_count(r), 2u);
    rbe_snap_ring_store(r, 10, blob(10), 4);
    EXPECT_EQ(r->slots[1].tick, 10u);
    EXPECT_EQ(rbe_snap_ring_oldest_tick(r), 5u);
    EXPECT_EQ(rbe_snap_ring_newest_tick(r), 10u);
    rbe_snap_ring_destroy(r);

    RbeSnapRing* d = rbe_snap_ring_create(4);
    for (uint32_t t : {9u, 10u, 11u, 12u}) rbe_snap_ring_store(d, t, blob(1), 4);
    EXPECT_EQ(rbe_snap_ring_drop_after(d, 10), 2);
    EXPECT_EQ(rbe_snap_ring_count(d), 2u);
    EXPECT_EQ(rbe_snap_ring_capture(d, 20, empty_capture, nullptr), 0) << "a capture of length 0 stores nothing";
    EXPECT_EQ(rbe_snap_ring_count(d), 2u);
    rbe_snap_ring_destroy(d);
}

TEST(SnapRing, EqualCapturesStopAllocatingOnceTheRingIsFull) {
    RbeSnapRing* r = rbe_snap_ring_create(5);
    s_allocs = 0;
    for (uint32_t t = 1; t <= 6; ++t) ASSERT_EQ(rbe_snap_ring_capture(r, t, fake_capture, nullptr), 1);
    const int after = s_allocs;
    for (uint32_t t = 7; t <= 40; ++t) ASSERT_EQ(rbe_snap_ring_capture(r, t, fake_capture, nullptr), 1);
    EXPECT_EQ(s_allocs, after) << "depth + 1 captures, then none allocates";
    EXPECT_EQ(rbe_snap_ring_oldest_tick(r), 36u);
    rbe_snap_ring_destroy(r);
}

TEST(Thumbnail, GeometryAndBoxAverage) {
    std::vector<uint32_t> pic(320 * 224, 0xFF204060u), out(kThumbPixels);
    local_states_thumbnail(pic.data(), 320, 320, 224, 320, 224, 0, out.data());
    EXPECT_EQ(out[0], 0xFF204060u);
    EXPECT_EQ(out[88 * kThumbW + 127], 0xFF204060u) << "128 x 89 from row 0";
    EXPECT_EQ(out[89 * kThumbW], 0xFF000000u);
    // The thumbnail keeps the proportions the picture is shown at, whatever its frame's size.
    struct Shown {
        int w, h, shown_w, shown_h;
        int x0, x1, y0, y1;  // the picture's box inside the 128 x 90 thumbnail
    } shown[] = {
        {256, 224, 320, 224, 0, 127, 0, 88},   // a narrow frame widened to 4:3
        {320, 448, 320, 224, 0, 127, 0, 88},   // both fields of an interlaced frame at 4:3
        {256, 448, 320, 224, 0, 127, 0, 88},
        {320, 240, 320, 240, 4, 123, 0, 89},   // 240 lines: 120 x 90 centred
        {256, 224, 256, 224, 13, 114, 0, 89},  // shown unwidened: 102 x 90 centred
        {320, 448, 320, 448, 32, 95, 0, 89},   // both fields shown as 448 lines
    };
    std::vector<uint32_t> big(320 * 448, 0xFF204060u);
    for (const Shown& c : shown) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " shown " << c.shown_w << "x" << c.shown_h);
        local_states_thumbnail(big.data(), 320, c.w, c.h, c.shown_w, c.shown_h, 0, out.data());
        for (int y = 0; y < kThumbH; ++y)
            for (int x = 0; x < kThumbW; ++x) {
                const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                ASSERT_EQ(out[y * kThumbW + x], inside ? 0xFF204060u : 0xFF000000u) << x << "," << y;
            }
    }
    const uint32_t dot = 0xFF123456u;
    local_states_thumbnail(&dot, 1, 1, 1, 1, 1, 1, out.data());
    EXPECT_EQ(out[45 * kThumbW + 64], dot) << "one colour";
    // A 256 x 180 picture of 2 x 2 blocks 0, 1, 1, 1 in blue: the box average rounds to 1.
    std::vector<uint32_t> blocks(256 * 180);
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 256; ++x) blocks[y * 256 + x] = 0xFF000000u | ((x % 2 || y % 2) ? 1 : 0);
    local_states_thumbnail(blocks.data(), 256, 256, 180, 256, 180, 1, out.data());
    EXPECT_EQ(out[10 * kThumbW + 10] & 0xFF, 1u);
    local_states_thumbnail(blocks.data(), 256, 256, 180, 256, 180, 0, out.data());
    EXPECT_EQ(out[10 * kThumbW + 10] & 0xFF, 0u) << "point sampling off capture frames";
}

// How often a font character stands in the panel at scale 1: its set pixels one colour, its clear
// pixels any other.
int glyph_count(const std::vector<uint32_t>& px, char c, int w = 640, int h = 448) {
    const uint8_t* g = k_bitmap_font[c - ' '];
    int n = 0;
    for (int y = 0; y + 8 <= h; ++y)
        for (int x = 0; x + 8 <= w; ++x) {
            int first = 0;
            while (!(g[first / 8] >> (first % 8) & 1)) ++first;
            const uint32_t colour = px[size_t(y + first / 8) * w + size_t(x + first % 8)];
            bool match = true;
            for (int i = 0; i < 64 && match; ++i)
                match = (px[size_t(y + i / 8) * w + size_t(x + i % 8)] == colour) == bool(g[i / 8] >> (i % 8) & 1);
            n += match;
        }
    return n;
}

class LocalStatesCart : public cart::CartridgeScenario {
protected:
    std::vector<uint32_t> pic = std::vector<uint32_t>(320 * 224, 0xFF336699u);
    void SetUp() override {
        CartridgeScenario::SetUp();
        ASSERT_NO_FATAL_FAILURE(boot());
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        genesis_local_states_shutdown();
        testing::internal::GetCapturedStdout();
        g_local_states_capture = genesis_rb_capture;
        s_blob_bytes = 64;
        CartridgeScenario::TearDown();
    }
    void present(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            genesis_local_states_note_frame(pic.data(), 320, 320, 224, 320, 224);
        }
    }
};

TEST_F(LocalStatesCart, RewindRestoresThreeBackAndCountsOn) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(genesis_local_states_setup(10, 6), 1);
    present(6);
    const std::string first = testing::internal::GetCapturedStdout();
    EXPECT_NE(first.find("[rewind] 10 snapshots, interval 6 (1.0 seconds)\n[rewind] snapshot size "), std::string::npos)
        << first;
    EXPECT_NE(first.find("[rewind] local presentation 0 bytes; retained history "), std::string::npos) << first;
    present(54);
    EXPECT_EQ(g_local_states.count, 10);
    EXPECT_EQ(g_local_states.tick, 10u);
    // The digest of the capture 3 back, taken from its blob.
    const RewindMeta* m = local_states_rewind_meta(3);
    ASSERT_NE(m, nullptr);
    size_t len = 0;
    const uint8_t* b = rbe_snap_ring_peek(g_local_states.ring, m->tick, &len);
    uint64_t want[kRbDigestWords];
    genesis_rb_digest_blob(b, len, want);
    ASSERT_EQ(genesis_local_states_open_rewind(), 1);
    s_selected = 3;
    ASSERT_EQ(genesis_local_states_accept(), 1);
    EXPECT_EQ(s_browser_mode, kBrowserNone);
    EXPECT_EQ(g_local_states.count, 7);
    uint64_t got[kRbDigestWords];
    genesis_rb_digest(got);
    for (int i = 2; i < kRbDigestWords; ++i) EXPECT_EQ(got[i], want[i]) << k_part_names[i - 1];
    present(6);
    EXPECT_EQ(g_local_states.tick, 8u) << "the restored tick + 1";
    EXPECT_EQ(g_local_states.count, 8);
}

TEST_F(LocalStatesCart, RewindOpensOnlyWithTwoSnapshotsAndNeverOverSaveStates) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(genesis_local_states_setup(10, 6), 1);
    present(6);
    EXPECT_EQ(genesis_local_states_open_rewind(), 0) << "one snapshot";
    present(6);
    s_browser_mode = kBrowserSlots;
    EXPECT_EQ(genesis_local_states_open_rewind(), 0) << "over SAVE STATES";
    s_browser_mode = kBrowserNone;
    const std::string path = test_user_dir() + "/r.bin";
    testing::internal::CaptureStderr();
    ASSERT_EQ(runner_save_state_file(path.c_str()), 1);
    ASSERT_EQ(runner_load_state_file(path.c_str()), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(genesis_local_states_open_rewind(), 0) << "a load starts the history afresh";
    present(12);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(genesis_local_states_open_rewind(), 1);
    s_browser_mode = kBrowserNone;
}

TEST_F(LocalStatesCart, HistoryStaysInsideTheBudget) {
    g_local_states_capture = fake_capture;
    s_blob_bytes = 8u << 20;
    testing::internal::CaptureStdout();
    ASSERT_EQ(genesis_local_states_setup(240, 1), 1);
    for (int i = 0; i < 20; ++i) genesis_local_states_note_frame(pic.data(), 320, 320, 224, 320, 224);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_local_states.count, 14);
    EXPECT_LE(g_local_states.history_bytes, 123150848u);
}

TEST_F(LocalStatesCart, SlotFilesAndTheirThumbnails) {
    const int slot = 5;
    const std::string state = local_states_slot_path(slot, false), thumb = local_states_slot_path(slot, true);
    std::remove(state.c_str());
    std::remove(thumb.c_str());
    refresh_slots();
    EXPECT_FALSE(g_local_states.slots[slot - 1].exists);
    genesis_local_states_note_frame(pic.data(), 320, 320, 224, 320, 224);
    testing::internal::CaptureStderr();
    ASSERT_EQ(runner_save_state_file(state.c_str()), 1);  // Shift+F5: the state, then its thumbnail
    testing::internal::GetCapturedStderr();
    genesis_local_states_slot_saved(slot);
    const SlotInfo& s = g_local_states.slots[slot - 1];
    EXPECT_TRUE(s.exists);
    EXPECT_TRUE(s.has_thumb);
    EXPECT_EQ(s.thumb[0], 0xFF336699u);
    const std::string good = test_read_file(thumb);
    ASSERT_EQ(good.size(), kThumbFileBytes + 8);
    test_write_file(thumb, good.substr(0, 8 + 46079));
    refresh_slots();
    EXPECT_TRUE(s.exists);
    EXPECT_FALSE(s.has_thumb) << "a short thumbnail shows SAVED";
    // A state saved again without its thumbnail: the old picture is of another moment.
    test_write_file(thumb, good);
    frames(3);
    testing::internal::CaptureStderr();
    ASSERT_EQ(runner_save_state_file(state.c_str()), 1);
    testing::internal::GetCapturedStderr();
    refresh_slots();
    EXPECT_FALSE(s.has_thumb);
}

// A slot file larger than any state shows as damaged without being read (a 4 GiB file would hold
// the game for seconds); the largest a state can be is still read, and a load says why it is refused.
TEST_F(LocalStatesCart, AnOversizedSlotFileShowsDamagedUnread) {
    const int slot = 6;
    const std::string state = local_states_slot_path(slot, false);
    const SlotInfo& s = g_local_states.slots[slot - 1];
    const struct {
        uint64_t size;
        bool damaged;
    } cases[] = {{kStateFileMaxBytes, false}, {kStateFileMaxBytes + 1, true}, {4ull << 30, true}};
    for (const auto& c : cases) {
        std::remove(state.c_str());
        ASSERT_TRUE(test_write_file(state, ""));
        ASSERT_EQ(truncate(state.c_str(), static_cast<off_t>(c.size)), 0);
        refresh_slots();
        EXPECT_TRUE(s.exists) << c.size;
        EXPECT_EQ(s.damaged != 0, c.damaged) << c.size;
        EXPECT_FALSE(s.has_thumb) << c.size;
    }
    s_browser_mode = kBrowserSlots;
    s_selected = slot - 1;
    // Both layouts name it: its G is the only one on the screen.
    for (int compact : {0, 1}) {
        const int w = compact ? 320 : 640, h = compact ? 224 : 448;
        std::vector<uint32_t> px(size_t(w) * h);
        local_states_draw_panel(px.data(), compact);
        EXPECT_EQ(glyph_count(px, 'G', w, h), 1) << (compact ? "compact: " : "full: ") << "DAMAGED";
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(genesis_local_states_accept(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[LOAD] " + state + " is larger than " + std::to_string(kStateFileMaxBytes) + " bytes\n");
    EXPECT_STREQ(s_status, "LOAD FAILED");
    s_browser_mode = kBrowserNone;
    std::remove(state.c_str());
    refresh_slots();
}

// SAVE STATES: SLOT N SAVED only when the state and its thumbnail were both written.
TEST_F(LocalStatesCart, SavedOnlyWithItsThumbnail) {
    const int slot = 3;
    const std::string state = local_states_slot_path(slot, false), thumb = local_states_slot_path(slot, true);
    std::remove(state.c_str());
    std::remove(thumb.c_str());
    genesis_local_states_note_frame(pic.data(), 320, 320, 224, 320, 224);
    s_browser_mode = kBrowserSlots;
    s_selected = slot - 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(genesis_local_states_save(), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(s_status, "SLOT 3 SAVED");
    // A folder where the thumbnail goes: the store never replaces it, so the save is not whole.
    std::remove(thumb.c_str());
    ASSERT_EQ(mkdir(thumb.c_str(), 0755), 0);
    s_browser_mode = kBrowserSlots;
    testing::internal::CaptureStderr();
    EXPECT_EQ(genesis_local_states_save(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(s_status, "SLOT 3 THUMBNAIL FAILED");
    EXPECT_NE(err.find("[SAVE] failed while writing " + thumb + "\n"), std::string::npos) << err;
    EXPECT_EQ(s_browser_mode, kBrowserSlots) << "the screen stays open";
    rmdir(thumb.c_str());
}

// Every text of both screens, in both layouts, is in the font: no character comes out as its '?',
// and the separators are drawn whole.
TEST_F(LocalStatesCart, ScreensDrawOnlyCharactersTheFontHas) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(genesis_local_states_setup(10, 6), 1);
    present(18);
    testing::internal::GetCapturedStdout();
    for (int compact : {0, 1}) {
        SCOPED_TRACE(compact ? "320 x 224" : "640 x 448");
        const int w = compact ? 320 : 640, h = compact ? 224 : 448;
        std::vector<uint32_t> px(size_t(w) * h);
        refresh_slots();
        s_browser_mode = kBrowserSlots;
        s_selected = 0;
        local_states_draw_panel(px.data(), compact);
        EXPECT_EQ(glyph_count(px, '?', w, h), 0) << "SAVE STATES";
        EXPECT_EQ(glyph_count(px, '/', w, h), compact ? 2 : 3) << "SAVE STATES";
        s_browser_mode = kBrowserNone;
        ASSERT_EQ(genesis_local_states_open_rewind(), 1);
        local_states_draw_panel(px.data(), compact);
        EXPECT_EQ(glyph_count(px, '?', w, h), 0) << "REWIND";
        EXPECT_EQ(glyph_count(px, '/', w, h), 2) << "REWIND";
        s_browser_mode = kBrowserNone;
    }
}

TEST_F(LocalStatesCart, PanelsAndTheirControls) {
    std::vector<uint32_t> px(640 * 448);
    refresh_slots();
    s_browser_mode = kBrowserSlots;
    s_selected = 0;
    local_states_draw_panel(px.data(), 0);
    EXPECT_EQ(px[5 * 640 + 5], 0xFFB66937u);
    EXPECT_EQ(px[20 * 640 + 5], 0xFF101A31u);
    EXPECT_EQ(px[68 * 640 + 20], 0xFFF6C66Bu) << "the selected cell's border";
    SDL_KeyboardEvent k{};
    k.type = SDL_KEYDOWN;
    k.keysym.sym = SDLK_RIGHT;
    local_states_key(k);
    k.keysym.sym = SDLK_DOWN;
    local_states_key(k);
    EXPECT_EQ(s_selected, 4);
    // Pad: D-pad left pressed, then held: a repeat after 350 ms, then every 90 ms.
    PadRepeat rep;
    local_states_pad_step(&rep, 32, 0, 1000);
    EXPECT_EQ(s_selected, 3);
    local_states_pad_step(&rep, 32, 32, 1349);
    EXPECT_EQ(s_selected, 3);
    local_states_pad_step(&rep, 32, 32, 1350);
    EXPECT_EQ(s_selected, 2);
    local_states_pad_step(&rep, 32, 32, 1439);
    local_states_pad_step(&rep, 32, 32, 1440);
    EXPECT_EQ(s_selected, 1);
    EXPECT_EQ(local_states_pad_step(&rep, 256, 0, 1500), 1) << "B closes";
    EXPECT_EQ(s_browser_mode, kBrowserNone);

    testing::internal::CaptureStdout();
    ASSERT_EQ(genesis_local_states_setup(10, 6), 1);
    present(18);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(genesis_local_states_open_rewind(), 1);
    local_states_draw_panel(px.data(), 0);
    for (int y : {0, 100, 275}) EXPECT_EQ(px[y * 640 + 300] >> 24, 0u) << "row " << y << " lets the game show";
    for (int y : {276, 279}) EXPECT_EQ(px[y * 640 + 300], 0xFFF6C66Bu) << "row " << y;
    k.keysym.sym = SDLK_ESCAPE;
    EXPECT_EQ(local_states_key(k), 1);
}

}  // namespace

namespace {

Uint32 push_escape(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    return 0;
}

// SAVE STATES over the slots as they are on disk, the first one selected.
void show_slots() {
    refresh_slots();
    s_browser_mode = kBrowserSlots;
    s_selected = 0;
}

// The modal over the open screen until the timer's Escape closes it; Escape never ends the run.
int modal_until_escape(SDL_Renderer* r, SDL_Texture* game, const SDL_Rect* picture, Uint32 ms,
                       SDL_TimerCallback escape, void* arg) {
    int running = 1, keep_off = 0;
    const SDL_TimerID t = SDL_AddTimer(ms, escape, arg);
    const int closed = local_states_modal(r, game, picture, &running, &keep_off);
    SDL_RemoveTimer(t);
    EXPECT_EQ(running, 1);
    return closed;
}

// The modal loop draws SAVE STATES through a software renderer and closes on Escape.
TEST(StateScreens, SaveStatesThroughTheSoftwareRenderer) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 448, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    SDL_RenderSetLogicalSize(r, 640, 448);
    SDL_Texture* game = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 224);
    show_slots();
    EXPECT_EQ(modal_until_escape(r, game, nullptr, 100, push_escape, nullptr), 1);
    EXPECT_EQ(s_browser_mode, kBrowserNone);
    const auto* px = static_cast<const uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    EXPECT_EQ(px[5 * pitch + 5], 0xFFB66937u);
    EXPECT_EQ(px[20 * pitch + 5], 0xFF101A31u);
    EXPECT_EQ(px[68 * pitch + 20], 0xFFF6C66Bu);
    SDL_DestroyTexture(game);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

// A picture shown 224 pixels tall (window scale 1) gets the 320 x 224 layout, drawn one to one:
// every row of the font stands, nothing is squeezed out.
TEST(StateScreens, ASmallPictureGetsTheCompactLayoutAtFullHeight) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 224, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    SDL_RenderSetLogicalSize(r, 320, 224);
    SDL_Texture* game = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 224);
    show_slots();
    EXPECT_EQ(modal_until_escape(r, game, nullptr, 100, push_escape, nullptr), 1);
    const auto* px = static_cast<const uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    std::vector<uint32_t> shown(320 * 224);
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) shown[size_t(y) * 320 + x] = px[y * pitch + x];
    EXPECT_EQ(shown[2 * 320 + 5], 0xFFB66937u);
    EXPECT_EQ(shown[38 * 320 + 6], 0xFFF6C66Bu) << "the selected cell's border";
    EXPECT_EQ(glyph_count(shown, '/', 320, 224), 2) << "the hint line, whole";
    EXPECT_EQ(glyph_count(shown, 'K', 320, 224), 1) << "BACK";
    SDL_DestroyTexture(game);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

// REWIND leaves the upper window to the game picture: the 320x224 picture in the corner of the
// real 512x480 game texture fills it, drawn through the picture's own rectangle.
TEST(StateScreens, RewindDrawsThePictureThroughItsOwnRectangle) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 448, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    SDL_RenderSetLogicalSize(r, 640, 448);
    SDL_Texture* game = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 512, 480);
    constexpr uint32_t kPicture = 0xFF20C040u, kOutside = 0xFFFF00FFu;
    std::vector<uint32_t> texels(512 * 480, kOutside);
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) texels[y * 512 + x] = kPicture;
    ASSERT_EQ(SDL_UpdateTexture(game, nullptr, texels.data(), 512 * 4), 0);
    s_browser_mode = kBrowserRewind;
    s_selected = 0;
    const SDL_Rect picture{0, 0, 320, 224};
    EXPECT_EQ(modal_until_escape(r, game, &picture, 100, push_escape, nullptr), 1);
    const auto* px = static_cast<const uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    // The corners of the part the band leaves open.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 0}, std::pair{0, 275}, std::pair{639, 275}})
        EXPECT_EQ(px[y * pitch + x], kPicture) << x << "," << y;
    EXPECT_NE(px[447 * pitch + 639], kOutside) << "the band covers the bottom";
    SDL_DestroyTexture(game);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

}  // namespace

namespace {

constexpr uint32_t kGamePicture = 0xFF20C040u;

// Escape once the screen has shown a frame: a row four fifths down, inside either panel at every
// size, holds a pixel that is neither the game picture nor black. Until then it looks again every
// 10 ms.
Uint32 escape_once_shown(Uint32 interval, void* surface) {
    const auto* s = static_cast<const SDL_Surface*>(surface);
    const uint32_t* row = static_cast<const uint32_t*>(s->pixels) + (s->h * 4 / 5) * (s->pitch / 4);
    bool shown = false;
    for (int x = 0; x < s->w && !shown; ++x) shown = row[x] != kGamePicture && (row[x] & 0xFFFFFF) != 0;
    if (!shown) return interval;
    return push_escape(interval, nullptr);
}

// A window's pixels after a state screen was shown through its modal and closed.
struct Shown {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// The bounding box of what the screen drew: neither the game picture nor the black around it.
bool panel_box(const Shown& s, int* x0, int* y0, int* x1, int* y1) {
    *x0 = s.w, *y0 = s.h, *x1 = -1, *y1 = -1;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const uint32_t c = s.at(x, y);
            if (c == kGamePicture || (c & 0xFFFFFF) == 0) continue;
            *x0 = std::min(*x0, x), *y0 = std::min(*y0, y), *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
        }
    return *x1 >= *x0;
}

// n characters of the 8x8 font at panel texel (x, y) and the scale given, each font pixel sampled
// at its middle through the panel's place in the window; '~' for a cell that is no glyph.
std::string read_text(const Shown& s, double px, double py, double sx, double sy, int x, int y, int scale,
                      uint32_t colour, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) {
        uint8_t rows[8] = {};
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                const int X = int(px + (x + (8 * k + c) * scale + scale / 2.0) * sx);
                const int Y = int(py + (y + r * scale + scale / 2.0) * sy);
                if (X >= 0 && Y >= 0 && X < s.w && Y < s.h && s.at(X, Y) == colour) rows[r] |= uint8_t(1u << c);
            }
        char found = '~';
        for (int code = ' '; code < ' ' + 96 && found == '~'; ++code)
            if (!std::memcmp(k_bitmap_font[code - ' '], rows, 8)) found = char(code);
        out += found;
    }
    return out;
}

struct ScreenText {
    int x, y, scale;
    uint32_t colour;
    const char* text;
};
struct ScreenLayout {
    int w, h;
    int band_top;              // REWIND: the first row of its band
    ScreenText heading, line;  // the heading and the last line of the screen
};
constexpr uint32_t kGoldText = 0xFFF6C66Bu, kWhiteText = 0xFFF2F1EAu;
constexpr ScreenLayout kSlotsFull{640, 448, 0, {22, 20, 2, kGoldText, "SAVE STATES"},
                                  {23, 44, 1, kWhiteText, "SELECT A SLOT  /  ENTER LOADS  /  S SAVES  /  ESC BACK"}};
constexpr ScreenLayout kSlotsCompact{320, 224, 0, {8, 8, 2, kGoldText, "SAVE STATES"},
                                     {8, 27, 1, kWhiteText, "ENTER LOADS / S SAVES / ESC BACK"}};
constexpr ScreenLayout kRewindFull{640, 448, 276, {20, 288, 2, kGoldText, "REWIND"},
                                   {20, 436, 1, kWhiteText, "ENTER RESTORE  /  ESC CANCEL"}};
constexpr ScreenLayout kRewindCompact{320, 224, 116, {8, 122, 2, kGoldText, "REWIND"},
                                      {8, 212, 1, kWhiteText, "ENTER RESTORE / ESC CANCEL"}};

// Both screens through their modal in every video mode the VDP shows (H32 and H40; 224, 240 and
// 448 lines, the last squashed and raw) at window scales 1-4, a resized window and a
// fullscreen-sized one: the layout is the compact one in a window of less than 640x448, drawn with
// square pixels, and its heading and last line read back whole from the window, every row and
// column of the font standing.
TEST_F(LocalStatesCart, EachScreenReadsBackInEveryVideoMode) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(genesis_local_states_setup(10, 6), 1);
    present(18);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct Mode {
        int w, h, interlace;
    } modes[] = {{256, 224, 0}, {320, 224, 0}, {256, 240, 0}, {320, 240, 0}, {256, 448, 0}, {320, 448, 0}, {320, 448, 1}};
    std::vector<std::pair<int, int>> windows;
    for (int k = 1; k <= 4; ++k) windows.push_back({320 * k, 224 * k});
    windows.push_back({1920, 1080});
    windows.push_back({620, 460});  // a resized window: a 240-line picture 448 tall in fewer than 640 columns
    const int saved_w = s_screen_width, saved_h = s_screen_height, saved_i = s_interlace_display_mode;
    // One renderer a window, kept for all its modes: the logical size is applied once a renderer.
    for (const auto& [ww, wh] : windows) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, ww, wh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(r, nullptr) << SDL_GetError();
        SDL_Texture* game = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 512, 480);
        std::vector<uint32_t> texels(512 * 480, kGamePicture);
        ASSERT_EQ(SDL_UpdateTexture(game, nullptr, texels.data(), 512 * 4), 0);
        for (const bool rewind : {false, true})
            for (const Mode& m : modes) {
                SCOPED_TRACE(testing::Message() << (rewind ? "REWIND " : "SAVE STATES ") << m.w << "x" << m.h
                                                << (m.interlace ? " raw" : "") << " in " << ww << "x" << wh);
                s_screen_width = m.w;
                s_screen_height = m.h;
                s_interlace_display_mode = m.interlace;
                update_render_logical_size(r);
                SDL_FillRect(surface, nullptr, 0);
                const bool compact = ww < 640 || wh < 448;
                const ScreenLayout& l = compact ? (rewind ? kRewindCompact : kSlotsCompact)
                                                : (rewind ? kRewindFull : kSlotsFull);
                if (rewind) {
                    ASSERT_EQ(genesis_local_states_open_rewind(), 1);
                } else {
                    show_slots();
                }
                EXPECT_EQ(modal_until_escape(r, game, nullptr, 10, escape_once_shown, surface), 1);
                Shown shown;
                shown.w = ww, shown.h = wh;
                shown.px.resize(size_t(ww) * wh);
                const auto* src = static_cast<const uint32_t*>(surface->pixels);
                for (int y = 0; y < wh; ++y)
                    for (int x = 0; x < ww; ++x) shown.px[size_t(y) * ww + x] = src[y * (surface->pitch / 4) + x];
                int x0, y0, x1, y1;
                ASSERT_TRUE(panel_box(shown, &x0, &y0, &x1, &y1));
                // REWIND draws from its band down: the panel's top is found from the band's height.
                const double sx = double(x1 + 1 - x0) / l.w;
                const double sy = double(y1 + 1 - y0) / (l.h - l.band_top);
                const double top = y1 + 1 - l.h * sy;
                EXPECT_NEAR(sx, sy, 0.02) << "square panel pixels";
                EXPECT_GE(sy, 1.0) << "no row of the panel dropped";
                EXPECT_GE(sx, 1.0) << "no column of the panel dropped";
                for (const ScreenText& t : {l.heading, l.line})
                    EXPECT_EQ(read_text(shown, x0, top, sx, sy, t.x, t.y, t.scale, t.colour, int(std::strlen(t.text))),
                              t.text);
            }
        SDL_DestroyTexture(game);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surface);
    }
    s_screen_width = saved_w;
    s_screen_height = saved_h;
    s_interlace_display_mode = saved_i;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

}  // namespace
