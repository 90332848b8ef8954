// The save row: the game's native battery save (import, clear) and the password record the game
// keeps inside it (show, edit).
#include <imgui.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/save_panel.h"
#include "launcher/ui/game/save_records.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"

namespace {

// Draws the save row and carries out its actions. draw_save_row shows the password row when the
// host names a password file, then the battery save line; the edit state below lives from one
// frame to the next. save_row_target names the save that the line, the import and the clear all
// work on, while save_row_store_password reads a password save whole, puts one 22-byte record into
// it and stores it again. An import leaves its outcome in m->save_message, which the line prints
// below its buttons.
bool s_pw_editing = false;
// The text being edited is kept apart from m->password_text, so Cancel has nothing to undo. It
// holds 127 bytes and the terminator.
char s_pw_buf[128];

constexpr float kButtonW = 84, kButtonH = 30;
constexpr off_t kPasswordSaveMax = 1 << 20;  // a password save larger than this is not one

// The whole of an existing password save (a regular file, never waited on), or nothing when there is
// none yet; false when it cannot be read.
bool read_save(const char* path, std::vector<uint8_t>* out) {
    // Emptied first, so a missing save gives true with no bytes and the caller can build a new
    // one. Any other failure to open gives false, which stops save_row_store_password from
    // replacing a save it could not read.
    out->clear();
    std::string why;
    const int fd = outside_file_open(path, &why);
    if (fd < 0) return errno == ENOENT;
    struct stat st{};
    bool ok = fstat(fd, &st) == 0 && st.st_size <= kPasswordSaveMax;
    if (ok) out->resize(size_t(st.st_size));
    // A read may return fewer bytes than asked, so the loop goes on until the size from fstat is
    // reached. An interrupted read is tried again; a return of 0 means the file got shorter
    // meanwhile and counts as failure. An empty file skips the loop and succeeds.
    for (size_t got = 0; ok && got < out->size();) {
        const ssize_t n = read(fd, out->data() + got, out->size() - got);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) got += size_t(n);
    }
    close(fd);
    return ok;
}

// The size of a regular file, -1 for anything else (a FIFO is refused, never waited on).
long file_size(const char* path) {
    if (!path || !*path) return -1;
    std::string why;
    const int fd = outside_file_open(path, &why);
    if (fd < 0) return -1;
    struct stat st;
    const bool known = fstat(fd, &st) == 0;
    close(fd);
    return known ? long(st.st_size) : -1;
}

// A negative space_lg in the theme means the gap is taken from ImGui's own item spacing.
float label_gap(const LauncherTheme* t) {
    return t->space_lg >= 0 ? t->space_lg : ImGui::GetStyle().ItemSpacing.x;
}

// Has two states, chosen by s_pw_editing: the stored password with Edit, or a text field with Save
// and Cancel. A click changes the flag after its state was drawn, so the other one appears on the
// next frame.
void password_row(LauncherModel* m, const LauncherTheme* t) {
    const char* label = m->host.password_save_label && *m->host.password_save_label ? m->host.password_save_label
                        : m->host.password_text_label && *m->host.password_text_label ? m->host.password_text_label
                                                                            : "Password";
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ui_vec(t->text_muted), "%s", label);
    ImGui::SameLine(0, label_gap(t));
    const float right = ImGui::GetWindowContentRegionMax().x;
    if (!s_pw_editing) {
        if (m->password_text[0]) ImGui::TextUnformatted(m->password_text);
        else ImGui::TextColored(ui_vec(t->text_muted), "%s", "(Not set)");
        // shim_publish records the rectangle of the last item submitted, so it has to follow its
        // widget before another one is drawn.
        shim_publish("##password");
        ImGui::SameLine();
        ImGui::SetCursorPosX(right - kButtonW);
        if (ImGui::Button("Edit", ImVec2(kButtonW, kButtonH))) {
            // Filled anew on each Edit, so text left from a cancelled edit does not come back.
            std::snprintf(s_pw_buf, sizeof s_pw_buf, "%s", m->password_text);
            s_pw_editing = true;
        }
        shim_publish("Edit##password");
        return;
    }
    // The field takes what two 84-wide buttons and the gap before each leave over. With 400
    // available and a gap of 8 that is 400 - 168 - 16 = 216; it does not go below 80.
    ImGui::SetNextItemWidth(std::max(80.0f, ImGui::GetContentRegionAvail().x - 168 - 2 * ui_gap(t)));
    ImGui::InputText("##pwedit", s_pw_buf, sizeof s_pw_buf);
    shim_publish("##pwedit");
    ImGui::SameLine(0, ui_gap(t));
    if (ImGui::Button("Save", ImVec2(kButtonW, kButtonH))) {
        save_row_store_password(m, s_pw_buf);
        s_pw_editing = false;
    }
    shim_publish("Save##password");
    ImGui::SameLine(0, ui_gap(t));
    if (ImGui::Button("Cancel", ImVec2(kButtonW, kButtonH))) s_pw_editing = false;
    shim_publish("Cancel##password");
}

// The name cut at whole characters, with "…", to fit the width.
void fitted_name(const char* name, float width, char* out, size_t size) {
    if (ImGui::CalcTextSize(name).x <= width) {
        std::snprintf(out, size, "%s", name);
        return;
    }
    // Tries ever shorter cuts, from the full length down. A cut at n is allowed only if the byte
    // after it starts a character: a two-byte letter at the front makes n = 1 land on a
    // continuation byte, which is skipped. If not even one character fits, the ellipsis stands
    // alone.
    for (int n = int(std::strlen(name)); n >= 1; --n) {
        if ((static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) continue;  // inside a character
        std::snprintf(out, size, "%.*s\xe2\x80\xa6", n, name);
        if (ImGui::CalcTextSize(out).x <= width) return;
    }
    std::snprintf(out, size, "%s", "\xe2\x80\xa6");
}

void save_line(LauncherModel* m, const LauncherTheme* t) {
    // Path and size are looked up again on every draw, so the line follows an import, a clear or a
    // change by another program without any cached state.
    const std::string target = save_row_target(m);
    const long size = file_size(target.c_str());
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ui_vec(t->text_muted), "%s", "Save");
    ImGui::SameLine(ImGui::GetWindowContentRegionMin().x + 76);
    if (size < 0) {
        ImGui::TextColored(ui_vec(t->text_muted), "%s", "no save yet");
    } else {
        char shown[256];
        // The name must end before the buttons: 168 for both, the gap between them, and a column
        // gap to keep the text off them.
        const float L = ImGui::GetContentRegionAvail().x - (168 + ui_gap(t)) - ui_column_gap(t);
        fitted_name(lm_base_name(target.c_str()), L, shown, sizeof shown);
        ImGui::TextUnformatted(shown);
    }
    shim_publish("##save_name");
    ImGui::SameLine();
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - (168 + ui_gap(t)));
    ImGui::BeginDisabled(target.empty());
    // The callback keeps the model pointer, so the model has to outlive the pick.
    if (ImGui::Button("Import", ImVec2(kButtonW, kButtonH)))
        ui_pick_file(m, "Import SRAM save", {"*.srm", "*.sav"}, "Battery save (.srm .sav)",
                     [m](const char* p) { save_row_import(m, p); });
    ImGui::EndDisabled();
    shim_publish("Import##save");
    ImGui::SameLine(0, ui_gap(t));
    ImGui::BeginDisabled(size < 0);
    if (ImGui::Button("Clear", ImVec2(kButtonW, kButtonH))) save_row_clear(m);
    ImGui::EndDisabled();
    shim_publish("Clear##save");
    if (m->save_message[0]) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextWrapped("%s", m->save_message);
        ImGui::PopTextWrapPos();
        shim_publish("##save_message");
    }
}

}  // namespace

// The host's callback, given the current rom_path, takes precedence over the fixed save_path. A
// null from either becomes an empty string, which the callers read as "no save location".
std::string save_row_target(const LauncherModel* m) {
    const char* t = m->host.save_path_op ? m->host.save_path_op(m->host.save_path_user_data, m->rom_path) : m->host.save_path;
    return t ? std::string(t) : std::string();
}

// Returns how many digits were found, or -1 for a foreign character or a thirteenth digit. Digits
// 1 to 8 are stored as numbers; blanks, line breaks and hyphens are skipped, so "1234-5678 1234"
// gives 12. A short text returns its smaller count with the rest of the array unset, so callers
// must compare with 12.
int save_row_parse_password(const char* text, uint8_t digits[12]) {
    int n = 0;
    for (const char* c = text; *c; ++c) {
        if (*c >= '1' && *c <= '8') {
            if (n == 12) return -1;
            digits[n++] = uint8_t(*c - '0');
        } else if (!(*c == '\t' || *c == '\n' || *c == '\r' || *c == ' ' || *c == '-')) {
            return -1;
        }
    }
    return n;
}

// Layout: the 8-byte magic at 0, the value 1 at 8, the digits at 9 to 20 and their check byte at
// 21.
void save_row_record(const uint8_t digits[12], uint8_t out[22]) {
    std::memcpy(out, kLmQoxPassMagic, 8);
    out[8] = 1;
    std::memcpy(out + 9, digits, 12);
    out[21] = lm_password_check(digits);
}

bool save_row_store_password(LauncherModel* m, const char* text) {
    if (m->host.password_save_path && m->host.password_save_path[0]) {
        uint8_t d[12];
        // Checked before any file is opened, so an incomplete password leaves the save untouched.
        if (save_row_parse_password(text, d) != 12) return false;
        const long O = std::max(0, m->host.password_offset);
        const long S = m->host.password_save_size > 0 ? m->host.password_save_size : 2048;
        // The record fills O to O + 21, so the save must hold O + 22 bytes or the host's size,
        // whichever is larger. With size 2048, offset 0 needs 2048, while offset 2040 needs 2062.
        const long need = O + 21 < S ? S : O + 22;
        // The save with the record put in replaces the old one whole: a failed write leaves it as it was.
        std::vector<uint8_t> image;
        if (!read_save(m->host.password_save_path, &image)) return false;
        // Only grows the image, with zeros. A longer save keeps its length, and bytes outside the
        // record stay as they were read.
        if (image.size() < size_t(need)) image.resize(size_t(need), 0);
        save_row_record(d, image.data() + O);
        const bool ok = vantor_atomic_file_store(m->host.password_save_path, image.data(), image.size());
        launcher_model_password_reload(m);
        return ok;
    }
    if (!m->host.password_text_path || !m->host.password_text_path[0]) return false;
    // The text form is stored as typed with a line break added; the twelve-digit rule applies only
    // to the record form above.
    const std::string line = std::string(text) + "\n";
    const bool ok = vantor_atomic_file_store(m->host.password_text_path, line.data(), line.size());
    launcher_model_password_reload(m);
    return ok;
}

void save_row_import(LauncherModel* m, const char* path) {
    if (!m || !path || !*path) return;
    const std::string target = save_row_target(m);
    if (target.empty()) {
        // The host names no native save for this image: nothing is read or written.
        std::snprintf(m->save_message, sizeof m->save_message, "%s",
                      "Save import rejected: this game has no native save location.");
        std::fprintf(stderr, "[launcher:save-import] rejected source=\"%s\" target=\"\" bytes=-1 expected=%zu\n", path,
                     size_t(m->host.native_save_size));
        return;
    }
    if (target == path) {
        std::snprintf(m->save_message, sizeof m->save_message, "%s", "That file is already the current save.");
        return;
    }
    const long size = file_size(path);
    const size_t native = size_t(m->host.native_save_size);
    // A native size of 0 means the host states none, and then any file with content is accepted.
    // With 8192 stated, a file of 8191 bytes is rejected and both numbers are shown.
    if (size <= 0 || (native && size_t(size) != native)) {
        if (native)
            std::snprintf(m->save_message, sizeof m->save_message,
                          "Save import rejected: %ld bytes; expected %zu native save bytes.", size, native);
        else
            std::snprintf(m->save_message, sizeof m->save_message, "%s",
                          "Save import rejected: the file is empty or unreadable.");
        std::fprintf(stderr, "[launcher:save-import] rejected source=\"%s\" target=\"%s\" bytes=%ld expected=%zu\n",
                     path, target.c_str(), size, native);
        return;
    }
    if (lm_import_file_atomic(path, target.c_str())) {
        std::snprintf(m->save_message, sizeof m->save_message, "Imported %ld native save bytes.", size);
        std::fprintf(stderr, "[launcher:save-import] imported source=\"%s\" target=\"%s\" bytes=%ld\n", path,
                     target.c_str(), size);
    } else {
        std::snprintf(m->save_message, sizeof m->save_message, "%s",
                      "Could not import the save; the existing save was kept.");
        std::fprintf(stderr, "[launcher:save-import] failed source=\"%s\" target=\"%s\"\n", path, target.c_str());
    }
}

bool save_row_clear(LauncherModel* m) {
    const std::string target = save_row_target(m);
    char bak[600];
    if (target.empty()) return false;
    // A path cut short would name some other file, so a backup name that does not fit ends the
    // clear before anything is touched. The longest target that fits is 595 bytes.
    const int n = std::snprintf(bak, sizeof bak, "%s.bak", target.c_str());
    if (n < 0 || size_t(n) >= sizeof bak) return false;
    // The save goes only once its backup is whole on the disk.
    return lm_copy_file_atomic(target.c_str(), bak) && std::remove(target.c_str()) == 0;
}

void draw_save_row(LauncherModel* m, const LauncherTheme* t) {
    const bool password = (m->host.password_text_path && *m->host.password_text_path) ||
                          (m->host.password_save_path && *m->host.password_save_path);
    if (password) {
        password_row(m, t);
        // A password game without a battery save stops here; without a password row the save line
        // is drawn whatever has_save says.
        if (!m->has_save) return;
        ImGui::Dummy(ImVec2(0, 4));
    }
    save_line(m, t);
}

// Tells whether the profile's kind of save can be offered: kind 1 depends on has_save, kind 2
// needs nothing more, and kind 3 needs a card interface with both info and select and one or two
// slots. Other kinds, or a missing model or profile, give false.
bool avail_save(const LauncherModel* m) {
    if (!m || !m->profile) return false;
    switch (m->profile->save_kind) {
        case 1: return m->has_save != 0;
        case 2: return true;
        case 3:
            return m->host.host_cards && m->host.host_cards->info && m->host.host_cards->select &&
                   (m->host.host_cards->slot_count == 1 || m->host.host_cards->slot_count == 2);
        default: return false;
    }
}
