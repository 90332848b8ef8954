// The launcher backdrops drawn headless: the draw lists they leave for one frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "launcher/theme.h"
#include "launcher/ui/artwork/backgrounds.h"
#include "tests/launcher/imgui_headless.h"

namespace {

using namespace ps2_background_detail;

std::vector<ImDrawVert> vertices(const ImDrawList* dl) { return {dl->VtxBuffer.begin(), dl->VtxBuffer.end()}; }

bool same(const std::vector<ImDrawVert>& a, const std::vector<ImDrawVert>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].pos.x != b[i].pos.x || a[i].pos.y != b[i].pos.y || a[i].col != b[i].col) return false;
    return true;
}

int count_colour(const ImDrawList* dl, ImU32 col) {
    int n = 0;
    for (const ImDrawVert& v : dl->VtxBuffer) n += v.col == col;
    return n;
}

class Backgrounds : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
    }
    void TearDown() override { g_th = nullptr; }
    // One frame with the backdrop over the given area.
    void draw(ImVec2 pos, ImVec2 size) {
        gui_.frame([&] { draw_crt_background(pos, size); });
    }
    // One frame of the PS2 scene into the background list.
    std::vector<ImDrawVert> ps2(ImVec2 size, float t) {
        std::vector<ImDrawVert> out;
        gui_.frame([&] {
            ImDrawList* dl = ImGui::GetBackgroundDrawList();
            draw_ps2_startup_background(dl, ImVec2(0, 0), size, t);
            out = vertices(dl);
        });
        return out;
    }
    HeadlessGui gui_{800, 600};
    LauncherTheme theme_{};
};

TEST_F(Backgrounds, GradientStylesAndTheScanlineOverlay) {
    struct Case {
        int style;
        float scanline_alpha;
        int flag;
        int rects;      // gradient rectangles in the background list
        int lines;      // scanline rows in the foreground list
    } cases[] = {
        {0, 0.18f, 1, 3, 200},  // 600 px: rows 0, 3, ..., 597
        {7, 0.18f, 1, 3, 200},  // an unknown style is the gradient
        {7, 0.18f, 0, 3, 0},
        {0, 0.0f, 1, 3, 0},     // a transparent line colour draws nothing
    };
    for (const Case& c : cases) {
        theme_.background_style = c.style;
        theme_.scanline.a = c.scanline_alpha;
        theme_.scanlines = c.flag;
        draw(ImVec2(0, 0), ImVec2(800, 600));
        EXPECT_EQ(ImGui::GetBackgroundDrawList()->VtxBuffer.Size, 4 * c.rects) << c.style;
        EXPECT_EQ(ImGui::GetForegroundDrawList()->VtxBuffer.Size, 4 * c.lines) << c.style << " " << c.scanline_alpha;
    }
    // The glow strip: accent at a tenth of its alpha at the top, fading out over 90 pixels.
    theme_.background_style = 0;
    draw(ImVec2(0, 0), ImVec2(800, 600));
    const ImDrawList* bg = ImGui::GetBackgroundDrawList();
    const ImDrawVert* glow = &bg->VtxBuffer[8];
    EXPECT_EQ(glow[0].pos.y, 0.0f);
    EXPECT_EQ(glow[2].pos.y, 90.0f);
    EXPECT_NEAR(double(glow[0].col >> IM_COL32_A_SHIFT), 0.10 * 255, 1.0);
    EXPECT_EQ(glow[2].col >> IM_COL32_A_SHIFT, 0u);
}

TEST_F(Backgrounds, SpiralIsTimedAndTheGenesisGradientIsNot) {
    theme_.background_style = 0;
    draw(ImVec2(0, 0), ImVec2(800, 600));
    auto a = vertices(ImGui::GetBackgroundDrawList());
    gui_.frame([] {}, 3.0f);
    draw(ImVec2(0, 0), ImVec2(800, 600));
    EXPECT_TRUE(same(a, vertices(ImGui::GetBackgroundDrawList())));
    theme_.background_style = 3;
    draw(ImVec2(0, 0), ImVec2(800, 600));
    a = vertices(ImGui::GetBackgroundDrawList());
    EXPECT_GT(a.size(), 12u + 400u);  // three rectangles and the arms' segments
    gui_.frame([] {}, 3.0f);
    draw(ImVec2(0, 0), ImVec2(800, 600));
    EXPECT_FALSE(same(a, vertices(ImGui::GetBackgroundDrawList())));
}

TEST_F(Backgrounds, GlassGlowAndItsGradientStep) {
    theme_.background_style = 2;
    const ImU32 glow = IM_COL32(84, 64, 166, 4);
    draw(ImVec2(0, 0), ImVec2(800, 600));
    EXPECT_GE(count_colour(ImGui::GetBackgroundDrawList(), glow), 16 * 64) << "sixteen circles";
    EXPECT_EQ(ImGui::GetForegroundDrawList()->VtxBuffer.Size, 0) << "no scanlines over glass";
    draw(ImVec2(10, 10), ImVec2(0, 0));
    EXPECT_EQ(count_colour(ImGui::GetBackgroundDrawList(), glow), 0);

    // The shading runs from colour A at point 0 to colour B at point 4; a degenerate octagon stays A.
    const ImU32 a = IM_COL32(200, 0, 0, 190), b = IM_COL32(0, 0, 200, 190);
    gui_.frame([&] {
        ImDrawList* dl = ImGui::GetBackgroundDrawList();
        const ImVec2 pts[8] = {{100, 100}, {150, 90}, {180, 120}, {170, 180}, {120, 200}, {80, 190}, {60, 150}, {70, 110}};
        const int first = dl->VtxBuffer.Size;
        gamecube_background::glass(dl, pts, a, b);
        // The opaque vertex nearest a point carries that end's colour.
        auto nearest = [&](ImVec2 p) {
            const ImDrawVert* best = nullptr;
            float d = 1e9f;
            for (int i = first; i < dl->VtxBuffer.Size; ++i) {
                const ImDrawVert& v = dl->VtxBuffer[i];
                const float e = std::hypot(v.pos.x - p.x, v.pos.y - p.y);
                if ((v.col >> IM_COL32_A_SHIFT) && e < d) d = e, best = &v;
            }
            return best ? best->col : 0u;
        };
        const ImU32 at0 = nearest(pts[0]), at4 = nearest(pts[4]);
        EXPECT_GT(at0 & 0xff, 190u);
        EXPECT_LT((at0 >> 16) & 0xff, 10u);
        EXPECT_LT(at4 & 0xff, 10u);
        EXPECT_GT((at4 >> 16) & 0xff, 190u);
        EXPECT_EQ(at0 >> IM_COL32_A_SHIFT, 190u);
        const ImVec2 dot[8] = {{50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}};
        const int from = dl->VtxBuffer.Size;
        gamecube_background::glass(dl, dot, a, b);
        for (int i = from; i < dl->VtxBuffer.Size; ++i)
            EXPECT_EQ(dl->VtxBuffer[i].col & 0xffffff, a & 0xffffff) << "no gradient step";
    });
}

TEST_F(Backgrounds, Ps2SceneIsFixedByTime) {
    const ImVec2 size(800, 600);
    const auto at0 = ps2(size, 0.0f);
    EXPECT_TRUE(same(at0, ps2(size, 0.0f))) << "the same layout every frame";
    EXPECT_FALSE(same(at0, ps2(size, 2.5f)));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(same(at0, ps2(size, nan)));
    EXPECT_TRUE(same(at0, ps2(size, inf)));
    EXPECT_TRUE(ps2(ImVec2(0, 600), 1.0f).empty());
    EXPECT_TRUE(ps2(ImVec2(800, -1), 1.0f).empty());
    gui_.frame([] { draw_ps2_startup_background(nullptr, ImVec2(0, 0), ImVec2(800, 600), 1.0f); });

    struct Dolly {
        float t, e;
    } dolly[] = {{0.0f, 31.0f}, {-1.0f, 31.0f}, {6.0f, 30.0f}, {60.0f, 30.0f}, {3.0f, 30.5f}, {nan, 31.0f}};
    for (const Dolly& d : dolly) EXPECT_FLOAT_EQ(camera_height(d.t), d.e) << d.t;
}

TEST_F(Backgrounds, Ps2FacesColumnsAndTheirOrders) {
    static Face faces[kMaxFaces];
    for (float t : {0.0f, 1.7f, 9.0f, 123.0f}) {
        const int n = collect_faces(ImVec2(800, 600), t, faces);
        EXPECT_LE(n, kMaxFaces);
        EXPECT_GE(n, kColumns + 48) << "every top and every cube face";
        int tops = 0;
        for (int i = 0; i < n; ++i) tops += faces[i].column >= 0;
        EXPECT_EQ(tops, kColumns);
    }

    Face three[3] = {};
    const float depths[3] = {5.0f, 12.5f, 9.0f};
    for (int i = 0; i < 3; ++i) three[i].depth = depths[i];
    sort_faces(three, 3);
    EXPECT_EQ(three[0].depth, 12.5f);
    EXPECT_EQ(three[1].depth, 9.0f);
    EXPECT_EQ(three[2].depth, 5.0f);

    EXPECT_TRUE(cell_before({3, 0.25f}, {7, 0.25f}));
    EXPECT_FALSE(cell_before({7, 0.25f}, {3, 0.25f}));
    EXPECT_TRUE(cell_before({9, 0.1f}, {3, 0.25f}));

    std::vector<std::thread> threads;
    const Column* seen[4] = {};
    for (int i = 0; i < 4; ++i) threads.emplace_back([&seen, i] { seen[i] = columns(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(columns_build_count(), 1);
    const Column* c = columns();
    for (const Column* s : seen) EXPECT_EQ(s, c);
    for (int i = 0; i < kColumns; ++i) {
        EXPECT_GE(c[i].height, 3.3f);
        EXPECT_LE(c[i].height, 11.9f);
        for (int j = 0; j < i; ++j) EXPECT_FALSE(c[i].x == c[j].x && c[i].z == c[j].z) << "distinct cells";
    }
    EXPECT_EQ(mix(0), 0u);
    EXPECT_NE(mix(1), mix(2));
}

}  // namespace
