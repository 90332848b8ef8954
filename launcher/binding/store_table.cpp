#include "launcher/binding/store_table.h"

#include <cstdio>

#include "launcher/binding/pad_binds.h"
#include "launcher/binding/stores.h"

namespace {

int32_t nes_get(const char* path, int p, int r) {
    nes_ensure(path);
    return nes_key(p, r);
}
int32_t nes_camera_get(const char* path, int r) {
    nes_ensure(path);
    return nes_camera_key(r);
}
int32_t generic_get(const char* path, int p, int r) {
    generic_ensure(path);
    return generic_key(p, r);
}
void generic_set(const char* path, int p, int r, int32_t code) {
    generic_ensure(path);
    generic_set_key(p, r, code);
}
void generic_reset(const char* path, int p) {
    generic_ensure(path);
    generic_reset_player(p);
}
void generic_save(const char* path) {
    generic_ensure(path);
    write_defaults();
}
int32_t psx_get(const char* path, int p, int r, int slot) {
    psx_kb_ensure(path);
    return psx_kb_key(p, r, slot);
}

const PadBindSpec* spec_of(PadBindSpecId id) {
    return id == kPadSpecN64 ? &kN64PadSpec : id == kPadSpecGba ? &kVuiGbaPadSpec : &kPsxPadSpec;
}
void pad_set(PadBindSpecId id, const char* path, const char* key, int entry, int kind, int index, int sign) {
    vui_pad_binds_set(spec_of(id), path, key, entry, kind, index, sign);
}
void pad_remember(PadBindSpecId id, const char* path, const char* key, const char* name) {
    vui_pad_binds_remember(spec_of(id), path, key, name);
}
void pad_label(PadBindSpecId id, const char* path, const char* key, int entry, char out[32]) {
    vui_pad_binds_label(spec_of(id), path, key, entry, out);
}
void pad_reset(PadBindSpecId id, const char* path, const char* key) { vui_pad_binds_reset(spec_of(id), path, key); }
int pad_stored_name(PadBindSpecId id, const char* path, const char* key, char out[64]) {
    PadBindStore* st = ensure_init(spec_of(id), path);
    if (!st) return 0;
    const PadDeviceMap* m = find_map(st, key);
    std::snprintf(out, 64, "%s", m ? m->name : "");
    return 1;
}

constexpr LauncherBindStores kBuiltIn{
    nes_get,      nes_set_key,      nes_reset_player,   nes_default_key,      nes_camera_get,
    nes_set_camera_key, generic_get, generic_set,       generic_reset,        generic_save,
    generic_default_key, psx_get,   psx_kb_set_key,     psx_kb_reset_player,  psx_kb_default_key,
    psx_kb_save_profile, psx_kb_load_profile, psx_kb_matches_profile,
    pad_set, pad_remember, pad_label, pad_reset, pad_stored_name,
};
const LauncherBindStores* s_stores = &kBuiltIn;

}  // namespace

const LauncherBindStores* launcher_bind_stores() { return s_stores; }
void launcher_bind_stores_set(const LauncherBindStores* t) { s_stores = t ? t : &kBuiltIn; }
