/*
 * Puts the key stores of the different systems behind one table of functions, so that a caller can
 * read, compare and replace a player's keys without knowing the file behind them. kb_adapter picks
 * the table by profile id and hands out the path that the caller passes back into get and apply.
 * Players, rows and slots count from 0, and apply takes a full set of keys, row by row with a
 * row's slots side by side. Some tables call their store directly, others go through the pointers
 * of launcher_bind_stores, which are tested before use because an entry may be null.
 */
#include "launcher/binding/kb_adapter.h"

#include <cstdio>
#include <cstring>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/binds.h"
#include "launcher/binding/store_table.h"
#include "launcher/binding/stores.h"
#include "launcher/launcher_model.h"

namespace {

// The table itself must exist, as the pointer is followed unchecked; only its entries may be null.
const LauncherBindStores& t() { return *launcher_bind_stores(); }

// Rows are passed to the Genesis store as button numbers, so this order has to match the store's
// own.
constexpr const char* kb_gen_ids[12] = {"up", "down", "left", "right", "a", "b", "c", "start", "x", "y", "z", "mode"};
constexpr const char* kb_nes_ids[8] = {"up", "down", "left", "right", "a", "b", "start", "select"};
constexpr const char* kPsxKbpIds[24] = {
    "up", "down", "left", "right", "cross", "circle", "square", "triangle", "l1", "r1", "l2", "r2",
    "start", "select", "l3", "r3", "lstick_up", "lstick_down", "lstick_left", "lstick_right",
    "rstick_up", "rstick_down", "rstick_left", "rstick_right"};

// ---- Genesis ----
int32_t gen_get(const KbAdapter*, const char* path, int p, int r, int) {
    // The store loads once, so the path counts only on the first call after an unload.
    gen_store_ensure(path);
    return gen_key(p, r);
}
int32_t gen_def(const KbAdapter*, int p, int r, int) {
    if (r < 0 || r >= kGenButtonCount) return 0;
    return p == 0 ? kGenDefaultKeyP1[r] : p == 1 ? kGenDefaultKeyP2[r] : 0;
}
// All or nothing: the player's keys are replaced in memory, and if the file cannot be written the
// former ones are put back. v must hold kGenButtonCount keys.
int gen_apply(const KbAdapter*, const char* path, int p, const int32_t* v) {
    if (p < 0 || p >= kGenPlayers) return 0;
    gen_store_ensure(path);
    int32_t was[kGenButtonCount];
    for (int r = 0; r < kGenButtonCount; ++r) {
        was[r] = gen_key(p, r);
        gen_set_key(p, r, v[r]);
    }
    if (gen_write_player(path, p)) return 1;
    for (int r = 0; r < kGenButtonCount; ++r) gen_set_key(p, r, was[r]);  // the keys the file holds
    return 0;
}

// ---- NES (keybinds.ini store) ----
int32_t nes_get(const KbAdapter*, const char* path, int p, int r, int) {
    // The range is tested before the pointer is called, so the store sees only players 0 to 3 and
    // rows 0 to 7.
    return p >= 0 && p < 4 && r >= 0 && r < 8 && t().nes_get ? t().nes_get(path, p, r) : 0;
}
int32_t nes_def(const KbAdapter*, int p, int r, int) { return (p == 0 || p == 1) && t().nes_def ? t().nes_def(p, r) : 0; }
int nes_apply(const KbAdapter*, const char* path, int p, const int32_t* v) {
    if (p < 0 || p >= 4 || !t().nes_set) return 0;
    for (int r = 0; r < 8; ++r) t().nes_set(path, p, r, v[r]);
    return 1;  // the keybinds.ini store reports its own write failures
}

// ---- Game Boy ----
void gb_ensure(const char* path) {
    if (!gb_loaded()) vui_gb_binds_init(path);
}
// There is one set of keys, so the player is not looked at.
int32_t gb_get(const KbAdapter*, const char* path, int, int r, int s) {
    gb_ensure(path);
    return gb_key(r, s);
}
int32_t gb_def(const KbAdapter*, int, int r, int s) { return r >= 0 && r < kGbButtons && s >= 0 && s < 2 ? kGbDefaults[r][s] : 0; }
int gb_apply(const KbAdapter*, const char* path, int, const int32_t* v) {
    gb_ensure(path);
    // Every slot is emptied first because the loop below skips entries that hold no key; without
    // this their old keys would survive.
    for (int r = 0; r < kGbButtons; ++r)
        for (int s = 0; s < 2; ++s) gb_set_key(r, s, 0);
    for (int r = 0; r < kGbButtons; ++r)
        for (int s = 0; s < 2; ++s) {
            // Row 4 reads v[8] and v[9]. If v[8] and v[10] are both 29, gb_set_key takes it from
            // row 4 when row 5 gets it, so the later row wins.
            const int32_t k = v[2 * r + s];
            if (k < 1 || k > 511) continue;
            gb_set_key(r, s, k);
            if (path) gb_write_prefs(path);
        }
    // Needed even after the writes in the loop: when no entry held a valid key the loop wrote
    // nothing, and the emptied slots still have to reach the file. With a null path the change
    // stays in memory and counts as done.
    return path ? gb_write_prefs(path) : 1;
}

// ---- N64 keyboard device ----
int32_t n64_get(const KbAdapter*, const char* path, int, int r, int s) {
    n64_ensure(path);
    const N64Bind b = n64_bind(0, r, s);
    // A binding of another kind reads as 0, the same as no key.
    return b.kind == kN64Key ? b.value : 0;
}
int32_t n64_def(const KbAdapter*, int, int r, int s) {
    // The defaults are indexed directly here, so the range has to be tested first.
    if (r < 0 || r >= kN64Inputs || s < 0 || s > 1) return 0;
    return kN64DefaultsKb[r][s].kind == kN64Key ? kN64DefaultsKb[r][s].value : 0;
}
int n64_apply(const KbAdapter*, const char* path, int, const int32_t* v) {
    n64_ensure(path);
    int ok = 1;
    for (int r = 0; r < kN64Inputs; ++r)
        for (int s = 0; s < 2; ++s) {
            const int32_t k = v[2 * r + s];
            // 0 or less becomes the N64 store's own form of unbound, kind kN64None with value -1.
            n64_set_bind(0, r, s, k > 0 ? N64Bind{kN64Key, k} : N64Bind{kN64None, -1});
            ok = n64_save_file(path);
        }
    return ok;
}

// ---- Generic store ----
int generic_record(int p) { return p >= 1 && p <= 7 ? p : 0; }
int32_t generic_get(const KbAdapter* a, const char* path, int p, int r, int) {
    if (r < 0 || r >= a->buttons || !t().generic_get) return 0;
    // A row is the profile's button order, and button_index turns it into the store's column. The
    // store has sixteen, so a higher number reads as unbound.
    const int row = a->button_index[r];
    return row <= 15 ? t().generic_get(path, generic_record(p), row) : 0;
}
int32_t generic_def(const KbAdapter* a, int p, int r, int) {
    if (r < 0 || r >= a->buttons || !t().generic_def) return 0;
    const int row = a->button_index[r];
    return row <= 15 ? t().generic_def(generic_record(p), row) : 0;
}
int generic_apply(const KbAdapter* a, const char* path, int p, const int32_t* v) {
    if (!t().generic_set) return 0;
    for (int r = 0; r < a->buttons; ++r) t().generic_set(path, generic_record(p), a->button_index[r], v[r]);
    // Saved once after the whole set, not per key.
    if (t().generic_save) t().generic_save(path);
    return 1;  // the keybinds.ini store reports its own write failures
}

// ---- PlayStation ----
int32_t psx_get(const KbAdapter*, const char* path, int p, int r, int s) {
    // Any slot other than 1 reads the primary.
    return p >= 0 && p < 5 && r >= 0 && r < 24 && t().psx_get ? t().psx_get(path, p, r, s == 1 ? 1 : 0) : 0;
}
int32_t psx_def(const KbAdapter*, int p, int r, int s) {
    // Alternates have no default, so slot 1 gives 0.
    return s == 0 && p >= 0 && p < 5 && r >= 0 && r < 24 && t().psx_def ? t().psx_def(p, r) : 0;
}
int psx_apply(const KbAdapter*, const char* path, int p, const int32_t* v) {
    if (p < 0 || p >= 5 || !t().psx_set) return 0;
    for (int r = 0; r < 24; ++r) {
        // A key given for both slots is kept only as the alternate: v[8] and v[9] both 20 store 0
        // and 20 for row 4. Two zeros do not count as equal keys.
        const bool same = v[2 * r] != 0 && v[2 * r] == v[2 * r + 1];
        t().psx_set(path, p, r, 0, same ? 0 : v[2 * r]);
        t().psx_set(path, p, r, 1, v[2 * r + 1]);
    }
    return 1;  // the keybinds.ini store reports its own write failures
}
void psx_reset(const KbAdapter*, const char* path, int p) {
    if (p >= 0 && p < 5 && t().psx_reset) t().psx_reset(path, p);
}
// Guards the three profile calls below, which return 0 when the player or the file name is
// refused.
bool profile_file_ok(int p, const char* file) { return p >= 0 && p <= 4 && file && *file; }
int psx_save(const KbAdapter*, const char* path, int p, const char* file) {
    return profile_file_ok(p, file) && t().psx_save_profile ? t().psx_save_profile(path, p, file) : 0;
}
int psx_load(const KbAdapter*, const char* path, int p, const char* file) {
    return profile_file_ok(p, file) && t().psx_load_profile ? t().psx_load_profile(path, p, file) : 0;
}
int psx_matches(const KbAdapter*, const char* path, int p, const char* file) {
    return profile_file_ok(p, file) && t().psx_matches_profile ? t().psx_matches_profile(path, p, file) : 0;
}
// An alternate key alone is enough to make the set differ from the defaults.
int psx_is_default(const KbAdapter* a, const char* path, int p) {
    for (int r = 0; r < 24; ++r)
        if (psx_get(a, path, p, r, 0) != psx_def(a, p, r, 0) || psx_get(a, path, p, r, 1) != 0) return 0;
    return 1;
}

// The values are positional and must follow the order of KbAdapter's fields. 2, 12 and 1 are
// players, rows and slots; the nulls at the end are operations this store does not offer.
constexpr KbAdapter kKbGenesis{"genesis", nullptr, nullptr, nullptr, 2, 12, 1, kb_gen_ids, gen_get, gen_def,
                               gen_apply, nullptr, nullptr, nullptr, nullptr, nullptr};
constexpr KbAdapter kKbNes{"nes", nullptr, nullptr, nullptr, 4, 8, 1, kb_nes_ids, nes_get, nes_def,
                           nes_apply, nullptr, nullptr, nullptr, nullptr, nullptr};
constexpr KbAdapter kKbGb{"gb", nullptr, nullptr, nullptr, 1, 8, 2, kb_gb_ids, gb_get, gb_def,
                          gb_apply, nullptr, nullptr, nullptr, nullptr, nullptr};
// Shares every function with kKbGb, so both ids edit the same set of keys.
constexpr KbAdapter kKbGbc{"gbc", nullptr, nullptr, nullptr, 1, 8, 2, kb_gb_ids, gb_get, gb_def,
                           gb_apply, nullptr, nullptr, nullptr, nullptr, nullptr};
constexpr KbAdapter kPsxAdapter{"psx", "RIVARURIV_KEYBOARD_PROFILES_DIR", "rivaruriv/keyboard-profiles", nullptr, 5, 24,
                                2, kPsxKbpIds, psx_get, psx_def, psx_apply, psx_reset, psx_save, psx_load,
                                psx_matches, psx_is_default};
// Same functions and rows as kPsxAdapter; only the id and the two strings after it differ.
constexpr KbAdapter kPs2Adapter{"ps2", nullptr, nullptr, nullptr, 5, 24, 2, kPsxKbpIds, psx_get, psx_def,
                                psx_apply, psx_reset, psx_save, psx_load, psx_matches, psx_is_default};

// Filled anew by kb_adapter, so a pointer to one of these describes the profile of the latest call
// that filled it.
KbAdapter s_generic, s_n64;
KbLabelCache s_generic_labels, s_n64_labels;

}  // namespace

const char* const* kb_label_ids(KbLabelCache* cache, const LauncherSystemProfile* profile) {
    // The ptrs[0] test covers a cache not yet filled: its profile is null too, and a null profile
    // would otherwise match and return empty pointers.
    if (cache->profile == profile && cache->ptrs[0]) return cache->ptrs;
    cache->profile = profile;
    // All 32 entries are filled, with "button5" and the like where the profile has no name.
    for (int i = 0; i < 32; ++i) {
        char* id = cache->ids[i];
        const char* name = profile && i < profile->button_count ? profile->buttons[i].name : nullptr;
        if (name && *name) {
            int n = 0;
            // Stops at 23 characters to leave room for the terminator in 24. "C-Up" becomes
            // "c_up".
            for (; name[n] && n < 23; ++n) {
                const char c = name[n];
                id[n] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a')
                      : ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) ? c : '_';
            }
            id[n] = '\0';
        } else {
            std::snprintf(id, 24, "button%d", i);
        }
        cache->ptrs[i] = id;
    }
    return cache->ptrs;
}

// Null means that this profile's keys cannot be edited through an adapter. path_out may be null,
// otherwise it must hold 1024 bytes.
const KbAdapter* kb_adapter(const LauncherModel* m, char* path_out) {
    if (!m || !m->profile || !m->profile->id || m->host.bindings_in_settings) return nullptr;
    const char* id = m->profile->id;
    const KbAdapter* a = nullptr;
    const char* file = "keybinds.ini";
    if (!std::strcmp(id, "psx")) a = &kPsxAdapter;
    else if (!std::strcmp(id, "ps2")) a = &kPs2Adapter;
    else if (!std::strcmp(id, "nes")) a = &kKbNes;
    else if (!std::strcmp(id, "genesis")) a = &kKbGenesis, file = "settings.ini";
    else if (!std::strcmp(id, "gb")) a = &kKbGb, file = "runtime_prefs.ini";
    else if (!std::strcmp(id, "gbc")) a = &kKbGbc, file = "runtime_prefs.ini";
    else if (!std::strcmp(id, "n64")) {
        s_n64 = KbAdapter{"n64", nullptr, nullptr, nullptr, 4, kN64Inputs, 2, kb_label_ids(&s_n64_labels, m->profile),
                          n64_get, n64_def, n64_apply, nullptr, nullptr, nullptr, nullptr, nullptr};
        a = &s_n64, file = "input.cfg";
    } else {
        int rows;
        const int32_t* index = generic_button_index(id, &rows);
        // The smaller count keeps both the names and the index within bounds: 12 buttons against
        // 16 rows give 12.
        const int n = m->profile->button_count < rows ? m->profile->button_count : rows;
        if (n <= 0) return nullptr;
        s_generic = KbAdapter{id, nullptr, nullptr, index, 8, n, 1, kb_label_ids(&s_generic_labels, m->profile),
                              generic_get, generic_def, generic_apply, nullptr, nullptr, nullptr, nullptr, nullptr};
        a = &s_generic;
    }
    if (path_out) {
        const char* path = bind_store_path(file);
        if (std::strlen(path) >= 1024) return nullptr;  // refused, never cut
        std::snprintf(path_out, 1024, "%s", path);
    }
    return a;
}

// An FNV-1a hash over the keys in row and slot order, so swapping two different keys normally
// changes it too. The player counts from 1 here, unlike in the adapter calls; 0 means no adapter
// or no such player.
uint32_t launcher_binds_kb_keys_stamp(const LauncherModel* m, int player) {
    char path[1024];
    const KbAdapter* a = kb_adapter(m, path);
    if (!a || player < 1 || player > a->players) return 0;
    uint32_t h = 2166136261u;
    for (int r = 0; r < a->buttons; ++r)
        for (int s = 0; s < a->slots; ++s) {
            const uint32_t k = uint32_t(a->get(a, path, player - 1, r, s));
            // Takes the key's bytes lowest first, so the result does not depend on the machine's
            // byte order.
            for (int b = 0; b < 4; ++b) h = (h ^ ((k >> (8 * b)) & 0xff)) * 16777619u;
        }
    return h;
}
