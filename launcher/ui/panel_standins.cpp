// What the panels need of modules that have not landed: each says that it is not available. The
// weak ones give way to their module's own definition; each goes from here when its module lands.
#include <imgui.h>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/widgets.h"

namespace {

void not_available(const LauncherTheme* t, const char* what) {
    ImGui::TextColored(ui_vec(t->text_muted), "%s not available in this build.", what);
}

}  // namespace

// The system media keys.
__attribute__((weak)) void draw_system_media_keys(LauncherModel*, const LauncherTheme* t) {
    not_available(t, "System media keys are");
}
