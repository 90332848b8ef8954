// View 4, the mod manager: the ROM patch block, presets, the catalog-failure header, then the
// Features or Installed packages page.
#include <imgui.h>

#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/mod_catalog_header.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/mod_pages.h"

// Draws the mod manager page from top to bottom and picks which list ends it. The ROM patch block
// needs no mod provider, while everything below it does. A provider lacking features, feature_get
// or enable can only show packages, and the "ps2" profile only features. Both cases also write
// m->mods_tab, so the stored tab agrees with what is drawn; otherwise the two radio buttons set
// it.
void draw_mods_page(LauncherModel* m, const LauncherTheme* t) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    if (m->host.patch_supported) {
        draw_rom_patch(m, t);
        if (p) ImGui::Dummy(ImVec2(0, 8));
    }
    if (!p) return;
    draw_mod_presets(m, t);
    draw_mod_catalog_header(p, t);
    if (!p->features || !p->feature_get || !p->enable) {
        m->mods_tab = 1;
        draw_mod_packages(m, t);
        return;
    }
    if (m->profile && m->profile->id && !std::strcmp(m->profile->id, "ps2")) {
        m->mods_tab = 0;
        draw_mod_features(m, t);
        return;
    }
    if (ImGui::RadioButton("Features", m->mods_tab == 0)) m->mods_tab = 0;
    shim_publish("Features");
    ImGui::SameLine();
    if (ImGui::RadioButton("Installed packages", m->mods_tab == 1)) m->mods_tab = 1;
    shim_publish("Installed packages");
    ImGui::Spacing();
    if (m->mods_tab == 1) draw_mod_packages(m, t);
    else draw_mod_features(m, t);
}
