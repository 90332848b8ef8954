// The emoji sprites in the GUI font atlas: one custom glyph per rendered sprite, at its code point.
#include "launcher/emoji_atlas.h"

#include <imgui.h>

#include <cstdlib>
#include <cstring>

#include "launcher/emoji.h"

void emoji_set_px(int px) {
    if (px == g_emoji_px) return;
    g_emoji_px = px;
    // Sprites keep their code points (texts on screen and in fields hold them); only pixels change.
    g_emoji_sprite_bytes = 0;
    for (EmojiSprite& s : g_emoji_sprites) {
        s.pixels.clear();
        s.width = s.height = 0;
        s.atlas_rect = -1;
        EmojiRender r{};
        s.ok = g_emoji_sprite_bytes <= kEmojiMaxSpriteBytes &&
               vantor_emoji_render(s.cluster_text.data(), s.cluster_text.size(), px, &r);
        if (s.ok) {
            s.width = r.width;
            s.height = r.height;
            s.pixels.assign(r.pixels, r.pixels + size_t(r.width) * size_t(r.height) * 4);
            g_emoji_sprite_bytes += int64_t(s.pixels.size());
        }
        std::free(r.pixels);
    }
    g_emoji_atlas_dirty = true;
}

void emoji_atlas_add(ImFont* font, float font_px) {
    for (EmojiSprite& s : g_emoji_sprites) {
        s.atlas_rect = -1;
        if (!s.ok || s.width <= 0 || s.height <= 0) continue;
        const float y = (font_px - float(s.height)) * 0.5f;
        s.atlas_rect = ImGui::GetIO().Fonts->AddCustomRectFontGlyph(font, ImWchar(s.codepoint), s.width, s.height,
                                                                    float(s.width + 1), ImVec2(0.0f, y));
    }
}

void emoji_atlas_fill(ImFont* font) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    unsigned char* tex = nullptr;
    int tw = 0, th = 0;
    atlas->GetTexDataAsRGBA32(&tex, &tw, &th);
    for (const EmojiSprite& s : g_emoji_sprites) {
        if (s.atlas_rect < 0 || !tex) continue;
        const ImFontAtlasCustomRect* r = atlas->GetCustomRectByIndex(s.atlas_rect);
        if (!r->IsPacked() || r->X + s.width > tw || r->Y + s.height > th) continue;
        for (int y = 0; y < s.height; ++y)
            std::memcpy(tex + (size_t(r->Y + y) * size_t(tw) + r->X) * 4, &s.pixels[size_t(y) * size_t(s.width) * 4],
                        size_t(s.width) * 4);
        // Colour glyphs are drawn untinted by the text colour.
        if (const ImFontGlyph* g = font->FindGlyphNoFallback(ImWchar(s.codepoint)))
            const_cast<ImFontGlyph*>(g)->Colored = 1;
    }
    g_emoji_atlas_dirty = false;
}
