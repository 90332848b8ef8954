// A GUI context without back ends for screen tests: stepped time, an injected pointer, and clicks
// on the controls the screens publish by name.
#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/ui/imgui_shim.h"

class HeadlessGui {
public:
    explicit HeadlessGui(float w = 1100, float h = 880) {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(w, h);
        io.DeltaTime = 1.0f / 100.0f;
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
        io.Fonts->AddFontDefault();
        unsigned char* px = nullptr;
        int tw = 0, th = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &tw, &th);
        io.MousePos = ImVec2(-1, -1);
    }
    ~HeadlessGui() { ImGui::DestroyContext(ctx_); }

    // One frame of dt seconds; draw runs between NewFrame and Render.
    void frame(const std::function<void()>& draw, float dt = 1.0f / 100.0f) {
        ImGui::GetIO().DeltaTime = dt;
        ImGui::NewFrame();
        shim_new_frame();
        draw();
        ImGui::Render();
    }
    void pointer(float x, float y) { ImGui::GetIO().MousePos = ImVec2(x, y); }
    void button(bool down) { ImGui::GetIO().MouseDown[0] = down; }

    // Moves over a published control and clicks it (three frames); false when it is not drawn.
    bool click(const std::string& name, const std::function<void()>& draw) {
        ShimRect r;
        if (!shim_item_rect(name.c_str(), &r)) return false;
        pointer(r.x + r.w / 2, r.y + r.h / 2);
        frame(draw);
        button(true);
        frame(draw);
        button(false);
        frame(draw);
        return true;
    }

    // A tooltip window was drawn in the last frame.
    static bool tooltip_shown() {
        ImGuiWindow* w = ImGui::FindWindowByName("##Tooltip_00");
        return w && w->Active;
    }

private:
    ImGuiContext* ctx_;
};

// The text of the tooltip drawn in the last frame, read from its glyph quads (spaces draw none).
inline std::string headless_tooltip_text() {
    ImGuiWindow* w = ImGui::FindWindowByName("##Tooltip_00");
    if (!w || !w->Active) return "";
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    std::string text;
    const ImDrawList* l = w->DrawList;
    for (int k = 0; k + 2 < l->VtxBuffer.Size; ++k) {
        const ImDrawVert& a = l->VtxBuffer[k];
        const ImDrawVert& c = l->VtxBuffer[k + 2];
        for (const ImFontGlyph& g : font->Glyphs) {
            if (!g.Visible || a.uv.x != g.U0 || a.uv.y != g.V0 || c.uv.x != g.U1 || c.uv.y != g.V1) continue;
            char utf8[5] = {};
            ImTextCharToUtf8(utf8, g.Codepoint);
            text += utf8;
            k += 3;
            break;
        }
    }
    return text;
}

// Every place the last frame drew text (its glyphs in a row, spaces skipped): the first glyph's
// left edge and the line box's top, in drawing order.
inline std::vector<ImVec2> headless_text_places(const char* text) {
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    std::u32string want;
    for (const char* s = text; *s; ++s)
        if (*s != ' ') want += char32_t(static_cast<unsigned char>(*s));
    std::vector<ImVec2> places;
    const ImDrawData* d = ImGui::GetDrawData();
    for (int i = 0; d && i < d->CmdListsCount; ++i) {
        const ImDrawList* l = d->CmdLists[i];
        struct Hit {
            char32_t c;
            float x, top;
        };
        std::vector<Hit> hits;
        for (int k = 0; k + 2 < l->VtxBuffer.Size; ++k) {
            const ImDrawVert& a = l->VtxBuffer[k];
            const ImDrawVert& c = l->VtxBuffer[k + 2];
            for (const ImFontGlyph& g : font->Glyphs) {
                if (!g.Visible || a.uv.x != g.U0 || a.uv.y != g.V0 || c.uv.x != g.U1 || c.uv.y != g.V1) continue;
                hits.push_back({char32_t(g.Codepoint), a.pos.x - g.X0, a.pos.y - g.Y0});
                k += 3;
                break;
            }
        }
        for (size_t at = 0; at + want.size() <= hits.size(); ++at) {
            size_t n = 0;
            while (n < want.size() && hits[at + n].c == want[n] && hits[at + n].top == hits[at].top) ++n;
            if (n == want.size()) places.push_back(ImVec2(hits[at].x, hits[at].top));
        }
    }
    return places;
}

// The first of them; false when the text was not drawn.
inline bool headless_text_at(const char* text, float* x, float* top) {
    const std::vector<ImVec2> places = headless_text_places(text);
    if (places.empty()) return false;
    *x = places[0].x;
    *top = places[0].y;
    return true;
}
