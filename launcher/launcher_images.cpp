/*
 * Keeps the launcher's pictures in global textures that the load function fills from assets/img
 * and the free function releases. Names come from three places: fixed file names, the console
 * profile, and the host's description, whose names must first pass a plain-name check. Loading
 * assigns over the globals without freeing them, so a second load needs a free in between.
 */
#include "launcher/launcher_images.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/launcher_model.h"
#include "files/outside_file.h"

LauncherTexture g_boxart, g_pad, g_pad_analog, g_pad_digital, g_brand, g_verdict_ok, g_verdict_warn, g_verdict_bad,
    g_verdict_none, g_memcard, g_wordmark, g_flag_sheet, g_fixed_controller;
LauncherTexture g_cart[5];
LauncherTexture g_type_art[12];

namespace {

std::string img(const char* name) { return asset((std::string("assets/img/") + name).c_str()); }

// A host's picture name stays inside the image folder.
bool plain_name(const char* name) {
    // "stick.tga" passes; null, "", "..", and "sub/stick.tga" are refused, so joining the name to
    // the folder cannot step out of it through a slash.
    return name && name[0] && !std::strchr(name, '/') && std::strcmp(name, ".") && std::strcmp(name, "..");
}

bool exists(const std::string& path) {
    std::string why;
    FILE* f = outside_file_stream(path.c_str(), UINT64_MAX, &why);
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

int launcher_pad_image_key(const std::string& path) {
    // Zeroed and 18 bytes long, the size of a TGA header, whose byte 16 holds the bits per pixel.
    unsigned char h[18] = {};
    std::string why;
    FILE* f = outside_file_stream(path.c_str(), UINT64_MAX, &why);
    // A file that does not open gets the same key as a 24-bit picture.
    if (!f) return 24;
    size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (n >= 8 && std::memcmp(h, kPng, 8) == 0) return -1;
    // Only a full header counts: 18 bytes read with depth 32 give -1, while depth 24 or a shorter
    // file falls through to 24.
    if (n == 18 && h[16] == 32) return -1;
    return 24;
}

bool launcher_images_load(const LauncherModel* m) {
    const LauncherSystemProfile* p = m->profile;
    g_boxart = launcher_texture_load(asset("assets/img/boxart.tga"));
    // An empty name falls back to pad.tga just as a null one does.
    std::string pad = img(p && p->pad_image && p->pad_image[0] ? p->pad_image : "pad.tga");
    g_pad = load_impl(pad, launcher_pad_image_key(pad));
    if (p && p->pad_image_analog) g_pad_analog = launcher_texture_load(img(p->pad_image_analog));
    if (p && p->pad_image_digital) g_pad_digital = launcher_texture_load(img(p->pad_image_digital));
    // The first choice that applies wins: brand_game.tga if it opens, then the profile's brand
    // picture, then brand_mark.tga.
    std::string brand = img("brand_game.tga");
    if (!exists(brand)) brand = img(p && p->brand_image ? p->brand_image : "brand_mark.tga");
    g_brand = launcher_texture_load(brand);
    g_verdict_ok = launcher_texture_load(img("verdict_ok.tga"));
    g_verdict_warn = launcher_texture_load(img("verdict_warn.tga"));
    g_verdict_bad = launcher_texture_load(img("verdict_bad.tga"));
    g_verdict_none = launcher_texture_load(img("verdict_none.tga"));
    g_memcard = launcher_texture_load(img("memcard.tga"));
    if (p && p->wordmark_image) g_wordmark = launcher_texture_load(img(p->wordmark_image));
    g_flag_sheet = launcher_texture_load(img("flags.png"));
    // The cap of 12 is the size of g_type_art. A refused name skips its slot, so the index still
    // matches the host's type.
    for (int i = 0; m->host.fixed_types && i < std::min(m->host.fixed_type_count, 12); ++i)
        if (plain_name(m->host.fixed_types[i].image)) g_type_art[i] = launcher_texture_load(img(m->host.fixed_types[i].image));
    if (m->host.fixed_controller && plain_name(m->host.fixed_controller->image))
        g_fixed_controller = launcher_texture_load(img(m->host.fixed_controller->image));
    // Cartridge pictures only where Transfer Paks can be plugged in.
    static const char* const kCartFiles[5] = {"cart_empty.tga", "cart_red.tga", "cart_blue.tga", "cart_yellow.tga",
                                              "cart_green.tga"};
    if (p && p->has_paks)
        for (int i = 0; i < 5; ++i) g_cart[i] = launcher_texture_load(img(kCartFiles[i]));
    return g_flag_sheet.name != 0;
}

void launcher_images_free() {
    // The list holds pointers so that the globals themselves are freed, not copies; a new single
    // texture must be added here too.
    for (LauncherTexture* t : {&g_boxart, &g_pad, &g_pad_analog, &g_pad_digital, &g_brand, &g_verdict_ok,
                               &g_verdict_warn, &g_verdict_bad, &g_verdict_none, &g_memcard, &g_wordmark, &g_flag_sheet,
                               &g_fixed_controller})
        launcher_texture_free(t);
    for (LauncherTexture& t : g_cart) launcher_texture_free(&t);
    for (LauncherTexture& t : g_type_art) launcher_texture_free(&t);
}
