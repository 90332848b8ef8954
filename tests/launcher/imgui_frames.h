// Headless Dear ImGui frames for the screen tests: a context with a built font atlas and no renderer.
#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"

class ImGuiFrames {
public:
    ImGuiFrames() {
        ImGui::CreateContext();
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
    ~ImGuiFrames() { ImGui::DestroyContext(); }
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

    // One frame like frame(), returning the text it drew in every window (popups and tooltips
    // included), read back from the glyph quads: one line per row of glyphs, spaces dropped.
    std::string frame_text(const std::function<void()>& body) {
        frame(body);
        const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
        std::string text;
        ImDrawData* d = ImGui::GetDrawData();
        for (int i = 0; d && i < d->CmdListsCount; ++i) {
            const ImDrawList* l = d->CmdLists[i];
            float line_y = -1e9f;  // the top of the current row's line box
            for (int k = 0; k + 2 < l->VtxBuffer.Size; ++k) {
                const ImDrawVert& a = l->VtxBuffer[k];
                const ImDrawVert& c = l->VtxBuffer[k + 2];
                for (const ImFontGlyph& g : font->Glyphs) {
                    if (!g.Visible || a.uv.x != g.U0 || a.uv.y != g.V0 || c.uv.x != g.U1 || c.uv.y != g.V1) continue;
                    const float top = a.pos.y - g.Y0;
                    if (top > line_y + font->FontSize * 0.5f || top < line_y - font->FontSize * 0.5f) {
                        text += '\n';
                        line_y = top;
                    }
                    char utf8[5] = {};
                    ImTextCharToUtf8(utf8, g.Codepoint);
                    text += utf8;
                    k += 3;
                    break;
                }
            }
            text += '\n';
        }
        return text;
    }

    LauncherTheme theme{};
};
