// The option row layout and the integer and text option widgets in headless GUI frames, with input
// injected through ImGuiIO; the text option's Browse over a registered path and a fake picker.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/mod_listing.h"
#include "launcher/ui/mod_widgets.h"
#include "launcher/ui/pickers/pickers.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/mods/fake_provider.h"

namespace {

// Everything not set here stays zero from the braces, including slider and display_divisor, so a
// test gets the plain number box unless it sets those itself. The text fields go through snprintf,
// which cuts at the array size and always terminates.
VantorLauncherCModOption integer_option(int64_t min, int64_t max, int64_t step, const char* value) {
    VantorLauncherCModOption o{};
    std::snprintf(o.key, sizeof o.key, "%s", "level");
    std::snprintf(o.label, sizeof o.label, "%s", "Level");
    std::snprintf(o.value, sizeof o.value, "%s", value);
    o.kind = 2;
    o.min = min;
    o.max = max;
    o.step = step;
    return o;
}

// A window with no padding whose content is exactly width wide.
void in_region(float width, const std::function<void()>& body) {
    // The outer window is 40 wider than the child, so the child's own width, not the window edge,
    // is what the body has to lay out in.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width + 40, 400));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("options", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::BeginChild("region", ImVec2(width, 300));
    body();
    ImGui::EndChild();
    ImGui::End();
    ImGui::PopStyleVar();
}

// Widget state such as focus, the active item and text being edited lives in gui_ between frames,
// so each test is a sequence: set input, run frames, look at the count and buffer_.
class OptionWidgets : public ::testing::Test {
protected:
    // Draws the option and returns how many frames reported a change; buffer keeps the last value.
    int frames(int count, const VantorLauncherCModOption& o, bool audio = false) {
        int changes = 0;
        // Input set before this call is what the drawn frame sees. A change of input needs at
        // least one frame after it to have any effect.
        for (int i = 0; i < count; ++i) gui_.frame([&] { draw(o, audio, &changes); });
        return changes;
    }
    void draw(const VantorLauncherCModOption& o, bool audio, int* changes) {
        in_region(600, [&] {
            ImGui::PushID(o.key);
            if (draw_mod_integer_option(o, buffer_, audio)) ++*changes;
            ImGui::PopID();
        });
    }
    void type(const char* text) {
        // Characters queue up in ImGuiIO until the next frame. The cast keeps bytes above 127 from
        // turning negative, but each byte still becomes one character, so only ASCII text arrives
        // as written.
        for (const char* c = text; *c; ++c) ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(*c));
    }
    // The key stays down until it is cleared, so a press needs a frame while down and another
    // after release before the same key can count as pressed again.
    void key(int k, bool down) { ImGui::GetIO().KeysDown[k] = down; }
    ShimRect rect(const char* name) {
        ShimRect r{};
        // A missing item fails the test but does not stop it; the caller then carries on with
        // whatever is in the rectangle, zeros unless the lookup wrote to it.
        EXPECT_TRUE(shim_item_rect(name, &r)) << name;
        return r;
    }
    // Clicks at a point for one press and one release frame.
    int click_at(float x, float y, const VantorLauncherCModOption& o) {
        // The pointer moves one frame before the press so the widget is already hovered when the
        // button goes down. The result adds up the changes of all three frames, whichever one
        // reports them.
        gui_.pointer(x, y);
        int n = frames(1, o);
        gui_.button(true);
        n += frames(1, o);
        gui_.button(false);
        return n + frames(1, o);
    }
    HeadlessGui gui_;
    char buffer_[128] = {};
};

// The rows sit on both sides of each limit. 490 is the 260 control offset plus the 230 maximum
// width, so 489 already drops the control below. A label of 34 characters is 238 pixels and still
// fits beside; 35 make 245 and do not.
TEST_F(OptionWidgets, RowLayoutBesideOrBelowTheLabel) {
    struct Row {
        float avail;
        int label_chars;  // 7 pixels each in the default font
        bool beside;
    } rows[] = {{490, 34, true}, {489, 34, false}, {490, 35, false}, {800, 20, true}, {300, 5, false}};
    for (const Row& r : rows) {
        const std::string label(r.label_chars, 'x');
        ImVec2 start, control;
        float width = 0;
        // The second frame overwrites what the first one captured, so the checks below see the
        // layout after the windows have existed for a frame.
        for (int i = 0; i < 2; ++i)
            gui_.frame([&] {
                in_region(r.avail, [&] {
                    start = ImGui::GetCursorScreenPos();
                    width = mod_option_control(label.c_str());
                    control = ImGui::GetCursorScreenPos();
                });
            });
        SCOPED_TRACE(testing::Message() << r.avail << " with " << r.label_chars << " characters");
        if (r.beside) {
            EXPECT_EQ(control.x - start.x, 260);
            EXPECT_EQ(control.y, start.y);
        } else {
            EXPECT_EQ(control.x, start.x);
            EXPECT_GT(control.y, start.y);
        }
        EXPECT_GE(width, 1);
        EXPECT_LE(width, 230);
    }
}

// Snapping goes down to a grid that starts at min, not at zero: 57 with min 5 and step 10 is 5 + 5
// * 10 = 55, and -35 with min -50 and step 20 has not completed a step, so it gives -50.
// Unparsable text, trailing letters, a number too big for 64 bits and a reversed range all yield
// min, while a readable number above max yields max.
TEST(OptionValues, IntegerParseClampAndSnap) {
    struct Row {
        int64_t min, max, step;
        const char* value;
        int64_t shown, snapped;
    } rows[] = {
        {0, 100, 10, "37", 37, 30},  {5, 100, 10, "57", 57, 55},   {3, 100, 1, "abc", 3, 3},
        {10, 5, 1, "7", 10, 10},     {0, 100, 10, "", 0, 0},       {0, 100, 10, "150", 100, 100},
        {0, 100, 10, "12x", 0, 0},   {-50, 50, 20, "-35", -35, -50},
        {INT64_MIN, INT64_MAX, 3, "9223372036854775807", INT64_MAX, INT64_MAX},
        {INT64_MIN, INT64_MAX, 7, "99999999999999999999", INT64_MIN, INT64_MIN},
    };
    for (const Row& r : rows) {
        VantorLauncherCModOption o = integer_option(r.min, r.max, r.step, r.value);
        EXPECT_EQ(mod_integer_value(o, o.value), r.shown) << r.value;
        EXPECT_EQ(mod_integer_snap(o, mod_integer_value(o, o.value)), r.snapped) << r.value;
    }
    VantorLauncherCModOption wide = integer_option(INT64_MIN, INT64_MAX, 1000, "0");
    // The distance from min to max is 2^64 - 1, which overflows a signed subtraction, so it is
    // taken unsigned. Its remainder by 1000 is 615, and the expected result is INT64_MAX - 615.
    EXPECT_EQ(mod_integer_snap(wide, INT64_MAX), INT64_MAX - int64_t((uint64_t(INT64_MAX) - uint64_t(INT64_MIN)) % 1000));
}

// A slider is used only while the range fits. Undivided, the limits are -2^62 and 2^62 - 1; with a
// divisor of 100 they are 2^53 - 1 either way, up to which a double holds every integer exactly.
// One past a limit falls back to the box.
TEST(OptionValues, ControlKindAndDecimals) {
    struct Row {
        int slider;
        int64_t divisor, min, max;
        ModIntegerControl kind;
    } rows[] = {
        {0, 0, 0, 100, kModIntegerBox},
        {1, 0, 0, 100, kModIntegerSlider},
        {1, 1, -4611686018427387904LL, 4611686018427387903LL, kModIntegerSlider},
        {1, 0, -4611686018427387905LL, 0, kModIntegerBox},
        {1, 0, 0, 4611686018427387904LL, kModIntegerBox},
        {1, 100, 0, 1000, kModIntegerFixed},
        {1, 100, -9007199254740991LL, 9007199254740991LL, kModIntegerFixed},
        {1, 100, 0, 9007199254740992LL, kModIntegerBox},
    };
    for (const Row& r : rows) {
        VantorLauncherCModOption o = integer_option(r.min, r.max, 1, "0");
        o.slider = r.slider;
        o.display_divisor = r.divisor;
        EXPECT_EQ(mod_integer_control(o), r.kind) << r.min << ".." << r.max << " /" << r.divisor;
    }
    const struct {
        // The count of decimals goes up at 20, 200 and 2000, not at powers of ten: 19 still shows
        // one decimal and 20 shows two.
        int64_t d;
        int k;
    } dec[] = {{2, 1}, {19, 1}, {20, 2}, {100, 2}, {199, 2}, {200, 3}, {1999, 3}, {2000, 4}};
    for (const auto& d : dec) EXPECT_EQ(mod_fixed_decimals(d.d), d.k) << d.d;
}

TEST_F(OptionWidgets, StepButtonCommitsOnTheGrid) {
    VantorLauncherCModOption o = integer_option(0, 100, 10, "37");
    frames(2, o);
    const ShimRect r = rect("##integer");  // the -/+ buttons after the box; + is the last square
    const float h = r.h;
    // The buttons are squares as high as the box, so half a height in from the right edge is the
    // middle of the + button.
    EXPECT_EQ(click_at(r.x + r.w - h / 2, r.y + h / 2, o), 1);
    EXPECT_STREQ(buffer_, "40") << "37 stepped up is 47, committed on the grid from 0";
}

TEST_F(OptionWidgets, TypedNumberCommitsOnceOnEnter) {
    VantorLauncherCModOption o = integer_option(5, 100, 10, "5");
    frames(2, o);
    const ShimRect r = rect("##integer");
    // This click only gives the box focus, which must not count as a change.
    EXPECT_EQ(click_at(r.x + 10, r.y + r.h / 2, o), 0);
    type("57");
    EXPECT_EQ(frames(2, o), 0) << "nothing while typing";
    key(ImGuiKey_Enter, true);
    int n = frames(1, o);
    key(ImGuiKey_Enter, false);
    n += frames(2, o);
    EXPECT_EQ(n, 1);
    // 57 snaps to 55 on the grid from 5. It also shows that the typing replaced the old 5: 557 or
    // 575 would be clamped to 100 and end up as 95.
    EXPECT_STREQ(buffer_, "55");
}

TEST_F(OptionWidgets, SliderStoresOnlyOnRelease) {
    VantorLauncherCModOption o = integer_option(0, 1000, 1, "250");
    o.slider = 1;
    o.display_divisor = 100;
    frames(2, o);
    const ShimRect r = rect("##integer");
    // A quarter of the width is about where the grab sits for 250 in 0 to 1000, so the drag starts
    // close to the current value.
    gui_.pointer(r.x + r.w * 0.25f, r.y + r.h / 2);
    int n = frames(1, o);
    gui_.button(true);
    for (float f = 0.3f; f < 0.8f; f += 0.1f) {
        gui_.pointer(r.x + r.w * f, r.y + r.h / 2);
        n += frames(1, o);
    }
    EXPECT_EQ(n, 0) << "a drag stores nothing";
    gui_.button(false);
    n += frames(2, o);
    EXPECT_EQ(n, 1);
    // The buffer holds the undivided integer: a slider showing 7.00 with divisor 100 stores 700.
    const long long v = std::atoll(buffer_);
    // The loop adds 0.1f in float, so its last stop may be near 0.7 or near 0.8 of the width. The
    // wide bounds accept either.
    EXPECT_GT(v, 600);
    EXPECT_LT(v, 900);

    // Ctrl+click types a value: 3.14 stores 314.
    ImGui::GetIO().KeyCtrl = true;
    click_at(r.x + r.w / 2, r.y + r.h / 2, o);
    ImGui::GetIO().KeyCtrl = false;
    // Each Backspace needs its own down and up frame, since a held key is one press. Eight are
    // enough, as the longest text with two decimals in this range is 10.00.
    for (int i = 0; i < 8; ++i) {
        key(ImGuiKey_Backspace, true);
        frames(1, o);
        key(ImGuiKey_Backspace, false);
        frames(1, o);
    }
    type("3.14");
    frames(1, o);
    key(ImGuiKey_Enter, true);
    // The count starts afresh here, so it covers only the commit by Enter.
    n = frames(1, o);
    key(ImGuiKey_Enter, false);
    n += frames(2, o);
    EXPECT_EQ(n, 1);
    EXPECT_STREQ(buffer_, "314");
}

TEST_F(OptionWidgets, TheAudioOptionGetsTheAudioSlider) {
    // The audio slider needs both the caller's permission and a step of 5; with either one missing
    // the ordinary integer control is drawn.
    struct Row {
        int64_t step;
        bool allowed;
        const char* drawn;
    } rows[] = {{5, true, "##audio_buffer"}, {10, true, "##integer"}, {5, false, "##integer"}};
    for (const Row& r : rows) {
        VantorLauncherCModOption o = integer_option(20, 180, r.step, "70");
        frames(1, o, r.allowed);
        ShimRect rc;
        EXPECT_TRUE(shim_item_rect(r.drawn, &rc)) << r.step << " " << r.allowed;
    }
}

// ---- Text options ----

class TextOption : public OptionWidgets {
protected:
    void SetUp() override {
        m_ = std::make_unique<LauncherModel>();
        // Both setters write to stored_ and report success, so a test can check the value without
        // caring which one was called; fake_.calls tells them apart.
        fake_.set_option = [this](const char*, const char*, const char*, const char* v) {
            stored_ = v;
            return 1;
        };
        fake_.set_package_option = [this](const char*, const char*, const char* v) {
            stored_ = v;
            return 1;
        };
        table_ = fake_.table();
        // The model keeps a pointer to this member, and the Browse test registers its paths with
        // the same address.
        m_->host.mod_provider = &table_;
        std::snprintf(option_.key, sizeof option_.key, "%s", "skin");
        std::snprintf(option_.label, sizeof option_.label, "%s", "Skin file");
        std::snprintf(option_.value, sizeof option_.value, "%s", "old");
        option_.kind = 3;
    }
    int text_frames(int count, const char* feature = "look") {
        int changes = 0;
        for (int i = 0; i < count; ++i)
            gui_.frame([&] {
                in_region(600, [&] {
                    ImGui::PushID(option_.key);
                    if (draw_mod_text_option(m_.get(), "pack", feature, option_, buffer_)) ++changes;
                    ImGui::PopID();
                    // Static because the text must outlive the frame; it is shared by every call
                    // in the process.
                    static char other[8];
                    ImGui::InputText("##next", other, sizeof other);  // where Tab goes
                });
            });
        return changes;
    }
    std::unique_ptr<LauncherModel> m_;
    FakeProvider fake_;
    VantorLauncherCModProvider table_{};
    VantorLauncherCModOption option_{};
    std::string stored_;
};

TEST_F(TextOption, AnEditLeftWithTabStoresOnce) {
    text_frames(2);
    ShimRect r;
    // The lookup is called directly because rect() would fail the test when the item is absent,
    // which is the expected result here.
    EXPECT_FALSE(shim_item_rect("Browse", &r)) << "no registered path, no Browse";
    r = rect("##text");
    gui_.pointer(r.x + 5, r.y + r.h / 2);
    text_frames(1);
    gui_.button(true);
    text_frames(1);
    gui_.button(false);
    text_frames(1);
    type("X");
    EXPECT_EQ(text_frames(2), 0);
    key(ImGuiKey_Tab, true);
    int n = text_frames(1);
    key(ImGuiKey_Tab, false);
    n += text_frames(3);
    EXPECT_EQ(n, 1);
    // Only the presence of X is checked, so the test does not depend on where the click put the
    // caret in the old text.
    EXPECT_NE(std::string(buffer_).find('X'), std::string::npos) << buffer_;
}

// The fake picker is a free function with no captures, so it leaves the callback and title in
// globals for the test to read.
std::function<void(const char*)> s_pick_done;
std::string s_pick_title;
void fake_pick(LauncherModel*, const char* title, std::vector<std::string> patterns, const char*,
               std::function<void(const char*)> done) {
    s_pick_title = title;
    // A failed check returns before the callback is saved, and the test then stops at its own
    // check of s_pick_done.
    ASSERT_EQ(patterns.size(), 2u);
    EXPECT_EQ(patterns[1], "*.bmp");
    s_pick_done = done;
}

TEST_F(TextOption, BrowseStoresThePickThroughTheProvider) {
    VantorLauncherCModTextPath path{};
    std::snprintf(path.title, sizeof path.title, "%s", "Pictures");
    path.pattern_count = 2;
    std::snprintf(path.patterns[0], sizeof path.patterns[0], "%s", "*.png");
    std::snprintf(path.patterns[1], sizeof path.patterns[1], "%s", "*.bmp");
    ASSERT_TRUE(vantor_launcher_register_mod_text_path_v1(&table_, "pack", "look", "skin", path));
    // The null feature registers the path for the package's own option, which the second round of
    // the loop draws.
    ASSERT_TRUE(vantor_launcher_register_mod_text_path_v1(&table_, "pack", nullptr, "skin", path));
    g_mod_pick_file = fake_pick;
    // The cast gives both list elements the same type; a bare nullptr would keep the compiler from
    // deducing the list.
    for (const char* feature : {"look", static_cast<const char*>(nullptr)}) {
        fake_.calls.clear();
        stored_.clear();
        // Cleared each round so that the check after the click proves this round opened the
        // picker.
        s_pick_done = nullptr;
        text_frames(2, feature);
        const ShimRect r = rect("Browse");
        gui_.pointer(r.x + r.w / 2, r.y + r.h / 2);
        text_frames(1, feature);
        gui_.button(true);
        text_frames(1, feature);
        gui_.button(false);
        // Opening the picker is not a change. The value is stored later, when the callback runs
        // outside any frame.
        EXPECT_EQ(text_frames(1, feature), 0);
        ASSERT_TRUE(s_pick_done);
        // The picker is titled with the option's label, not with the registered title Pictures.
        EXPECT_EQ(s_pick_title, "Skin file");
        s_pick_done("/home/user/skin.png");
        EXPECT_EQ(stored_, "/home/user/skin.png");
        ASSERT_EQ(fake_.calls.size(), 1u);
        EXPECT_EQ(fake_.calls[0], feature ? "set_option(pack,look,skin,/home/user/skin.png)"
                                          : "set_package_option(pack,skin,/home/user/skin.png)");
        // A path the value text cannot hold is refused, not cut.
        s_pick_done(("/" + std::string(200, 'p')).c_str());
        // The path is 201 bytes long. The user gets a notice, and the call count stays at one
        // because the provider is not reached.
        EXPECT_STREQ(m_->notice, "This value is too long for this option (127 bytes at most).");
        EXPECT_EQ(fake_.calls.size(), 1u);
        s_pick_done(nullptr);  // cancelled: nothing
        EXPECT_EQ(fake_.calls.size(), 1u);
    }
    // The picker is a global, so the real one is put back for tests that run later in the same
    // process.
    g_mod_pick_file = ui_pick_file;
}

}  // namespace
