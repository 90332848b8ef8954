// The memory card manager: two card drafts side by side in one modal window, with copy, drag
// and drop, import, export and delete between them; a draft reaches its card file only through
// Save Card, after a confirmation. Every change goes through the host's card service.
#pragma once
#include <imgui.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/ui/cards/card_service.h"

struct LauncherModel;

namespace cardview {

struct Save {
    std::string file_name, title, region, game_id, raw_title;
    uint64_t size = 0;
    std::vector<int> blocks;                         // one element per block of the save
    std::vector<std::array<uint8_t, 1024>> icon_frames;
};

struct View {
    std::filesystem::path path;
    bool read_only = false;
    std::vector<Save> saves;
    std::vector<std::string> notes;  // the service's note of the last refresh
    std::vector<std::string> hints;
    std::array<bool, 15> block_used{};
    int free_blocks = 0;
    bool valid = false;
    bool structure_ok = false;
    std::string message;  // why the card is unavailable
    int selected = -1;
    uint64_t token = 0;
    bool loaded = false;
    bool dirty = false;
    bool writable = false;
    bool editable() const { return loaded && structure_ok; }
};

// The drag-and-drop payload "PS1_CARD_SAVE".
struct Drag {
    int32_t card;
    uint64_t entry;
    uint64_t token;
};
static_assert(sizeof(Drag) == 24);

}  // namespace cardview

namespace cardpicker {
// What the platform's card file dialog answers; an error wins over the path.
struct Result {
    std::filesystem::path path;
    std::string error;
};
Result run(int mode, const std::filesystem::path& start);
}  // namespace cardpicker

namespace card_manager_ui {

using Path = std::filesystem::path;

struct Guard {
    int kind = 0;  // 0 none, 1 open another file, 2 read again, 3 close, 4 close and quit
    int card = 0;
    Path path;
    std::function<void()> continuation;
    bool popup_open = false;
};

struct Picker {
    bool pending = false;
    int mode = 0;  // 0 open a card, 1 save a card as, 2 import a save, 3 export a save
    Path start_path;
    std::function<void(const Path&)> on_done;
};

struct SavePrompt {
    bool pending = false, popup_open = false;
    int card = 0;
    uint64_t token = 0;
    Path path;  // empty: the card's own file
};

struct DeletePrompt {
    bool pending = false, popup_open = false;
    int card = -1;
    uint64_t entry = 0;
    uint64_t token = 0;
    std::string file_name, title;
};

extern void* service;
extern const VantorCardServiceApi* api;
extern cardview::View cards[2];
extern std::string notice;
extern bool open;
extern bool details;
extern int details_slot;
extern bool exit_ready;
extern Guard guard;
extern Picker picker;
extern SavePrompt save_prompt;
extern DeletePrompt delete_prompt;

constexpr uint64_t kSlotToken = ~0ull;  // command(): the token of the slot's draft
constexpr const char* kPickPending = "A file selection is already pending";
constexpr const char* kNoPlatformDialog = "No writable card service is available on this platform.";

// ---- card_manager.cpp ----

// Runs one card operation; throws std::runtime_error with the service's message.
void command(VantorCardOp op, int card, uint64_t entry, int value, const Path& path, bool flag,
             uint64_t token = kSlotToken);
void sync();                             // both drafts from the service
bool open_manager(LauncherModel* m);     // the save panel's button: service, both cards, the window
void draw(LauncherModel* m);             // the window, while open
void shutdown();                         // ends the service, resets every state
std::string fit(const std::string& text, float width);  // whole characters, then "..."
bool any_dirty();
// After the frame: hands a pending pick to the platform's card file dialog.
void serve_pick();

// ---- card_prompts.cpp ----

void dialogs();
void request_close(bool quit);
bool save_now(int card, const Path& path);
void copy_entry(const cardview::Drag& drag, int target);
void request_export(int card);
void request_open(int slot, std::function<void()> continuation);
void request_save(int slot, bool as_new);
void request_import(int slot);
void resolve_guard();

// ---- card_panes.cpp ----

void pane(LauncherModel* m, int card, ImVec2 size);
void toolbar(LauncherModel* m, int card);
void copy_selected(LauncherModel* m, int card);
int icon_frame_at(double time, size_t frames);  // the icon frame shown at a GUI time
void drop(const void* payload, int size, int target);  // a "PS1_CARD_SAVE" payload delivered on a pane

}  // namespace card_manager_ui
