// Headless Dear ImGui frames for the screen tests: a context with a built font atlas and no renderer.
#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"

class ImGuiFrames {
public:
    ImGuiFrames() {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 800);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* px;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
        launcher_theme_default(&theme);
    }
    ~ImGuiFrames() { ImGui::DestroyContext(ctx_); }
    ImGuiFrames(const ImGuiFrames&) = delete;
    ImGuiFrames& operator=(const ImGuiFrames&) = delete;

    // One frame with body inside a full-screen window; returns a digest of what was drawn.
    std::string frame(const std::function<void()>& body, bool enter = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[ImGuiKey_Enter] = enter;
        ImGui::NewFrame();
        shim_new_frame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("##test_root", nullptr, ImGuiWindowFlags_NoDecoration);
        body();
        ImGui::End();
        ImGui::Render();
        io.KeysDown[ImGuiKey_Enter] = false;
        std::string digest;
        ImDrawData* d = ImGui::GetDrawData();
        for (int i = 0; d && i < d->CmdListsCount; ++i) {
            const ImDrawList* l = d->CmdLists[i];
            digest.append(reinterpret_cast<const char*>(l->VtxBuffer.Data), l->VtxBuffer.Size * sizeof(ImDrawVert));
        }
        return digest;
    }

    // One drawn character, read back from the glyph quads of the draw lists.
    struct Glyph {
        unsigned codepoint;
        ImU32 col;
        float x, top;  // top: the glyph's line box
    };
    // One frame like frame(), returning the glyphs it drew in every window (popups and tooltips
    // included), in drawing order. Spaces draw no glyph.
    std::vector<Glyph> frame_glyphs(const std::function<void()>& body) {
        frame(body);
        const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
        std::vector<Glyph> out;
        ImDrawData* d = ImGui::GetDrawData();
        for (int i = 0; d && i < d->CmdListsCount; ++i) {
            const ImDrawList* l = d->CmdLists[i];
            for (int k = 0; k + 2 < l->VtxBuffer.Size; ++k) {
                const ImDrawVert& a = l->VtxBuffer[k];
                const ImDrawVert& c = l->VtxBuffer[k + 2];
                for (const ImFontGlyph& g : font->Glyphs) {
                    if (!g.Visible || a.uv.x != g.U0 || a.uv.y != g.V0 || c.uv.x != g.U1 || c.uv.y != g.V1) continue;
                    out.push_back({g.Codepoint, a.col, a.pos.x, a.pos.y - g.Y0});
                    k += 3;
                    break;
                }
            }
        }
        return out;
    }
    // The glyphs as text: one line per row of glyphs, spaces dropped.
    std::string frame_text(const std::function<void()>& body) {
        const float half = ImGui::GetIO().Fonts->Fonts[0]->FontSize * 0.5f;
        std::string text;
        float line = -1e9f;
        for (const Glyph& g : frame_glyphs(body)) {
            if (g.top > line + half || g.top < line - half) {
                text += '\n';
                line = g.top;
            }
            char utf8[5] = {};
            ImTextCharToUtf8(utf8, g.codepoint);
            text += utf8;
        }
        return text + '\n';
    }

    LauncherTheme theme{};

private:
    ImGuiContext* ctx_ = nullptr;
};

// Drawn text has no spaces (lines are compared joined), and characters outside the test font come
// out as its fallback: both sides of a comparison are normalised the same way, non-ASCII as '?'.
inline std::string drawn_text_norm(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '\n') continue;
        if (c >= 0x80) {
            out += '?';
            while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

inline bool drawn_text_has(const std::string& text, const std::string& piece) {
    return drawn_text_norm(text).find(drawn_text_norm(piece)) != std::string::npos;
}
