// The backdrop behind every launcher window: the still gradient (with the accent glow and the
// scanline overlay of the Genesis theme), the spiral, and the glass panel scene.
#include "launcher/ui/artwork/backgrounds.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "launcher/theme.h"

namespace {

ImU32 theme_col(const LauncherColor& c, float alpha_scale = 1.0f) {
    return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a * alpha_scale));
}

bool visible(ImU32 c) { return (c & IM_COL32_A_MASK) != 0; }

void draw_gradient(ImDrawList* dl, const LauncherTheme& t, ImVec2 p, ImVec2 s) {
    const ImU32 bg = theme_col(t.background), bg2 = theme_col(t.background2);
    const float mid = p.y + 0.42f * s.y;
    dl->AddRectFilledMultiColor(p, ImVec2(p.x + s.x, mid), bg, bg, bg2, bg2);
    dl->AddRectFilledMultiColor(ImVec2(p.x, mid), ImVec2(p.x + s.x, p.y + s.y), bg2, bg2, bg, bg);
    const ImU32 glow = theme_col(t.accent, 0.10f), none = theme_col(t.accent, 0.0f);
    dl->AddRectFilledMultiColor(p, ImVec2(p.x + s.x, p.y + 90), glow, glow, none, none);
}

void draw_spiral(ImDrawList* dl, const LauncherTheme& t, ImVec2 p, ImVec2 s, double time) {
    const ImVec2 c(p.x + 0.81f * s.x, p.y + 0.47f * s.y);
    const float radius = 0.43f * std::min(s.x, s.y);
    const float phase = float(0.035 * time);
    const float global = ImGui::GetStyle().Alpha;
    for (int k = 0; k < 3; ++k) {
        // Converted directly: the style's global alpha counts once.
        const ImU32 col = ImGui::ColorConvertFloat4ToU32(
            ImVec4(t.accent.r, t.accent.g, t.accent.b, (0.045f - 0.011f * float(k)) * t.accent.a * global));
        if (!visible(col)) continue;
        ImVec2 prev;
        for (int i = 0; i <= 160; ++i) {
            const float u = float(i) / 160.0f;
            const float a = 13.4f * u + phase + 0.12f * float(k);
            const float r = (0.95f * u + 0.05f) * radius;
            const ImVec2 pt(c.x + r * std::cos(a), c.y + r * std::sin(a));
            if (i > 0) dl->AddLine(prev, pt, col, 10.0f - 2.0f * float(k));
            prev = pt;
        }
    }
}

// One line every third pixel row over everything, windows included.
void draw_scanlines(const LauncherTheme& t, ImVec2 p, ImVec2 s) {
    const ImU32 col = theme_col(t.scanline);
    if (!visible(col)) return;
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    // A filled row of one pixel: the exact coverage of a 1-pixel line without its anti-aliased fringe.
    for (float y = p.y; y < p.y + s.y; y += 3.0f) fg->AddRectFilled(ImVec2(p.x, y), ImVec2(p.x + s.x, y + 1), col);
}

// Octagon offsets of the glass panel; the last four are the first four mirrored.
const ImVec2 kOctagon[4] = {{-0.7277f, -1.07565f}, {0.9277f, -0.92435f}, {1.019f, -0.805f}, {0.841f, 0.975f}};

void octagon(ImVec2 c, float s, ImVec2 out[8]) {
    for (int i = 0; i < 4; ++i) {
        out[i] = ImVec2(c.x + s * kOctagon[i].x, c.y + s * kOctagon[i].y);
        out[i + 4] = ImVec2(c.x - s * kOctagon[i].x, c.y - s * kOctagon[i].y);
    }
}

void draw_glass(ImDrawList* dl, ImVec2 p, ImVec2 s, double time) {
    dl->AddRectFilledMultiColor(p, ImVec2(p.x + s.x, p.y + s.y), IM_COL32(13, 10, 29, 255), IM_COL32(28, 18, 56, 255),
                                IM_COL32(17, 12, 37, 255), IM_COL32(9, 7, 20, 255));
    const float S = std::min(0.7f * std::max(0.46f * s.y, 0.4f * s.x), 0.42f * s.y);
    const ImVec2 m(p.x + 0.5f * s.x, p.y + 0.5f * s.y);
    for (int i = 1; i <= 16; ++i) {
        const float r = (0.3f + 0.064f * float(i)) * S;
        if (r >= 0.5f) dl->AddCircleFilled(m, r, IM_COL32(84, 64, 166, 4), 64);
    }
    const float my = m.y + float(std::sin(0.9 * time)) * 0.017f * s.y;
    ImVec2 pts[8];
    octagon(ImVec2(m.x + 0.053f * S, my - 0.069f * S), S, pts);
    gamecube_background::glass(dl, pts, IM_COL32(56, 94, 112, 122), IM_COL32(33, 28, 81, 122));
    dl->AddPolyline(pts, 8, IM_COL32(114, 141, 176, 154), ImDrawFlags_Closed, 1.0f);

    struct Layer {
        float scale;
        ImU32 a, b;
    };
    const Layer layers[4] = {{1.0f, IM_COL32(89, 126, 126, 190), IM_COL32(36, 27, 100, 190)},
                             {0.975f, IM_COL32(139, 167, 172, 149), IM_COL32(66, 56, 147, 149)},
                             {0.936f, IM_COL32(34, 53, 76, 220), IM_COL32(23, 17, 61, 220)},
                             {0.905f, IM_COL32(77, 113, 110, 185), IM_COL32(33, 23, 82, 185)}};
    const ImVec2 c(m.x, my);
    for (const Layer& l : layers) {
        octagon(c, l.scale * S, pts);
        gamecube_background::glass(dl, pts, l.a, l.b);
    }
    octagon(c, S, pts);
    dl->AddPolyline(pts, 8, IM_COL32(181, 181, 228, 145), ImDrawFlags_Closed, 1.0f);
    octagon(c, 0.905f * S, pts);
    dl->AddPolyline(pts, 8, IM_COL32(149, 161, 201, 92), ImDrawFlags_Closed, 1.0f);
    octagon(c, 0.975f * S, pts);
    dl->AddLine(pts[0], pts[1], IM_COL32(210, 236, 226, 162), 2.0f);
    dl->AddLine(pts[7], pts[0], IM_COL32(194, 221, 219, 140), 1.7f);
    dl->AddLine(pts[4], pts[5], IM_COL32(133, 114, 224, 147), 2.0f);
}

int channel(float v) { return std::clamp(int(v * 255.0f + 0.5f), 0, 255); }

}  // namespace

namespace gamecube_background {

void glass(ImDrawList* dl, const ImVec2 pts[8], ImU32 a, ImU32 b) {
    const int first = dl->VtxBuffer.Size;
    dl->AddConvexPolyFilled(pts, 8, a);
    const ImVec2 e(pts[4].x - pts[0].x, pts[4].y - pts[0].y);
    const float len2 = e.x * e.x + e.y * e.y;
    if (!(len2 > 0.0f)) return;
    const ImVec4 ca = ImGui::ColorConvertU32ToFloat4(a), cb = ImGui::ColorConvertU32ToFloat4(b);
    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
        ImDrawVert& v = dl->VtxBuffer[i];
        const float f = std::clamp(((v.pos.x - pts[0].x) * e.x + (v.pos.y - pts[0].y) * e.y) / len2, 0.0f, 1.0f);
        const ImU32 alpha = v.col & IM_COL32_A_MASK;
        v.col = IM_COL32(channel(ca.x + f * (cb.x - ca.x)), channel(ca.y + f * (cb.y - ca.y)),
                         channel(ca.z + f * (cb.z - ca.z)), 0) |
                alpha;
    }
}

}  // namespace gamecube_background

void draw_crt_background(ImVec2 pos, ImVec2 size) {
    if (!g_th) return;
    const LauncherTheme& t = *g_th;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const double time = ImGui::GetTime();
    if (t.background_style == 2) {
        draw_glass(dl, pos, size, time);
        return;
    }
    if (t.background_style == 1) {
        draw_ps2_startup_background(dl, pos, size, float(time));
        return;
    }
    draw_gradient(dl, t, pos, size);
    if (t.background_style == 3) draw_spiral(dl, t, pos, size, time);
    if (t.scanlines) draw_scanlines(t, pos, size);
}
