// The launcher's ready-made pick requests for the media its model manages, and their callbacks.
#pragma once
#include <string>
#include <vector>

#include "launcher/ui/pickers/pickers.h"

struct LauncherModel;

// The game-image request without callbacks: start at the current image when it is a regular file,
// else at VANTOR_DISC_HINT when that is one.
PickRequest rom_pick_request(const LauncherModel* m, const char* title, const char* const* patterns, int count,
                             const char* filter_label, bool in_wizard);
// The game-image pick through ui_pick; the answer becomes the model's image.
void request_rom_picker(LauncherModel* m, const char* title, const char* const* patterns, int count,
                        const char* filter_label, bool in_wizard);
// The pick for one ROM-source slot (nothing when the slot cannot be fetched).
void request_rom_source_picker(LauncherModel* m, int slot, bool builtin);
// The BIOS request: the host's patterns, else *.bin and *.rom.
PickRequest bios_pick_request(const LauncherModel* m, const char* title, bool in_wizard);
// The BIOS pick through ui_pick; the answer goes to the model's BIOS request.
void request_bios_picker(LauncherModel* m, const char* title, bool in_wizard);
// The DLC pick in the built-in browser (nothing without the host's import or while a job runs);
// what it finds is queued for import, a failed scan leaves its reason in the DLC status.
void request_dlc_picker(LauncherModel* m);
// The console's system data: a NAND backup, an extracted folder or a game WAD, prepared once picked.
void request_system_media(LauncherModel* m, bool folder, bool nand_backup);
// A native save for one save-import slot, previewed once picked (nothing while a save job runs).
void request_save_import_picker(LauncherModel* m, int slot, bool builtin);

// What the DLC pick's scan found in the chosen paths: folders one level deep filtered by the
// patterns, files as they are; sorted and without repeats. False with the error text otherwise.
bool launcher_dlc_scan(const std::vector<std::string>& chosen, const std::vector<std::string>& patterns,
                       std::vector<std::string>* found, std::string* error);
// The DLC pick's answer: scanned and queued, or the scan's error in the model's DLC status.
void launcher_dlc_picked(LauncherModel* m, const std::vector<std::string>& chosen,
                         const std::vector<std::string>& patterns);
