/*
 * Backs a menu with a FakeHost, which every callback gets back through the descriptor's user
 * pointer. Reads and changes go to its maps, while actions, saves, openings and closings are only
 * counted. The navigation helpers write the menu's page, row and folder fields themselves, so a
 * test reaches a row by label without sending keys.
 */
#include "tests/host/overlay_fixture.h"

#include <cstring>

namespace {

int fake_get(void* user, const vantor_runtime_ui_item* item, int32_t* out) {
    auto* h = static_cast<FakeHost*>(user);
    auto it = h->values.find(item->key ? item->key : "");
    // A key missing from the map answers 0 and leaves *out alone, so a test seeds the keys it
    // wants read.
    if (it == h->values.end()) return 0;
    *out = it->second;
    return 1;
}

int fake_set(void* user, const vantor_runtime_ui_item* item, int32_t value) {
    auto* h = static_cast<FakeHost*>(user);
    const std::string key = item->key ? item->key : "";
    if (h->refused.count(key)) return 0;
    h->values[key] = value;
    return 1;
}

int fake_action(void* user, const vantor_runtime_ui_item*) {
    ++static_cast<FakeHost*>(user)->actions;
    return 1;
}

int fake_save(void* user) {
    ++static_cast<FakeHost*>(user)->saves;
    return static_cast<FakeHost*>(user)->save_result;
}

void fake_open(void* user, int open) { ++(open ? static_cast<FakeHost*>(user)->opens : static_cast<FakeHost*>(user)->closes); }

} // namespace

vantor_runtime_ui_desc fake_desc(FakeHost* host, uint64_t mask, const vantor_runtime_ui_item* extra,
                                 size_t extra_count) {
    vantor_runtime_ui_desc d{};
    d.title = "Test";
    d.theme_name = "genesis";
    d.user = host;
    d.get = fake_get;
    d.set = fake_set;
    d.action = fake_action;
    d.save = fake_save;
    d.open_changed = fake_open;
    d.standard_items = mask;
    d.view_mode_choices = 7;
    d.extra_items = extra;
    d.extra_item_count = extra_count;
    return d;
}

size_t overlay_page_index(const vantor_runtime_ui* ui, const char* page) {
    for (size_t p = 0; p < ui->page_count; ++p)
        if (!std::strcmp(ui->page_names[p], page)) return p;
    return ui->page_count;
}

bool overlay_go_to(vantor_runtime_ui* ui, const char* page, const char* label) {
    ui->page = overlay_page_index(ui, page);
    if (ui->page >= ui->page_count) return false;
    // Set directly, so open_changed is not called and the host's opens count stays put.
    ui->open = 1;
    ui->in_page = 1;
    // Keeps the search at the page's top level. When no label matches, the menu stays open on this
    // page with its old row.
    ui->sub_path[0] = '\0';
    ui->folder_depth = 0;
    const size_t n = page_walk(ui, SIZE_MAX, nullptr, nullptr, nullptr);
    for (size_t r = 0; r < n; ++r)
        if (overlay_entry_name(ui, r) == label) {
            ui->row = r;
            return true;
        }
    return false;
}

std::string overlay_entry_name(const vantor_runtime_ui* ui, size_t entry) {
    char name[64];
    const vantor_runtime_ui_item* item = vantor_runtime_ui_page_entry(ui, entry, name, sizeof name);
    if (item) return item->label;
    return std::string("[") + name + "]";
}
