// The Browse and New buttons of a PlayStation card and the blank card New writes: the standard
// formatted card, every block free.
#include <fcntl.h>
#include <imgui.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/game/memory_card_tiles.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/settings_rows.h"
#include "files/atomic_file.h"

namespace {

// Block 0, frame by frame:
//   0       header "MC"
//   1..15   directory entries, free (0xA0), next block 0xFFFF
//   16..35  broken-frame list, empty (0xFFFFFFFF), 0xFFFF
//   36..62  unused, zero
//   63      a copy of the header
// Frames 0..35 end with the XOR of their bytes 0..126.
constexpr size_t kFrame = 128;

// XORs bytes 0..126 and stops before byte 127, so a value already in the last byte cannot leak
// into the sum. The header gives 0x4D ^ 0x43 = 0x0E; a free directory entry gives 0xA0 ^ 0xFF ^
// 0xFF = 0xA0.
void set_checksum(uint8_t* frame) {
    uint8_t x = 0;
    for (size_t i = 0; i < kFrame - 1; ++i) x ^= frame[i];
    frame[kFrame - 1] = x;
}

// Stores the path and clears the old flags and message before asking the host. An empty path, a
// host without an inspect callback or a failed inspection therefore leaves the flags at zero
// instead of showing the previous card's state. The caller has already checked that card is 0 or 1
// and that the path fits.
void take_path(LauncherModel* m, int card, const char* path) {
    std::snprintf(m->card_path[card], sizeof m->card_path[card], "%s", path);
    m->memcard_created[card] = m->memcard_inspected[card] = m->memcard_valid[card] = 0;
    m->card_message[card][0] = '\0';
    if (!m->host.memcard_inspect || !path[0]) return;
    MemcardInfo info{};
    if (!m->host.memcard_inspect(path, &info)) return;
    uint16_t mask = 0;
    for (int i = 0; i < 15; ++i)
        if (info.blocks[i]) mask = uint16_t(mask | (1u << i));
    // Bit i stands for blocks[i], so a card using entries 0 and 2 stores 5.
    m->memcard_blocks[card] = mask;
    m->memcard_inspected[card] = 1;
    // Inspected and valid are kept apart: the host may have read the file and still found that it
    // is not a valid card.
    m->memcard_valid[card] = info.valid != 0;
}

// With save_kind 3 the model's own card selection takes over, so the callbacks test this before
// their 0..1 range check on card.
bool host_slots(const LauncherModel* m) { return m->profile && m->profile->save_kind == 3; }

// The strict comparison leaves room for the terminator. Without this check take_path would cut the
// name short and the slot would point at a different file.
bool path_fits(LauncherModel* m, int card, const char* path) {
    if (std::strlen(path) < sizeof m->card_path[card]) return true;
    std::snprintf(m->card_message[card], sizeof m->card_message[card], "%s", "The memory-card path is too long.");
    return false;
}

}  // namespace

void memcard_blank_image(uint8_t out[kMemcardBytes]) {
    std::memset(out, 0xFF, kMemcardBytes);
    // Clears block 0 only, 64 * 128 = 8192 bytes. The 15 data blocks behind it keep the 0xFF fill.
    std::memset(out, 0, 64 * kFrame);
    out[0] = 'M';
    out[1] = 'C';
    for (size_t f = 1; f <= 15; ++f) {
        uint8_t* e = out + f * kFrame;
        e[0] = 0xA0;
        e[8] = e[9] = 0xFF;
    }
    for (size_t f = 16; f <= 35; ++f) {
        uint8_t* e = out + f * kFrame;
        e[0] = e[1] = e[2] = e[3] = 0xFF;
        e[8] = e[9] = 0xFF;
    }
    // Runs after every field of frames 0..35 is set, and before the header is copied, so that
    // frame 63 carries the header's checksum too.
    for (size_t f = 0; f <= 35; ++f) set_checksum(out + f * kFrame);
    std::memcpy(out + 63 * kFrame, out, kFrame);
}

bool memcard_write_blank(const char* path) {
    if (!path || !path[0]) return false;
    std::vector<uint8_t> image(kMemcardBytes);
    memcard_blank_image(image.data());
    // Published whole, and never over a file that is there.
    return vantor_atomic_file_create(path, image.data(), image.size()) == 1;
}

// A null path changes nothing. An empty one reaches take_path for cards 0 and 1 and empties the
// slot, whereas memcard_new_chosen ignores it.
void memcard_browse_chosen(LauncherModel* m, int card, const char* path) {
    if (!path) return;
    if (host_slots(m)) {
        launcher_model_select_card_path(m, card, path, 0);
        return;
    }
    if (card < 0 || card > 1 || !path_fits(m, card, path)) return;
    take_path(m, card, path);
}

void memcard_new_chosen(LauncherModel* m, int card, const char* path) {
    if (!path) return;
    if (host_slots(m)) {
        launcher_model_select_card_path(m, card, path, 1);
        return;
    }
    if (card < 0 || card > 1 || !path[0] || !path_fits(m, card, path)) return;
    // This test gives the user a precise message. A file that appears after it is still protected,
    // because the write itself creates the file exclusively.
    if (access(path, F_OK) == 0) {
        std::snprintf(m->card_message[card], sizeof m->card_message[card], "%s", "That file already exists.");
        return;
    }
    // On failure the slot keeps its former path and flags; only the message changes.
    if (!memcard_write_blank(path)) {
        std::snprintf(m->card_message[card], sizeof m->card_message[card], "%s",
                      "The memory card could not be created.");
        return;
    }
    take_path(m, card, path);
    // Must follow take_path, which resets this flag along with the others.
    m->memcard_created[card] = 1;
}

// Both cards use the same button labels, so the card number is pushed as an ID to keep their
// widgets distinct. The pick callbacks capture card by value and so report to the slot whose
// button was pressed.
void memcard_browse_new(LauncherModel* m, const LauncherTheme* t, int card, float w) {
    ImGui::PushID(card);
    if (ImGui::Button("Browse", ImVec2(w, 32)))
        ui_pick_file(m, "Select memory card image", {"*.mcd", "*.mcr", "*.mc"}, "PS1 memory card (.mcd .mcr .mc)",
                     [m, card](const char* p) { memcard_browse_chosen(m, card, p); });
    shim_publish(card ? "Browse@card1" : "Browse@card0");
    ImGui::SameLine(0, ui_gap(t));
    if (ImGui::Button("New", ImVec2(w, 32)))
        ui_pick_save_file(m, "Create new memory card", {"*.mcd", "*.mcr", "*.mc"}, "PS1 memory card (.mcd)",
                          [m, card](const char* p) { memcard_new_chosen(m, card, p); });
    shim_publish(card ? "New@card1" : "New@card0");
    if (card >= 0 && card <= 1 && m->card_message[card][0]) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(ImVec4(t->warn.r, t->warn.g, t->warn.b, t->warn.a), "%s", m->card_message[card]);
        ImGui::PopTextWrapPos();
        shim_publish(card ? "##card_message1" : "##card_message0");
    }
    ImGui::PopID();
}
