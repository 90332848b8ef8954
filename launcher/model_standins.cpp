// Stand-ins for the model operations of the views and preparation modules, which are not part of
// this build yet. They give the answers of a host that offers none of those features. Each is weak
// and must be deleted here when its module lands.
#include "launcher/launcher_model.h"

// No importer.
__attribute__((weak)) void launcher_model_custom_content_poll(LauncherModel*) {}

// The mods page needs a provider, no running job and, for a disc console, a verified image.
__attribute__((weak)) bool launcher_model_can_open_mods(const LauncherModel* m) {
    if (!m->mod_provider || m->prep_busy) return false;
    return !(m->profile && m->profile->disc_based) || m->rom_state == kVerdictVerified;
}
