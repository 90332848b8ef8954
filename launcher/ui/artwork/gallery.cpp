// The artwork gallery of disc games: the image files of artwork/<serial>, front covers first,
// with previous and next arrows and a zoom modal.
#include <GL/gl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/ui/artwork/cover_art.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace fs = std::filesystem;

// Shows the pictures that belong to the current disc serial and lets the user page through and
// enlarge them. draw_artwork_gallery compares the serial with g_artwork.key and calls reload when
// it changes; reload asks launcher_artwork::scan for a sorted file list and turns it into
// textures. The textures are owned by g_artwork and freed by hand in clear and reload, so both
// need the GL context. When a folder yields no texture, the hero cover g_boxart stands in.
ArtworkGallery g_artwork;

// The swap also gives back the memory of the path list, which a plain clear would keep. With the
// key emptied, the next draw with a non-empty serial loads its folder again.
void ArtworkGallery::clear() {
    for (LauncherTexture& t : textures) launcher_texture_free(&t);
    textures.clear();
    std::vector<fs::path>().swap(paths);
    key.clear();
    index = 0;
    zoom_open = false;
}

namespace launcher_artwork {

// The first match wins, so "Disc-Back.png" ranks 1 and not 2. Only ASCII letters are lowered;
// other bytes are compared as they are.
int rank(const fs::path& p) {
    std::string name = p.has_filename() ? p.filename().string() : std::string();
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (name.find("front") != std::string::npos) return 0;
    if (name.find("back") != std::string::npos) return 1;
    if (name.find("disc") != std::string::npos) return 2;
    return 3;
}

// Equal ranks fall back to the whole path, so the order does not depend on how the directory lists
// its files.
bool before(const fs::path& a, const fs::path& b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    return a.native() < b.native();
}

namespace {

// The key becomes a folder name below the artwork root. Separators are not among the allowed
// characters and a leading dot is refused, so "../x" and ".." fail while "SLUS-01234" passes.
bool key_ok(const std::string& key) {
    if (key.empty() || key.size() > 64 || key[0] == '.') return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool image_extension(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".tga";
}

}  // namespace

std::vector<fs::path> scan(const fs::path& root, const std::string& key) {
    std::vector<fs::path> out;
    if (!key_ok(key)) return out;
    std::error_code ec;
    const fs::path folder = fs::absolute(root / key, ec).lexically_normal();
    if (ec) return out;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // A missing folder sets ec and the loop does not run. An error in the middle of the listing
    // ends it, and the files found so far are kept.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code e2;
        // is_regular_file follows a link to its target, so the link test has to be made
        // separately.
        if (!it->is_regular_file(e2) || it->is_symlink(e2)) continue;  // links are not followed
        if (!image_extension(it->path())) continue;
        const auto size = it->file_size(e2);
        if (e2 || size > kArtworkMaxFileBytes) continue;
        out.push_back(it->path());
    }
    std::sort(out.begin(), out.end(), before);
    return out;
}

}  // namespace launcher_artwork

namespace {

fs::path artwork_root(const LauncherModel* m) {
    if (m->host.artwork_root && m->host.artwork_root[0]) return fs::path(m->host.artwork_root);
    // If asset("") ends in a separator, parent_path removes only that: "/x/assets/" leads to
    // "/x/assets/artwork".
    return fs::path(asset("")).lexically_normal().parent_path() / "artwork";
}

void reload(const LauncherModel* m, const std::string& key) {
    for (LauncherTexture& t : g_artwork.textures) launcher_texture_free(&t);
    g_artwork.textures.clear();
    g_artwork.paths.clear();
    g_artwork.index = 0;
    g_artwork.zoom_open = false;
    // The key is stored even if nothing loads, otherwise an empty folder would be scanned again on
    // every frame.
    g_artwork.key = key;
    g_artwork.paths = launcher_artwork::scan(artwork_root(m), key);
    unsigned long long total = 0;
    for (const fs::path& p : g_artwork.paths) {
        LauncherTexture t = load_impl(p.string(), -1);
        if (!t.name) continue;
        const unsigned long long px = (unsigned long long)(t.width) * (unsigned long long)(t.height);
        // An image over the budget is dropped, but later ones are still tried. Two pictures of
        // 4096 by 4096 reach the limit of 33554432 exactly and are kept; a third is freed. Hence
        // textures can be shorter than paths, and index counts textures.
        if (total + px > kArtworkMaxPixels) {
            launcher_texture_free(&t);
            continue;
        }
        total += px;
        g_artwork.textures.push_back(t);
    }
}

ImTextureID tex_id(const LauncherTexture& t) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t.name)); }

}  // namespace

void draw_artwork_gallery(LauncherModel* m, float box_h, float box_w) {
    const std::string key = m->disc_serial;
    if (key != g_artwork.key) reload(m, key);

    const LauncherTexture* shown = nullptr;
    if (!g_artwork.textures.empty()) shown = &g_artwork.textures[std::min(g_artwork.index, g_artwork.textures.size() - 1)];
    else if (texture_usable(g_boxart)) shown = &g_boxart;
    if (!shown) {
        // The empty cover box, then why it is empty.
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(box_w, box_h));
        ImGui::GetWindowDrawList()->AddRect(p, ImVec2(p.x + box_w, p.y + box_h),
                                            ImGui::GetColorU32(ImGuiCol_Border), 6.0f);
        ImGui::TextDisabled("%s", "No readable cover images in this folder.");
        return;
    }
    const ImGuiStyle& st = ImGui::GetStyle();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 local = ImGui::GetCursorPos();
    const float F = ImGui::GetFontSize() + 2 * st.FramePadding.y;
    const size_t count = g_artwork.textures.size();
    const bool arrows = count >= 2;
    // Each arrow takes a square of side F plus a gap of 4. With F = 19 and box_w = 200, the
    // picture gets 200 - 2 * 23 = 154.
    const float column = arrows ? F + 4 : 0.0f;
    const float area = std::max(1.0f, arrows ? box_w - 2 * (F + 4) : box_w);
    ImVec2 drawn(0, 0);
    if (shown->width > 0 && shown->height > 0 && area > 0 && box_h > 0) {
        // The smaller ratio makes both sides fit. A 600 by 800 picture in 154 by 200 gets k = 0.25
        // and is drawn as 150 by 200.
        const float k = std::min(box_h / float(shown->height), area / float(shown->width));
        drawn = ImVec2(float(shown->width) * k, float(shown->height) * k);
    }
    ImGui::SetCursorScreenPos(ImVec2(origin.x + column + (area - drawn.x) / 2, origin.y));
    const ImVec2 img = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddImage(tex_id(*shown), img, ImVec2(img.x + drawn.x, img.y + drawn.y));
    // AddImage only paints, so this button supplies the item to click and lay out. ImGui does not
    // accept a zero size, hence the minimum of 1.
    if (ImGui::InvisibleButton("##enlarge_cover", ImVec2(std::max(drawn.x, 1.0f), std::max(drawn.y, 1.0f)))) {
        // The flag must be true before BeginPopupModal sees it, because a false one closes the
        // popup.
        g_artwork.zoom_open = true;
        ImGui::OpenPopup("Cover gallery");
    }
    shim_publish("##enlarge_cover");
    if (ImGui::IsItemHovered()) shim_set_tooltip("%s", "Click to enlarge");
    // Remembers the row below the picture before the arrows move the cursor away.
    const float y1 = ImGui::GetCursorPosY();
    if (arrows) {
        ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + box_h / 2));
        // Adding count first keeps the unsigned index from wrapping below zero: with 3 pictures,
        // index 0 goes to (0 + 3 - 1) % 3 = 2.
        if (ImGui::ArrowButtonEx("##cover_previous", ImGuiDir_Left, ImVec2(F, F)))
            g_artwork.index = (g_artwork.index + count - 1) % count;
        shim_publish("##cover_previous");
        ImGui::SetCursorScreenPos(ImVec2(origin.x + box_w - F, origin.y + box_h / 2));
        if (ImGui::ArrowButtonEx("##cover_next", ImGuiDir_Right, ImVec2(F, F)))
            g_artwork.index = (g_artwork.index + 1) % count;
        shim_publish("##cover_next");
        ImGui::SetCursorPos(ImVec2(local.x, y1));
        ImGui::TextDisabled("%u / %u", unsigned(g_artwork.index + 1), unsigned(count));
        shim_publish("##cover_counter");
    } else {
        ImGui::SetCursorPos(ImVec2(local.x, y1));
    }

    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.8f, io.DisplaySize.y * 0.85f), ImGuiCond_Appearing);
    // The flag is shared with reload, so a change of serial while the modal is up closes it here.
    if (ImGui::BeginPopupModal("Cover gallery", &g_artwork.zoom_open, ImGuiWindowFlags_NoSavedSettings)) {
        const LauncherTexture& big =
            !g_artwork.textures.empty() ? g_artwork.textures[std::min(g_artwork.index, count - 1)] : g_boxart;
        const ImVec2 avail = ImGui::GetContentRegionAvail();
        // Leaves two rows below the picture, for the Close button and some room.
        const float h = std::max(1.0f, avail.y - 2 * (F + st.ItemSpacing.y));
        image_fit_centered(big, avail.x, h, avail.x);
        const ImVec2 at = ImGui::GetItemRectMin(), size = ImGui::GetItemRectSize();
        ImGui::SetCursorScreenPos(at);
        ImGui::InvisibleButton("##large_cover", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
        if (ImGui::Button("Close")) {
            g_artwork.zoom_open = false;
            ImGui::CloseCurrentPopup();
        }
        shim_publish("Close");
        ImGui::EndPopup();
    }
}
