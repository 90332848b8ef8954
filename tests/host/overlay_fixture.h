// Helpers shared by the overlay menu tests: a host of plain values and navigation by names.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "host/overlay_menu.h"

// A host that keeps every value in a map; keys in `refused` are read but refuse changes.
struct FakeHost {
    std::map<std::string, int32_t> values;
    std::map<std::string, int> refused;
    int saves = 0;
    int save_result = 1;  // what each save answers
    int actions = 0;
    int opens = 0;
    int closes = 0;
};

// Owns a menu for a test's length.
struct MenuFree {
    void operator()(vantor_runtime_ui* ui) const { vantor_runtime_ui_destroy(ui); }
};
using OwnedMenu = std::unique_ptr<vantor_runtime_ui, MenuFree>;

vantor_runtime_ui_desc fake_desc(FakeHost* host, uint64_t mask, const vantor_runtime_ui_item* extra = nullptr,
                                 size_t extra_count = 0);
// Puts the menu inside the named page (top level) on the row with that label; false when absent.
bool overlay_go_to(vantor_runtime_ui* ui, const char* page, const char* label);
size_t overlay_page_index(const vantor_runtime_ui* ui, const char* page); // page_count when absent
std::string overlay_entry_name(const vantor_runtime_ui* ui, size_t entry); // label, or "[name]" for a sub-folder
