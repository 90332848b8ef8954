// The launcher's font atlas, built again whenever the ui scale changes.
#include "launcher/font_atlas.h"

#include <imgui.h>
#include <stb_truetype.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "launcher/emoji_atlas.h"
#include "launcher/textures.h"
#include "files/outside_file.h"

namespace {

constexpr size_t kFontFileMax = 64u << 20;

uint32_t be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

// The rasteriser trusts the file: a table past its end is read past the buffer. So a font is taken
// only when every table of its directory lies inside the file and the rasteriser can open it.
bool font_usable(const std::string& b, std::string* why) {
    if (b.size() < 12) {
        *why = "too short for a font";
        return false;
    }
    const size_t tables = size_t(uint8_t(b[4])) << 8 | uint8_t(b[5]);
    if (!tables || 12 + 16 * tables > b.size()) {
        *why = "its table directory is cut off";
        return false;
    }
    for (size_t i = 0; i < tables; ++i) {
        const uint64_t offset = be32(b, 12 + 16 * i + 8), length = be32(b, 12 + 16 * i + 12);
        if (offset + length > b.size()) {
            *why = "a table lies past the end of the file";
            return false;
        }
    }
    const auto* data = reinterpret_cast<const unsigned char*>(b.data());
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&info, data, offset)) {
        *why = "not a font the rasteriser can read";
        return false;
    }
    return true;
}

// Each font file is read once per run, through the checked opener; the atlas, built again at every
// scale change, borrows the bytes. An unusable file is said once and then stays unused.
const std::string* font_file(const std::string& path) {
    struct Entry {
        bool usable = false;
        std::string bytes;
    };
    static std::map<std::string, Entry> s_files;
    auto [it, fresh] = s_files.try_emplace(path);
    Entry& e = it->second;
    if (fresh) {
        std::string why;
        const int r = outside_file_load(path.c_str(), kFontFileMax, &e.bytes, &why);
        if (r > 0 && font_usable(e.bytes, &why)) e.usable = true;
        else if (r != 0) std::fprintf(stderr, "[vui] font %s not used: %s\n", path.c_str(), why.c_str());
        if (!e.usable) e.bytes.clear();
    }
    return e.usable ? &e.bytes : nullptr;
}

ImFont* add_font(const std::string& path, float size, ImFontConfig cfg, const ImWchar* ranges) {
    const std::string* bytes = font_file(path);
    if (!bytes) return nullptr;
    cfg.FontDataOwnedByAtlas = false;
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(const_cast<char*>(bytes->data()), int(bytes->size()), size,
                                                      &cfg, ranges);
}

// Adds a font to the atlas in merge mode when its file is there and usable; glyphs already present stay.
void merge_font_if_present(const std::string& path, float size, const ImWchar* ranges) {
    ImFontConfig cfg;
    cfg.MergeMode = true;
    cfg.OversampleH = cfg.OversampleV = 2;
    cfg.RasterizerMultiply = 1.0f;
    add_font(path, size, cfg, ranges);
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
    ImFont* main = add_font(asset("assets/fonts/LatoLatin-Regular.ttf"), size, cfg, kMain);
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
