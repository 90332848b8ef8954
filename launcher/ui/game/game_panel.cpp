// The game panel: the system media, ROM sources, PS2 facts, disc and ROM variants; cover box, verdict
// with its details, the meta table, the browse buttons and the common tail (preparation status,
// extracted folder, disc selector, DLC section, BIOS note, job error, MSU-1 offer, save row).
#include "launcher/ui/game/game_panel.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/artwork/cover_art.h"
#include "launcher/ui/dashboard/save_panel.h"
#include "launcher/ui/game/disc_checks.h"
#include "launcher/ui/game/dlc_import.h"
#include "launcher/ui/game/game_look.h"
#include "launcher/ui/game/rom_sources.h"
#include "launcher/ui/game/system_media.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/launcher_picks.h"
#include "launcher/ui/pickers/pickers.h"
#include "files/atomic_file.h"

namespace fs = std::filesystem;

namespace {

// Draws the game panel and runs the actions behind its buttons. draw_game_panel opens a child
// window and takes one route: system media, ROM sources, PS2 facts, or verdict, meta table and
// browse buttons with the tail sections. A file picked in the built-in picker, a file found in an
// extracted folder and a patched copy all end in launcher_model_set_rom. Failures of the folder
// check and the patch write go to prep_error, which the tail shows. The cover gets the height
// game_panel_reserve leaves, so that estimate has to follow any change to the sections. Texts say
// "ROM" where the host names no medium.
const char* noun_of(const LauncherModel* m) { return m->host.media_noun && m->host.media_noun[0] ? m->host.media_noun : "ROM"; }

// True implies that the profile exists; callers rely on this when they read has_card_tabs without
// another test.
bool disc_profile(const LauncherModel* m) { return m->profile && m->profile->disc_based == 1; }

bool profile_is(const LauncherModel* m, const char* id) {
    return m->profile && m->profile->id && std::strcmp(m->profile->id, id) == 0;
}

bool dlc_offered(const LauncherModel* m) { return m->host.jobs && m->host.jobs->dlc_import; }

bool has_password(const LauncherModel* m) { return m->host.password_text_path || m->host.password_save_path; }

// The host's region is the region of the image it expects: an image the checks did not take for
// that one has no region to show.
bool region_describes_image(const LauncherModel* m) {
    // With nothing loaded the region still shows, as that of the image to look for.
    return !m->rom_loaded || m->rom_state == kVerdictVerified || m->rom_state == kVerdictNotVerified;
}

// The verdict text by state alone, as the panel and the copied details word it.
void verdict_text(const LauncherModel* m, char out[64]) {
    const char* n = noun_of(m);
    switch (m->rom_state) {
        case kVerdictVerified: std::snprintf(out, 64, "%s verified", n); break;
        case kVerdictNotVerified: std::snprintf(out, 64, "%s not verified", n); break;
        case kVerdictWrong: std::snprintf(out, 64, "Wrong %s", n); break;
        case kVerdictNotRecognized: std::snprintf(out, 64, "%s not recognized", n); break;
        case kVerdictArchive: std::snprintf(out, 64, "Archive, not a %s", n); break;
        case kVerdictUnreadable: std::snprintf(out, 64, "%s unreadable", n); break;
        // States without a text of their own depend on whether an image is loaded at all.
        default:
            if (m->rom_loaded)
                std::snprintf(out, 64, "%s not recognized", n);
            else
                std::snprintf(out, 64, "No %s loaded", n);
    }
}

// The pick patterns: the host's own, else the profile's, else none.
struct PickPatterns {
    const char* const* list = nullptr;
    int count = 0;
    const char* label = nullptr;
};
// The host's list wins as a whole, label included; the two sources are not mixed. Only pointers
// are copied, so the lists must outlive their use, and a result with count 0 means no patterns.
PickPatterns pick_patterns(const LauncherModel* m) {
    PickPatterns p;
    if (m->host.rom_patterns && m->host.rom_pattern_count > 0) {
        p = {m->host.rom_patterns, m->host.rom_pattern_count, m->host.picker_filter_text};
    } else if (m->profile && m->profile->patterns && m->profile->pattern_count > 0) {
        p = {m->profile->patterns, m->profile->pattern_count, m->profile->filter_label};
    }
    return p;
}

// Gives the height of a text wrapped at w, for sections whose length is known only from their
// message.
float wrapped_height(const char* text, float w) {
    return ImGui::CalcTextSize(text, nullptr, false, w).y;
}

void draw_verdict(LauncherModel* m, const LauncherTheme& t, float w) {
    const GameVerdict v = game_verdict(m, &t);
    const float fs = ImGui::GetFontSize();
    const float tw = std::ceil(ImGui::CalcTextSize(v.text).x);
    // Centres mark, gap and text together; the mark is one font size wide. With w = 300, font size
    // 16 and text 118 the shift is (300 - 140) / 2 = 80.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (w - (6 + fs + tw)) / 2));
    ImGui::BeginGroup();
    state_mark(v.check, &t, v.colour);
    ImGui::SameLine(0, 6);
    ImGui::TextColored(ui_vec(*v.colour), "%s", v.text);
    ImGui::EndGroup();
    shim_publish("##verdict");
    shim_publish(v.text);
    // The details button below belongs to the message, so a verdict without one ends here.
    if (!m->rom_message[0]) return;
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
    ImGui::TextColored(ui_vec(t.text_muted), "%s", m->rom_message);
    ImGui::PopTextWrapPos();
    shim_publish("##image_detail");
    shim_publish(m->rom_message);
    ImGui::AlignTextToFramePadding();
    // The click is kept and acted on later, so that the publish and tooltip calls directly follow
    // the button they refer to.
    const bool copy = ImGui::SmallButton("Copy details");
    shim_publish_label("Copy details");
    shim_tooltip("Copy this file's checksums and the required ROM");
    if (copy) {
        char text[2048];
        game_copy_details(m, text);
        ImGui::SetClipboardText(text);
    }
}

void draw_browse(LauncherModel* m, const LauncherTheme& t, float w) {
    // A fixed medium gets an explanation in place of the buttons, so this panel offers no way to
    // browse for another.
    if (m->host.rom_fixed) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
        ImGui::TextDisabled("%s", "This disc was chosen before the game started. To change it, quit and start again.");
        ImGui::PopTextWrapPos();
        shim_publish("##media_locked");
        return;
    }
    const char* n = noun_of(m);
    // The disc number is read from the host's table, so a count of two or more is not enough
    // without it.
    const bool numbered = m->disc_count >= 2 && m->host.discs;
    int d = 0;
    if (numbered) {
        const int k = std::clamp(m->active_disc, 0, m->disc_count - 1);
        // A slot without a positive number counts by position: active_disc 1 gives "Browse For ...
        // 2".
        d = m->host.discs[k].number > 0 ? m->host.discs[k].number : k + 1;
    }
    char label[48];
    if (numbered)
        std::snprintf(label, sizeof label, "%s %s %d", "Browse For", n, d);
    else
        std::snprintf(label, sizeof label, "%s %s", "Browse For", n);
    if (m->host.sbi_matcher) lm_appendf(label, sizeof label, "%s", " / SBI");
    const PickPatterns pats = pick_patterns(m);
    if (ImGui::Button(label, ImVec2(w, 34))) {
        char title[64];
        if (numbered)
            std::snprintf(title, sizeof title, "Select %s %d", n, d);
        else
            std::snprintf(title, sizeof title, "Select %s%s", n, m->host.sbi_matcher ? " / SBI" : "");
        request_rom_picker(m, title, pats.list, pats.count, pats.label, false);
    }
    shim_publish_label(label);
    // The second button appears only when the built-in picker should be offered; the note above it
    // tells a picker that failed from one that was not found.
    if (!builtin_file_picker_should_be_offered()) return;
    ImGui::TextColored(ui_vec(t.text_muted), "%s",
                       g_native_picker_failed ? "The desktop file picker could not run."
                                              : "No desktop file picker (zenity/kdialog) found.");
    shim_publish("##picker_note");
    char builtin[64];
    std::snprintf(builtin, sizeof builtin, "%s %s (built-in)", "Browse For", n);
    if (ImGui::Button(builtin, ImVec2(w, 28))) {
        char title[64];
        std::snprintf(title, sizeof title, "Select %s", n);
        // Same patterns and label as the button above, so both ways filter alike.
        PickRequest r = rom_pick_request(m, title, pats.list, pats.count, pats.label, false);
        // Holds the model by pointer, so the model must live until the pick is answered. A null
        // path changes nothing.
        r.on_pick = [m](const char* path) {
            if (path) launcher_model_set_rom(m, path);
        };
        open_builtin_picker(m, std::move(r));
    }
    shim_publish_label(builtin);
}

void draw_msu1_offer(LauncherModel* m, const LauncherTheme& t, float w) {
    ImGui::Dummy(ImVec2(0, 10));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ui_vec(t.panel_hovered));
    ImGui::PushStyleColor(ImGuiCol_Border, ui_vec(t.warn));
    // The child gets its height from its content. Both colours stay pushed until it is closed, and
    // the pop at the end must match their count.
    shim_begin_auto_child("msu1_patch_block", w, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse,
                          true);
    ImGui::TextColored(ui_vec(t.warn), "%s", "MSU-1 patch available");
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(ui_vec(t.text_muted), "%s",
                       "An MSU-1 patch exists for this game. Patch a copy beside your ROM (the original is never "
                       "modified)?");
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 8));
    // Measured inside the child, whose padding makes it narrower than w.
    const float cw = ImGui::GetContentRegionAvail().x;
    // Button comes first in the condition because it also does the drawing; behind the other tests
    // it would vanish whenever one of them failed. The patch itself needs an open offer, a loaded
    // image and a patch name.
    if (ImGui::Button("Patch ROM", ImVec2(cw, 32)) && m->msu1_offer && m->rom_loaded && m->host.msu1_patch_name &&
        m->host.msu1_patch_name[0])
        game_msu1_patch(m);
    shim_publish_label("Patch ROM");
    ImGui::Dummy(ImVec2(0, t.space_xs));
    if (ImGui::Button("Skip (Play Unpatched)", ImVec2(cw, 32)) && m->msu1_offer) {
        // Skipping closes the offer and records that a choice was made, leaving the loaded image
        // alone.
        m->msu1_offer = 0;
        m->msu1_decided = 1;
    }
    shim_publish_label("Skip (Play Unpatched)");
    shim_end_auto_child();
    ImGui::PopStyleColor(2);
}

void draw_common_tail(LauncherModel* m, const LauncherTheme& t, float w) {
    if (m->prep_busy && m->prep_status[0]) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
        ImGui::TextColored(ui_vec(t.text_muted), "%s", m->prep_status);
        ImGui::PopTextWrapPos();
    }
    // The name is later joined to the chosen folder, so only a plain file name brings up the
    // button.
    if (game_extracted_name_usable(m->extracted_file_name) && !m->host.in_game && !m->host.rom_fixed) {
        if (ImGui::Button("Choose extracted folder...", ImVec2(w, 30))) {
            PickRequest r;
            r.kind = kPickFolder;
            r.title = "Select extracted game folder";
            r.start_path = m->rom_path;
            // The expected name is copied into the callback, since the answer may come after the
            // model's field has changed. The model itself is held by pointer.
            r.on_pick = [m, expected = std::string(m->extracted_file_name)](const char* folder) {
                game_extracted_folder_check(m, folder, expected.c_str());
            };
            ui_pick(m, std::move(r));
        }
        shim_publish_label("Choose extracted folder...");
    }
}

// Prints system_file_name without testing it; game_bios_note_shown must have returned true first.
void draw_bios_note(LauncherModel* m, const LauncherTheme& t, float w) {
    ImGui::Dummy(ImVec2(0, 10));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
    char line[192];
    std::snprintf(line, sizeof line, "%s %s", m->host.system_file_name, "required");
    ImGui::TextColored(ui_vec(t.warn), "%s", line);
    shim_publish("##bios_required");
    shim_publish(line);
    if (m->bios_status[0]) ImGui::TextColored(ui_vec(t.text_muted), "%s", m->bios_status);
    ImGui::TextColored(ui_vec(t.text_muted), "%s", "Select it in Settings > System.");
    ImGui::PopTextWrapPos();
}

void draw_save_section(LauncherModel* m, const LauncherTheme& t) {
    ImGui::Dummy(ImVec2(0, 8));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    ImGui::GetWindowDrawList()->AddLine(p, ImVec2(p.x + w, p.y), ui_col(t.border), 1);
    // The line goes straight to the draw list and takes no room, so this pixel row is reserved for
    // it.
    ImGui::Dummy(ImVec2(w, 1));
    ImGui::Dummy(ImVec2(0, 6));
    draw_save_row(m, &t);
}

// Closes the panel with the sections that depend on the model's state. job_error is false where
// the job error has already been drawn, so it does not appear twice.
void draw_tail_end(LauncherModel* m, const LauncherTheme& t, float w, bool job_error = true) {
    if (dlc_offered(m)) draw_dlc_import(m, &t, w);
    if (game_bios_note_shown(m)) draw_bios_note(m, t, w);
    if (job_error && m->prep_error[0]) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(ui_vec(t.warn), "%s", m->prep_error);
        ImGui::PopTextWrapPos();
        shim_publish("##job_error");
    }
    if (m->msu1_offer) draw_msu1_offer(m, t, w);
    // The save row needs a save or a password path, and is left out altogether when the host sets
    // save_imports.
    if (!m->host.save_imports && (m->has_save || has_password(m))) draw_save_section(m, t);
}

// A drawn disc for a PS2 game without a cover: box w wide, min(0.8 w, h) high, centred.
void ps2_disc_placeholder(const LauncherTheme& t, float h, float w) {
    // With w = 300 and h = 200 the limit 0.8 w is 240, so s is 200 and the disc's radius 96. In a
    // narrow panel s stays below h and the block takes less height than it was offered.
    const float s = std::min(0.8f * w, h);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImVec2 c(p.x + w / 2, p.y + s / 2);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float r = 0.48f * s;
    dl->AddCircleFilled(c, r, ui_col(t.panel_hovered), 80);
    // Half a pixel inwards, as the outline is drawn around its radius and would otherwise reach
    // further beyond the filled disc.
    dl->AddCircle(c, r - 0.5f, ui_col(t.border), 80, 2);
    dl->AddCircle(c, 0.4f * s - 0.5f, ui_col(t.accent_dim), 80, 1);
    dl->AddCircleFilled(c, 0.07f * s, ui_col(t.panel), 80);
    dl->AddCircle(c, 0.07f * s - 0.5f, ui_col(t.border), 80, 1);
    ImGui::Dummy(ImVec2(w, s));
    shim_publish("##disc_placeholder");
}

void draw_ps2_facts(LauncherModel* m, const LauncherTheme& t, float w) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
    ImGui::TextUnformatted(m->host.title ? m->host.title : "");
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 12));
    if (ImGui::BeginTable("ps2_game_facts", 3)) {
        ImGui::TableSetupColumn("key", ImGuiTableColumnFlags_WidthFixed, 84);
        ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
        // No row here asks for a mark, so the third column is kept to one pixel.
        ImGui::TableSetupColumn("status", ImGuiTableColumnFlags_WidthFixed, 1);
        kv_row("Platform", m->host.console_name ? m->host.console_name : "PLAYSTATION 2", &t, false, false, nullptr);
        if (m->host.region && m->host.region[0]) kv_row("Region", m->host.region, &t, false, false, nullptr);
        if (m->rom_loaded) kv_row("Game ID", m->rom_name, &t, false, false, nullptr);
        ImGui::EndTable();
    }
    // Changing the game needs the host's own patterns and is not offered while a game runs; the
    // profile's patterns are not used as a fallback here.
    if (m->host.in_game || !m->host.rom_patterns || m->host.rom_pattern_count <= 0) return;
    ImGui::Dummy(ImVec2(0, 12));
    if (ImGui::Button("Change Game...", ImVec2(w, 34)))
        request_rom_picker(m, "Select game image", m->host.rom_patterns, m->host.rom_pattern_count, m->host.picker_filter_text, false);
    shim_publish_label("Change Game...");
}

}  // namespace

// Shared by the note and the height estimate, so both agree on when it shows. Either
// bios_result_flag or bios_ok is enough to hide it.
bool game_bios_note_shown(const LauncherModel* m) {
    return m->host.system_file_name && m->host.bios_required && !m->bios_result_flag && !m->bios_ok;
}

// The colour points into the theme passed in, so the result must not be kept longer than that
// theme. The tick needs both the verified state and a loaded image.
GameVerdict game_verdict(const LauncherModel* m, const LauncherTheme* t) {
    GameVerdict v{};
    verdict_text(m, v.text);
    const bool good = m->rom_state == kVerdictVerified && m->rom_loaded;
    v.check = good;
    v.colour = good ? &t->good : &t->warn;
    return v;
}

// Estimates the height of all that is drawn besides the cover. Fixed sections count with
// constants, messages with their wrapped height at w. A single non-disc game with a save gives 198
// + 96 = 294, before any other section is added.
float game_panel_reserve(const LauncherModel* m, float w) {
    const ImGuiStyle& st = ImGui::GetStyle();
    float r;
    if (disc_profile(m))
        r = m->disc_count < 2 ? 372 : m->profile->has_card_tabs ? 464 : 434;
    else
        r = m->disc_count >= 2 ? 260 : 198;
    if (dlc_offered(m)) {
        r += 88;
        if (m->dlc_folder[0]) r += ImGui::GetFontSize() + st.ItemSpacing.y;
        if (m->dlc_message[0]) r += wrapped_height(m->dlc_message, w);
    }
    if (m->has_save) r += 96;
    if (has_password(m)) r += 96;
    if (game_bios_note_shown(m)) r += 110;
    if (m->msu1_offer) r += 198;
    if (builtin_file_picker_should_be_offered()) r += 84;
    if (m->prep_error[0]) r += wrapped_height(m->prep_error, w) + st.ItemSpacing.y;
    // Only the non-disc verdict prints this message. It also puts a gap and the copy button around
    // it, which the text height does not include.
    if (!disc_profile(m) && m->rom_message[0]) r += wrapped_height(m->rom_message, w) + 40;
    return r;
}

// With 700 visible, padding 12 and reserve 294, 382 remain and are capped at 368. With 400 visible
// only 82 remain; anything under 96 becomes 0, which tells the caller to draw no cover.
float game_cover_height(float visible_h, float padding_y, float reserve) {
    const float h = std::min(368.0f, visible_h - 2 * padding_y - reserve);
    return h < 96 ? 0.0f : h;
}

// The size in the parameter is not enforced by the language, so callers must really pass 2048
// bytes.
void game_copy_details(const LauncherModel* m, char out[2048]) {
    char req[640];
    lm_rom_requirement(m, req);
    char verdict[64];
    verdict_text(m, verdict);
    // The lines below are appended, so the buffer has to start as an empty string.
    out[0] = '\0';
    lm_appendf(out, 2048, "%s: %s\n", m->host.title ? m->host.title : "", verdict);
    lm_appendf(out, 2048, "File: %s\n", m->rom_loaded ? m->rom_path : "(none)");
    // The SHA-256 text stands for all three checksums: when it is empty none is listed.
    if (m->sha256_text[0]) {
        lm_appendf(out, 2048, "SHA-256: %s\n", m->sha256_text);
        lm_appendf(out, 2048, "SHA-1: %s\n", m->sha1_text);
        lm_appendf(out, 2048, "CRC32: %s\n", m->crc_text);
    }
    if (m->identified_as[0]) lm_appendf(out, 2048, "Identified as: %s\n", m->identified_as);
    if (req[0]) lm_appendf(out, 2048, "Required: %s\n", req);
    if (m->rom_message[0]) lm_appendf(out, 2048, "%s\n", m->rom_message);
}

// Accepts one plain file name. "a/b", "C:x", "." and ".." are refused because, joined to a folder,
// they could lead to something other than a file directly inside it.
bool game_extracted_name_usable(const char* name) {
    if (!name || !name[0]) return false;
    if (std::strpbrk(name, "/\\:")) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// Looks for the expected file directly in the folder and loads it. An exact path wins at once;
// otherwise names are compared without regard to case, and exactly one regular file must match. A
// cancelled pick changes nothing, and the other failures leave the loaded image as it was and set
// prep_error.
void game_extracted_folder_check(LauncherModel* m, const char* folder, const char* expected) {
    if (!folder || !folder[0]) return;
    std::error_code ec;
    const fs::path exact = fs::path(folder) / expected;
    std::string answer;
    if (fs::is_regular_file(fs::status(exact, ec)) && !ec) {
        answer = exact.string();
    } else {
        fs::directory_iterator it(folder, ec);
        if (ec) {
            lm_copy_text(m->prep_error, sizeof m->prep_error, "The extracted folder could not be read.");
            return;
        }
        for (fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) {
                lm_copy_text(m->prep_error, sizeof m->prep_error, "The extracted folder could not be read.");
                return;
            }
            // Covers names whose case changed on extraction: "GAME.BIN" is taken for "game.bin".
            if (SDL_strcasecmp(it->path().filename().c_str(), expected) != 0) continue;
            // Uses its own error code, so an entry that cannot be examined is passed over without
            // disturbing the one the loop uses for reading the folder.
            std::error_code sec;
            if (!fs::is_regular_file(fs::status(it->path(), sec)) || sec) continue;
            // On a case-sensitive file system "Game.bin" and "GAME.bin" can both match "game.bin";
            // the user has to decide, so nothing is loaded.
            if (!answer.empty()) {
                std::snprintf(m->prep_error, sizeof m->prep_error,
                              "This folder contains more than one file named %s. Select the intended file directly.",
                              expected);
                return;
            }
            answer = it->path().string();
        }
        if (answer.empty()) {
            std::snprintf(m->prep_error, sizeof m->prep_error, "The extracted folder does not contain %s.", expected);
            return;
        }
    }
    launcher_model_set_rom(m, answer.c_str());
}

// Puts ".msu1" before the extension and keeps the folder: "/roms/game.sfc" has dir_len 6 and
// stem_len 4 and becomes "/roms/game.msu1.sfc". A name without a dot just gets the suffix at its
// end.
bool game_msu1_output_path(const char* image, char* out, size_t out_size) {
    const char* slash = std::max(std::strrchr(image, '/'), std::strrchr(image, '\\'));
    const char* name = slash ? slash + 1 : image;
    // Searched in the file name only, so a dot in a folder name is not taken for the start of an
    // extension.
    const char* dot = std::strrchr(name, '.');
    const int dir_len = int(name - image);
    const int stem_len = dot ? int(dot - name) : int(std::strlen(name));
    const int n = std::snprintf(out, out_size, "%.*s%.*s.msu1%s", dir_len, image, stem_len, name, dot ? dot : "");
    // snprintf returns the length it needed without the terminator, so a result equal to out_size
    // was already cut. The output is then emptied, leaving no shortened path to write to.
    if (n < 0 || size_t(n) >= out_size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

// Reads image and patch, applies the patch in memory, stores the result under a new name and loads
// that copy. True means the copy was written and handed to launcher_model_set_rom; the image at
// rom_path is only read.
bool game_msu1_patch(LauncherModel* m) {
    // line is used as a printf format and must contain exactly one %s for the path. Returns false
    // so callers can report and leave in one statement.
    auto fail = [m](const char* line, const char* path) {
        std::fprintf(stderr, line, path);
        lm_copy_text(m->prep_error, sizeof m->prep_error, "The MSU-1 patched ROM could not be written: ");
        lm_appendf(m->prep_error, sizeof m->prep_error, "%s", path);
        return false;
    };
    uint8_t *rom = nullptr, *patch = nullptr, *out = nullptr;
    size_t rom_size = 0, patch_size = 0, out_size = 0;
    if (!lm_read_whole_file(m->rom_path, &rom, &rom_size)) return false;
    if (!lm_read_whole_file(m->host.msu1_patch_name, &patch, &patch_size)) {
        // The image buffer is already owned at this point and would leak on a plain return.
        std::free(rom);
        return false;
    }
    const bool ok = ips_apply(rom, rom_size, patch, patch_size, &out, &out_size);
    // Both inputs are released before the result is tested, so success and failure share this
    // cleanup.
    std::free(rom);
    std::free(patch);
    if (!ok) {
        std::fprintf(stderr, "launcher: IPS patch failed (%s)\n", m->host.msu1_patch_name);
        std::snprintf(m->prep_error, sizeof m->prep_error, "The MSU-1 patch could not be applied: %s",
                      m->host.msu1_patch_name);
        return false;
    }
    char target[600];
    // A path too long for the buffer ends the patch before anything is written; the message names
    // the source image, since there is no target name.
    if (!game_msu1_output_path(m->rom_path, target, sizeof target)) {
        std::free(out);
        return fail("launcher: cannot write %s\n", m->rom_path);
    }
    // Written beside the image and renamed over the target, so a failed write leaves no partial ROM.
    const int r = vantor_atomic_file_store(target, out, out_size);
    std::free(out);
    // Any result other than 1 counts as a failed write. The buffer is already released, so this
    // return has nothing left to free.
    if (r != 1) return fail("launcher: cannot write %s\n", target);
    std::fprintf(stderr, "launcher: wrote MSU-1 patched ROM: %s\n", target);
    // Set before the copy is loaded, so the choice already stands when launcher_model_set_rom
    // runs.
    m->msu1_decided = 1;
    launcher_model_set_rom(m, target);
    return true;
}

void panel_game_draw(LauncherModel* m, const LauncherTheme* theme) { draw_game_panel(m, theme, g_game_fill_h); }

// The routes are tested in a fixed order and the first that applies wins: system media hides the
// ROM sources, and those hide the cover and verdict. With fill the child takes the remaining
// space, otherwise the height of its content.
void draw_game_panel(LauncherModel* m, const LauncherTheme* theme, bool fill) {
    const LauncherTheme& t = *theme;
    bool visible;
    if (fill)
        visible = ImGui::BeginChild("game", ImVec2(0, 0), true);
    else
        visible = shim_begin_auto_child("game", 0, 0, true);
    // Each way out has to call this, also when the child is not visible: ImGui wants EndChild
    // whatever BeginChild returned, and the call must match the way the child was opened.
    auto end = [fill] {
        if (fill)
            ImGui::EndChild();
        else
            shim_end_auto_child();
    };
    if (!visible) {
        end();
        return;
    }
    const float w = ImGui::GetContentRegionAvail().x;
    const bool disc = disc_profile(m);
    if (m->system_media_title) {
        draw_system_media(m, &t, w);
        end();
        return;
    }
    if (m->host.rom_sources) {
        draw_rom_sources(m, &t, w);
        RomSourceSlot slot{};
        // The tail belongs to the game image, so it appears only under the tab of the primary
        // slot; the other tabs end after the sources view.
        if (launcher_model_rom_source_get(m, m->rom_source_tab, &slot) && slot.is_primary) {
            draw_common_tail(m, t, w);
            if (disc) draw_disc_selector(m, &t, m->profile->has_card_tabs, w);
            draw_tail_end(m, t, w, false);  // the sources view showed the job error already
        }
        end();
        return;
    }
    const bool ps2 = profile_is(m, "ps2");
    // The reserve is measured at the same w the sections are drawn with, otherwise wrapped
    // messages would be estimated wrongly.
    const float h = game_cover_height(g_game_visible_h, ImGui::GetStyle().WindowPadding.y, game_panel_reserve(m, w));
    if (h > 0) {
        // Only a PS2 game without a usable cover gets the drawn disc; with one it takes the common
        // cover path at the end.
        if (ps2 && !texture_usable(g_boxart)) {
            ps2_disc_placeholder(t, h, w);
        } else if (disc && !ps2) {
            // Both positions are taken before the gallery moves the cursor: the cover line needs
            // screen coordinates, the buttons window ones.
            const ImVec2 box = ImGui::GetCursorPos(), screen = ImGui::GetCursorScreenPos();
            draw_artwork_gallery(m, h, w);
            if (profile_is(m, "psx")) {
                draw_cover_line(&t, screen.x, screen.y + h, screen.x + w);
                draw_cover_buttons(m, &t, box, w);
            }
        } else {
            hero_boxart_centered(g_boxart, h, w);
        }
        ImGui::Dummy(ImVec2(0, 10));
    }
    if (ps2) {
        draw_ps2_facts(m, t, w);
        end();
        return;
    }
    if (disc)
        draw_verdict_block(m, &t, w, !m->profile->has_card_tabs, true);
    else
        draw_verdict(m, t, w);
    ImGui::Dummy(ImVec2(0, 10));
    if (ImGui::BeginTable("meta", 2, ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("key", ImGuiTableColumnFlags_WidthFixed, 76);
        ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
        // Disc games already have a region row in their check list. For others it is left out once
        // the checks took the image for a different one.
        if (!disc && m->host.region && m->host.region[0] && region_describes_image(m))
            kv_row("Region", m->host.region, &t, false, false, nullptr);
        kv_row("File", m->rom_name[0] ? m->rom_name : "(none)", &t, false, false, nullptr);
        ImGui::EndTable();
    }
    ImGui::Dummy(ImVec2(0, 12));
    draw_browse(m, t, w);
    draw_common_tail(m, t, w);
    // The counterpart of the compact selector: profiles with card tabs get the card here, the rest
    // had theirs inside the verdict block, so the selector is not drawn twice.
    if (disc && m->profile->has_card_tabs) draw_disc_selector(m, &t, true, w);
    draw_tail_end(m, t, w);
    end();
}
