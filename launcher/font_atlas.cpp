// The launcher's font atlas, built again whenever the ui scale changes.
#include "launcher/font_atlas.h"

#include <imgui.h>

#include <cstdio>
#include <string>

#include "launcher/emoji_atlas.h"
#include "launcher/textures.h"
#include "persist/outside_file.h"

namespace {

bool file_readable(const std::string& path) {
    std::string why;
    FILE* f = outside_file_stream(path.c_str(), UINT64_MAX, &why);
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Adds a font to the atlas in merge mode when its file exists; glyphs already present stay.
void merge_font_if_present(const std::string& path, float size, const ImWchar* ranges) {
    if (!file_readable(path)) return;
    ImFontConfig cfg;
    cfg.MergeMode = true;
    cfg.OversampleH = cfg.OversampleV = 2;
    cfg.RasterizerMultiply = 1.0f;
    ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), size, &cfg, ranges);
}

}  // namespace

ImFont* launcher_font_atlas_build(float size) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    static const ImWchar kMain[] = {0x0020, 0x00ff, 0x2010, 0x2027, 0};
    // Arrows, technical signs, shapes, dingbats (the check mark of the choice buttons).
    static const ImWchar kSymbols[] = {0x2000, 0x206f, 0x2190, 0x21ff, 0x2300, 0x23ff, 0x2460, 0x24ff, 0x25a0,
                                       0x25ff, 0x2600, 0x26ff, 0x2700, 0x27bf, 0x2b00, 0x2bff, 0};
    ImFontConfig cfg;
    cfg.OversampleH = cfg.OversampleV = 2;
    const std::string lato = asset("assets/fonts/LatoLatin-Regular.ttf");
    ImFont* main = file_readable(lato) ? atlas->AddFontFromFileTTF(lato.c_str(), size, &cfg, kMain) : nullptr;
    if (!main) {
        ImFontConfig def;
        def.SizePixels = size;
        atlas->AddFontDefault(&def);
    }
    merge_font_if_present(asset("assets/fonts/NotoSansJP-Subset.ttf"), size, atlas->GetGlyphRangesJapanese());
    merge_font_if_present(asset("assets/fonts/NotoSansSymbols2-Regular.ttf"), size, kSymbols);
    // The emoji font's ranges lie above U+FFFF, which 16-bit ImWchar cannot hold: it is not merged.
    // Colour emoji sprites are atlas pixels, so they are made at the rasterised size.
    emoji_set_px(int(size + 0.5f));
    ImFont* font = atlas->Fonts[0];
    emoji_atlas_add(font, size);
    if (!atlas->Build()) return nullptr;
    emoji_atlas_fill(font);
    return font;
}
