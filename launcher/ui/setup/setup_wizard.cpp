// The first-run setup wizard's entry: the progress modal while a job runs, else "First-run setup" in
// one of its three forms (confirm a ready build's picks, change the BIOS a build was made with, or
// set up from nothing) with the BIOS, image and generate steps, status and error, and the bottom
// row. It also hosts the built-in browser's in-wizard picks.
#include <imgui.h>
#include <strings.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/prep_worker.h"
#include "launcher/services.h"
#include "launcher/theme.h"
#include "launcher/ui/game/disc_checks.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/launcher_picks.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/setup/setup_screens.h"
#include "launcher/ui/setup/setup_texts.h"
#include "launcher/ui/widgets.h"

namespace {

// Serves as both the window title and the popup id, so the open test, the open call and the begin
// call must use the same string.
const char* kPopup = "First-run setup";
const char* kRedumper = "https://github.com/superg/redumper";
// The first eight hex digits of the retail Game Boy Advance BIOS's SHA-1.
const char* kGbaBiosSha1Head = "300c20df";

enum SetupMode : int { kModeSetup = 0, kModeConfirm = 1, kModeBiosChange = 2 };

// What mode_of settles for one frame. The intro takes its wording from mode, the generate step is
// left out when confirm is set, and the bottom row picks its buttons by the two flags.
struct Mode {
    int mode = kModeSetup;
    bool confirm = false;      // the build is ready: the picks are only confirmed
    bool bios_action = false;  // the bottom row offers the BIOS build instead of finishing
};

const char* noun_of(const LauncherModel* m) { return m->host.media_noun && m->host.media_noun[0] ? m->host.media_noun : "ROM"; }
const char* title_of(const LauncherModel* m) { return m->host.title && m->host.title[0] ? m->host.title : "this game"; }
// Host texts may be null or empty; both count as not given.
const char* text_or(const char* text, const char* fallback) { return text && text[0] ? text : fallback; }

// May be null. The helpers below test it, and code that uses the table directly relies on one of
// them having returned true.
const LauncherHostJobs* jobs_of(const LauncherModel* m) { return m->host.jobs; }
// Either entry point is enough; a host may supply the plain call or the one with progress.
bool can_generate(const LauncherModel* m) {
    const LauncherHostJobs* j = jobs_of(m);
    return j && (j->prepare_media || j->prepare_media_progress);
}
bool needs_generate(const LauncherModel* m) { return jobs_of(m) && jobs_of(m)->setup_required; }
bool bios_prepare_op(const LauncherModel* m) { return jobs_of(m) && jobs_of(m)->bios_prepare; }
bool bios_prepare_available(const LauncherModel* m) {
    return bios_prepare_op(m) && jobs_of(m)->bios_generate_supported;
}
bool disc_profile(const LauncherModel* m) { return m->profile && m->profile->disc_based == 1; }
// An empty bios_path never counts as different, so going back to the bundled BIOS ends this state.
bool bios_differs(const LauncherModel* m) { return m->host.bios_required && m->bios_path[0] && m->bios_needs_generate; }

// With a differing BIOS: if generation is needed and possible, both flags stay false and the
// generate step does the work; if it is possible but not needed, both are true; if it is not
// possible, just bios_action is true. Otherwise a build that can generate but need not is
// confirmed, and what remains is plain setup.
Mode mode_of(const LauncherModel* m) {
    Mode r;
    const bool gen = can_generate(m), need = needs_generate(m);
    if (bios_differs(m)) {
        r.mode = kModeBiosChange;
        r.confirm = !need && gen;
        r.bios_action = !(need && gen);
    } else if (!need && gen) {
        r.mode = kModeConfirm;
        r.confirm = true;
    }
    return r;
}

void wrapped(const LauncherColor& c, const char* text) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(ui_vec(c), "%s", text);
    ImGui::PopTextWrapPos();
}

void heading(const LauncherTheme& t, const char* text) {
    ImGui::TextColored(ui_vec(t.accent), "%s", text);
    shim_publish(text);
}

void draw_intro(LauncherModel* m, const LauncherTheme& t, int family, const Mode& mode) {
    char head[128], body[480];
    const LauncherHostJobs* j = jobs_of(m);
    if (mode.mode == kModeConfirm) {
        // Both formats take exactly one string, the noun, so one argument list serves either
        // choice.
        std::snprintf(head, sizeof head, m->host.bios_required ? "Confirm BIOS and %s" : "Confirm %s", noun_of(m));
        // This body names the game while the other branch names the media noun, so the argument
        // must change together with the text.
        if (family == kFamilyPlayStation && m->host.bios_required)
            std::snprintf(body, sizeof body,
                          m->builtin_bios_offered
                              ? "This build is already generated. Select a PlayStation BIOS (or keep OpenBIOS) and a "
                                "Redump-style .cue with sibling .bin tracks so %s can launch. Your previous disc/BIOS "
                                "picks were cleared from settings."
                              : "This build is already generated. Select a PlayStation BIOS and a Redump-style .cue "
                                "with sibling .bin tracks so %s can launch. Your previous disc/BIOS picks were cleared "
                                "from settings.",
                          title_of(m));
        else
            std::snprintf(body, sizeof body,
                          m->host.bios_required ? "This build is already ready. Confirm a BIOS image and a playable %s "
                                             "below — previous picks were cleared from settings."
                                           : "This build is already ready. Confirm a playable %s below — the "
                                             "previous pick was cleared from settings.",
                          noun_of(m));
    } else if (mode.mode == kModeBiosChange && bios_prepare_op(m)) {
        // j is not null here, because bios_prepare_op has already found a job table with that
        // operation.
        std::snprintf(head, sizeof head, "%s", text_or(j->bios_prepare_title, "Prepare this BIOS"));
        std::snprintf(body, sizeof body, "%s",
                      text_or(j->bios_prepare_text,
                              "This BIOS is not part of the build yet. Preparing it compiles a backend from your own "
                              "image on this machine, once; no disc or rebuild is needed. Or switch back to OpenBIOS "
                              "to play now."));
    } else if (mode.mode == kModeBiosChange) {
        std::snprintf(head, sizeof head, "%s", "Rebuild required for this BIOS");
        std::snprintf(body, sizeof body,
                      m->builtin_bios_offered
                          ? "%s was built against a different BIOS. Keep your selection below and choose Generate & "
                            "rebuild to compile this one in (you need a disc image for that), or switch back to "
                            "OpenBIOS to play now."
                          : "%s was built against a different BIOS. Keep your selection below and choose Generate & "
                            "rebuild to compile this one in (you need a disc image for that).",
                      title_of(m));
    } else {
        std::snprintf(head, sizeof head, "%s", "Setup required");
        const char* two =
            "%s needs a playable %s before you can launch. Pick your file below (you must legally own this dump).";
        // Each alternative takes the title first and the noun second, since the single snprintf
        // below passes them in that order. A new text must keep both placeholders. The default
        // also covers a PlayStation, Game Boy Advance or unknown console whose host needs no BIOS.
        const char* fmt = two;
        if (family == kFamilyPlayStation && m->host.bios_required)
            fmt = "%s needs a %s to launch. You must legally own the dumps.";
        else if (family == kFamilyGba && m->host.bios_required)
            fmt = "%s needs a Game Boy Advance BIOS dump and a playable %s before you can launch. Pick both below "
                  "(you must legally own these dumps).";
        else if (family == kFamilySnes)
            fmt = "%s needs a playable Super Nintendo %s before you can launch. Pick your file below (you must "
                  "legally own this dump).";
        else if (family == kFamilyOther && m->host.bios_required)
            fmt = "%s needs a BIOS image and a playable %s before you can launch. Pick both below (you must legally "
                  "own these dumps).";
        std::snprintf(body, sizeof body, fmt, title_of(m), noun_of(m));
    }
    heading(t, head);
    wrapped(t.text_muted, body);
    shim_publish("##setup_body");
    ImGui::Dummy(ImVec2(0, 10));
}

void draw_bios_step(LauncherModel* m, const LauncherTheme& t, int family) {
    const bool psx = family == kFamilyPlayStation, open_bios = psx && m->builtin_bios_offered;
    // help may point into this buffer, so it has to live in the function's scope until the text is
    // drawn.
    char gba_help[256];
    std::snprintf(gba_help, sizeof gba_help,
                  "Browse for your gba_bios.bin dump (16 KB, SHA-1 %s… — dumped from a Game Boy Advance). Setup "
                  "packages do not ship a redistributable GBA BIOS.",
                  kGbaBiosSha1Head);
    // These defaults serve a console without a case below; each case replaces just the texts that
    // differ.
    const char* head = "1. BIOS";
    const char* help = "Browse for a BIOS image required by this console.";
    const char* none = "(none selected)";
    const char* pick_title = "Select BIOS file";
    // The bundled BIOS makes the step optional, so an empty path reads as a valid choice instead
    // of as nothing selected.
    if (open_bios) {
        head = "1. PlayStation BIOS (optional)";
        help = "Optional — OpenBIOS is used unless you browse for a retail dump (exactly 512 KB).";
        none = "OpenBIOS";
        pick_title = "Select PlayStation BIOS";
    } else if (psx) {
        head = "1. PlayStation BIOS";
        help = "This build needs a PlayStation BIOS image (exactly 512 KB). Select your own dump.";
        pick_title = "Select PlayStation BIOS";
    } else if (family == kFamilyGba) {
        head = "1. GBA BIOS (required)";
        help = gba_help;
        pick_title = "Select GBA BIOS (gba_bios.bin)";
    }
    ImGui::TextColored(ui_vec(t.accent), "%s", head);
    shim_publish(head);
    wrapped(t.text_muted, help);
    ImGui::AlignTextToFramePadding();
    // The state comes from bios_ok and not from the path, so an empty path can still show OK and a
    // chosen file can still show Needed.
    ImGui::TextColored(ui_vec(m->bios_ok ? t.good : t.warn), "%s", m->bios_ok ? "OK" : "Needed");
    shim_publish("##setup_bios_state");
    ImGui::SameLine();
    const bool set = m->bios_path[0] != '\0';
    char shown[220];
    elide_left(set ? m->bios_path : none, 300, shown, sizeof shown);
    ImGui::TextColored(ui_vec(set ? t.text : t.text_muted), "%s", shown);
    shim_publish("##setup_bios_path");
    ImGui::SameLine();
    // Covers both buttons of the step; the matching pop after them must be reached on each path.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12, 6));
    if (ImGui::Button("Browse BIOS##setup", ImVec2(120, 32))) {
        PickRequest r = bios_pick_request(m, pick_title, true);
        // Takes the place of any handler already in the request. The path goes to the model as a
        // request instead of being written to bios_path here, and a null path changes nothing.
        r.on_pick = [m](const char* path) {
            if (path) launcher_model_request_bios_path(m, path);
        };
        ui_pick(m, std::move(r));
    }
    shim_publish_label("Browse BIOS##setup");
    if (open_bios) {
        ImGui::SameLine();
        ImGui::BeginDisabled(!set);
        // An empty path is the request for the bundled BIOS. The button is off when no path is
        // set, since that is already the state.
        if (ImGui::Button("Use OpenBIOS##setup", ImVec2(128, 32)) && set) launcher_model_request_bios_path(m, "");
        ImGui::EndDisabled();
        shim_publish("##setup_bios_openbios");
        shim_tooltip(set ? "Switch to bundled OpenBIOS (no rebuild)." : "OpenBIOS is already selected.");
    }
    ImGui::PopStyleVar();
    if (m->bios_status[0]) {
        // Any one of the three flags turns the line into a warning, so a BIOS that merely awaits a
        // build is coloured like an error.
        const bool bad = m->bios_status_warn || m->bios_error_shown || m->bios_needs_generate;
        wrapped(bad ? t.warn : t.text_muted, m->bios_status);
        shim_publish("##setup_bios_status");
    }
    ImGui::Dummy(ImVec2(0, 12));
}

void open_redumper_link() {
    shim_text_link("Open redumper", kRedumper);
}

// Draws either the frame for a set of discs or the controls for one image, never both. number is 2
// when a BIOS step came before it, else 1.
void draw_image_step(LauncherModel* m, const LauncherTheme& t, int family, int number) {
    const bool psx = family == kFamilyPlayStation;
    char head[96];
    if (m->disc_count > 1) {
        std::snprintf(head, sizeof head, "%d. Disc images (%d)", number, m->disc_count);
        ImGui::TextColored(ui_vec(t.accent), "%s", head);
        shim_publish("##setup_discs_heading");
        const std::string help =
            std::string("rivaruriv games require a .cue + .bin dump of the disc, a .chd compressed dump, or an "
                        "official re-release image (.car, as sold in the PlayStation Store).\n\n"
                        "A single-track .bin or .iso cannot be converted to multitrack. Redump-style dumps are the "
                        "usual source; you can make your own from the original disc with redumper (") +
            kRedumper + ").\n\nAlways point Generate at the .cue when one exists.";
        draw_setup_disc_frame(m, &t, help.c_str());
        // A set has its own rows and Browse buttons, so the single image's state, picker and
        // warnings below do not apply.
        return;
    }
    std::snprintf(head, sizeof head, "%d. %s image", number, noun_of(m));
    ImGui::TextColored(ui_vec(t.accent), "%s", head);
    shim_publish("##setup_image_heading");
    if (psx) {
        const std::string note =
            std::string("NOTE: psxvantor games require a .cue + .bin dump of the disc, a .chd compressed dump, or an "
                        "official re-release image (.car, as sold in the PlayStation Store). Note the number of "
                        "tracks required by this project; multitrack discs are often Redump-formatted dumps. You can "
                        "generate your own from the original disc with redumper (") +
            kRedumper + "). You cannot convert a single-track .bin or .iso to multitrack.";
        wrapped(t.text_muted, note.c_str());
        open_redumper_link();
    } else {
        wrapped(t.text_muted, setup_image_help(family));
        shim_publish(setup_image_help(family));
    }
    // Any one of these keeps the step at Needed: nothing loaded, a size still shown as "--", or,
    // for a disc profile, a verdict of 0 or 3. For other profiles the verdict is ignored.
    const bool needed = !m->rom_loaded || std::strcmp(m->size_text, "--") == 0 ||
                        (disc_profile(m) && (m->disc_verdict == 0 || m->disc_verdict == 3));
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ui_vec(needed ? t.warn : t.good), "%s", needed ? "Needed" : "OK");
    shim_publish("##setup_image_state");
    ImGui::SameLine();
    char shown[260];
    elide_left(m->rom_loaded ? m->rom_path : "(none selected)", 360, shown, sizeof shown);
    ImGui::TextUnformatted(shown);
    shim_publish("##setup_image_path");
    ImGui::SameLine();
    char label[80];
    std::snprintf(label, sizeof label, "Browse %s##setup", noun_of(m));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12, 6));
    if (ImGui::Button(label, ImVec2(128, 32))) {
        char title[96];
        // Both formats take the noun alone.
        std::snprintf(title, sizeof title, psx ? "Select %s (.cue/.bin/.car/.chd)" : "Select %s", noun_of(m));
        const LauncherSystemProfile* p = m->profile;
        // The host's patterns come first, then the profile's. Without either the picker gets null
        // and a count of 0. Each source brings its own filter text, so patterns and description
        // stay matched.
        if (m->host.rom_patterns && m->host.rom_pattern_count > 0)
            request_rom_picker(m, title, m->host.rom_patterns, m->host.rom_pattern_count, m->host.picker_filter_text, true);
        else if (p && p->patterns && p->pattern_count > 0)
            request_rom_picker(m, title, p->patterns, p->pattern_count, p->filter_label, true);
        else
            request_rom_picker(m, title, nullptr, 0, nullptr, true);
    }
    ImGui::PopStyleVar();
    shim_publish_label(label);
    if (disc_profile(m)) draw_verdict_block(m, &t, ImGui::GetContentRegionAvail().x, true, false);
    if (psx && m->rom_loaded) {
        // The last dot may sit in a folder name, as in "/a.b/game"; the text from there is then
        // ".b/game", which matches neither extension, so no warning appears.
        const char* dot = std::strrchr(m->rom_path, '.');
        if (dot && (!strcasecmp(dot, ".bin") || !strcasecmp(dot, ".img"))) {
            char warn[224];
            std::snprintf(warn, sizeof warn,
                          "You picked a track image (%s). Prefer the matching .cue in the same folder so multitrack "
                          "discs are handled correctly.",
                          dot);
            wrapped(t.warn, warn);
            shim_publish("##setup_track_warning");
        }
    }
}

// The pick of the generate step: the chosen dump is prepared.
void picked_dump(LauncherModel* m, const char* path) {
    // A null path is a pick without a choice; no job is requested.
    if (!path) return;
    m->setup_job_requested = 1;
    launcher_model_start_prepare_disc(m, path);
    // The request flag is set before the start and taken back if the model did not become busy, so
    // a start that failed at once leaves no pending request.
    if (!m->prep_busy) m->setup_job_requested = 0;
}

// The job table is used without a test, so the caller must have checked can_generate first. Each
// text falls back to a built-in one when the host gives none.
void draw_generate_step(LauncherModel* m, const LauncherTheme& t, int family, int number) {
    const bool psx = family == kFamilyPlayStation;
    const LauncherHostJobs* j = jobs_of(m);
    ImGui::Dummy(ImVec2(0, 12));
    char head[160];
    if (j->generate_title && j->generate_title[0]) std::snprintf(head, sizeof head, "%d. %s", number, j->generate_title);
    else std::snprintf(head, sizeof head, psx ? "%d. Generate from disc" : "%d. Convert raw dump (optional)", number);
    ImGui::TextColored(ui_vec(t.accent), "%s", head);
    shim_publish(head);
    wrapped(t.text_muted,
            text_or(j->generate_text,
                    psx ? "Uses the selected disc image (.cue + track .bin files, or a single-file .bin/.car) with the "
                          "local SDK, then verifies digests against the game identity. Always point Generate at the "
                          ".cue when one exists."
                        : "If your disc image is a raw dump that this game cannot boot directly, convert it here. "
                          "Output is written next to the game."));
    // The host's label wins. Next comes the rebuild label, which needs both a rebuild operation
    // and build_after_prepare, and only then does the console family decide.
    const char* label = text_or(j->generate_button, j->rebuild && j->build_after_prepare ? "Generate & rebuild…"
                                                    : psx                                 ? "Prepare disc…"
                                                                                          : "Convert raw dump…");
    // In place means the image already selected above is the input, so there is no second pick;
    // the button must then wait for a usable image.
    if (j->generate_in_place) {
        // A BIOS that still has to be built in does not count as missing, because this step is
        // what builds it. Blocking on it would leave no way forward in the mode where both flags
        // are false.
        const bool bios_missing = m->host.bios_required && !m->builtin_bios_offered && !m->bios_ok && !m->bios_needs_generate;
        const bool off = !m->rom_loaded || !m->rom_path[0] || std::strcmp(m->size_text, "--") == 0 || bios_missing;
        ImGui::BeginDisabled(off);
        const bool pressed = ImGui::Button(label, ImVec2(240, 32)) && !off;
        ImGui::EndDisabled();
        shim_publish("##setup_generate");
        if (off) {
            char tip[96];
            std::snprintf(tip, sizeof tip, "Select a verified %s first", noun_of(m));
            shim_tooltip(bios_missing ? "Select a PlayStation BIOS first" : tip);
        }
        if (pressed) {
            char path[1024];
            // The job gets a copy, so its argument stays the same even if starting it changes the
            // model's rom_path.
            copy_str(path, sizeof path, m->rom_path);
            picked_dump(m, path);
        }
        return;
    }
    if (ImGui::Button(label, ImVec2(240, 32))) {
        PickRequest r;
        r.kind = kPickOpen;
        if (psx) {
            r.title = "Select disc (.cue/.bin/.car)";
            r.patterns = {"*.cue", "*.bin", "*.car"};
            r.filter_label = "PlayStation disc (.cue/.bin/.car)";
        } else {
            r.title = "Select raw disc dump to convert";
            r.patterns = {"*.cue", "*.iso", "*.bin", "*.img", "*.car", "*.chd", "*.*"};
            r.filter_label = "Disc dump";
        }
        r.in_wizard = true;
        // Takes the same way as the in-place case, so a closed picker and a failed start are
        // handled alike.
        r.on_pick = [m](const char* path) { picked_dump(m, path); };
        ui_pick(m, std::move(r));
    }
    shim_publish("##setup_generate");
}

// Must run between the wizard's begin and end, because CloseCurrentPopup acts on the popup being
// drawn. Clearing both texts keeps an old message from showing when the wizard opens again.
void finish(LauncherModel* m) {
    lm_persist_setup_sidecars(m);
    m->setup_wizard_open = 0;
    m->prep_status[0] = '\0';
    m->prep_error[0] = '\0';
    ImGui::CloseCurrentPopup();
}

// Compares whole ids without regard to case, so "Wii" matches and a longer id that merely contains
// it does not. No profile or id gives false.
bool generated_console(const LauncherModel* m) {
    const char* id = m->profile ? m->profile->id : nullptr;
    if (!id) return false;
    for (const char* c : {"gamecube", "gcn", "wii", "nintendowii"})
        if (!strcasecmp(id, c)) return true;
    return false;
}

// Why the finish button is off, or null.
const char* finish_blocker(const LauncherModel* m, char* buf, size_t size) {
    // The first reason that applies is the one shown, so the order runs from the missing pick to
    // the finer checks. This reason is written into buf, which must therefore outlive the use of
    // the result; the others are fixed texts.
    if (!m->rom_loaded || !m->rom_path[0]) {
        std::snprintf(buf, size, "Select a %s first", noun_of(m));
        return buf;
    }
    if (m->prep_busy) return "Wait for the current job to finish";
    if (m->host.bios_required && m->bios_needs_generate) {
        const bool prep = bios_prepare_op(m);
        // Without the bundled BIOS there is nothing to switch to, so the advice names just the
        // build.
        if (!m->builtin_bios_offered)
            return bios_prepare_available(m) ? "Prepare this BIOS first" : "Generate & rebuild with this BIOS first";
        return prep ? "Prepare this BIOS first, or switch to OpenBIOS"
                    : "Generate & rebuild with this BIOS first, or switch to OpenBIOS";
    }
    if (m->host.bios_required && !m->bios_ok) return "BIOS check required";
    if (disc_profile(m) && m->host.netplay_enabled && !m->disc_tracks_ok) return "Disc mount / track layout not accepted";
    return nullptr;
}

// The BIOS build instead of finishing; true when it started a job.
bool draw_bios_action(LauncherModel* m) {
    // Null means the build may start; otherwise the text doubles as the tooltip of the disabled
    // button.
    const char* blocker = launcher_model_setup_bios_regen_blocker(m);
    const LauncherHostJobs* j = jobs_of(m);
    const char* label = bios_prepare_op(m) ? text_or(j->bios_prepare_button, "Prepare BIOS") : "Generate & rebuild";
    ImGui::BeginDisabled(blocker != nullptr);
    const bool pressed = ImGui::Button(label, ImVec2(220, 34)) && !blocker;
    ImGui::EndDisabled();
    shim_publish("##setup_bios_action");
    if (blocker) shim_tooltip(blocker);
    bool started = false;
    // The conditions are asked again at the moment of the press, so the job starts from the
    // model's state now and not from the mode worked out before the steps were drawn.
    if (pressed && bios_differs(m) && !launcher_model_setup_bios_regen_blocker(m)) {
        // Remembers that the wizard handed off to this job. draw_setup_wizard_modal reads the flag
        // when the job ends and opens the wizard again.
        if (m->setup_wizard_open) m->setup_bios_kick = 1;
        lm_bios_kick_generate(m);
        // Success is read from prep_busy after the call, which is also what makes draw_wizard
        // switch to the progress modal.
        started = m->prep_busy != 0;
        // Nothing could start: the wizard stays.
        if (!started && m->setup_bios_kick) {
            m->setup_bios_kick = 0;
            m->setup_wizard_open = 1;
        }
    }
    if (m->builtin_bios_offered) {
        ImGui::SameLine();
        // Not counted as done: the wizard stays open, and the next frame works out its mode from
        // the new BIOS state.
        if (ImGui::Button("Use OpenBIOS", ImVec2(130, 34))) launcher_model_request_bios_path(m, "");
        shim_publish("##setup_use_openbios");
        shim_tooltip("Play now with the bundled OpenBIOS (no rebuild).");
    }
    return started;
}

// The bottom row; true when the wizard finished or a job started.
bool draw_bottom_row(LauncherModel* m, const Mode& mode) {
    bool done = false;
    if (mode.bios_action) {
        done = draw_bios_action(m);
        ImGui::SameLine();
    } else if (needs_generate(m) && !(m->media_ready && generated_console(m))) {
        // While generation is still required there is no finish button. The wizard closes by
        // itself in the frame where the model allows it, unless a relaunch is pending. A listed
        // console whose media is ready takes the branch below and gets a button.
        if (launcher_model_can_finish_setup(m) && m->action != kActionRelaunch) {
            finish(m);
            done = true;
        }
    } else {
        char label[64];
        if (mode.confirm) std::snprintf(label, sizeof label, m->host.bios_required ? "Confirm BIOS and %s" : "Confirm %s",
                                        noun_of(m));
        else std::snprintf(label, sizeof label, "%s", "Continue to launcher");
        // The model's answer decides whether the button works; finish_blocker just supplies the
        // words for the tooltip.
        const bool can = launcher_model_can_finish_setup(m) != 0;
        ImGui::BeginDisabled(!can);
        const bool pressed = ImGui::Button(label, ImVec2(220, 34)) && can;
        ImGui::EndDisabled();
        shim_publish("##setup_finish");
        if (!can) {
            char buf[64];
            shim_tooltip(finish_blocker(m, buf, sizeof buf));
        }
        if (pressed) {
            finish(m);
            done = true;
        }
        ImGui::SameLine();
    }
    // Quit sets the action and leaves the result alone, so the frame still ends in the normal way.
    if (ImGui::Button("Quit", ImVec2(100, 34))) m->action = kActionClose;
    shim_publish_label("Quit");
    return done;
}

// A new error scrolls the wizard to its end in this frame and the next.
void error_scroll(LauncherModel* m) {
    // Forgetting the seen text when the error clears lets the same message count as new if it
    // comes back.
    if (!m->prep_error[0]) {
        m->job_error_seen[0] = '\0';
        m->job_error_scroll = 0;
        return;
    }
    // A new text sets the counter to 1 and scrolls. The next frame lowers it to 0 and scrolls
    // again, because ImGui's scroll range follows the content size measured the frame before. From
    // the third frame on the user can scroll freely.
    if (std::strcmp(m->prep_error, m->job_error_seen) != 0) {
        copy_str(m->job_error_seen, sizeof m->job_error_seen, m->prep_error);
        m->job_error_scroll = 1;
    } else if (m->job_error_scroll >= 1) {
        --m->job_error_scroll;
    } else {
        return;
    }
    // Aligns the bottom edge with the current position, so it has to come after the bottom row is
    // drawn to reach the end.
    ImGui::SetScrollHereY(1.0f);
}

// Draws one frame of the wizard. Any step may start a job, so prep_busy is looked at again after
// the steps and after the bottom row, and each path that got past the begin call must end the
// popup exactly once.
void draw_wizard(LauncherModel* m, const LauncherTheme& t) {
    if (!ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The picker's state is shared. Just a pick marked in_wizard is drawn here; it takes over this
    // popup's content and makes it wider, and the steps return once it closes.
    const bool browsing = g_picker.open && g_picker.in_wizard;
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(browsing ? 720.0f : 640.0f, 0));
    // Height is automatic up to 92% of the work area, after which the content scrolls: a work
    // height of 1000 gives at most 920.
    ImGui::SetNextWindowSizeConstraints(ImVec2(520, 0), ImVec2(FLT_MAX, vp->WorkSize.y * 0.92f));
    if (!ImGui::BeginPopupModal(kPopup, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize)) return;
    if (browsing) {
        draw_builtin_rom_picker_contents(m, &t, false);
        ImGui::EndPopup();
        return;
    }
    const int family = setup_console_family(m->host.console_name);
    // Worked out once, so the intro, the generate step and the bottom row agree within a frame
    // even if a button changes the model in between.
    const Mode mode = mode_of(m);
    draw_intro(m, t, family, mode);
    if (m->host.bios_required) draw_bios_step(m, t, family);
    const int first = m->host.bios_required ? 2 : 1;
    draw_image_step(m, t, family, first);
    // Left out when the build is merely confirmed, and when the image step has just started a job.
    if (!mode.confirm && can_generate(m) && !m->prep_busy) draw_generate_step(m, t, family, first + 1);
    if (m->prep_busy) {
        // The step started a job: its progress replaces the wizard in this same frame.
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        // Drawn after EndPopup, so the progress modal opens beside the wizard and not nested
        // inside the popup being closed.
        draw_setup_progress_modal(m, t);
        return;
    }
    // Also where the result of "Find other discs" appears, as that search writes into the same
    // status text.
    if (m->prep_status[0]) {
        ImGui::Dummy(ImVec2(0, 8));
        wrapped(t.good, m->prep_status);
        shim_publish("##setup_status_line");
    }
    if (m->prep_error[0]) {
        ImGui::Dummy(ImVec2(0, 6));
        wrapped(t.warn, m->prep_error);
        shim_publish("##setup_error");
    }
    ImGui::Dummy(ImVec2(0, 14));
    const bool done = draw_bottom_row(m, mode);
    error_scroll(m);
    // Here done with a job running means the BIOS build has started. When the wizard finished
    // instead, no job is running and the normal end below applies.
    if (done && m->prep_busy) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        draw_setup_progress_modal(m, t);
        return;
    }
    // Covers a flag cleared by something other than finish, so the popup does not outlive it.
    if (!m->setup_wizard_open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace

void draw_setup_wizard_modal(LauncherModel* m, const LauncherTheme* theme) {
    // A running job keeps this going even with the wizard closed or not offered by the host, since
    // its progress must be shown and its end noticed.
    if (!(m->host.setup_wizard && m->setup_wizard_open) && !m->prep_busy) return;
    // Taken before the poll, which may end the job; comparing the two values finds the one frame
    // in which that happens.
    const bool was_busy = m->prep_busy != 0;
    launcher_model_poll_prepare_disc(m);
    // A job the wizard handed off (a BIOS build it started, or one that failed while setup is still
    // needed) brings the wizard back when it ends.
    if (was_busy && !m->prep_busy && m->host.setup_wizard && (m->setup_bios_kick || m->setup_reopen))
        m->setup_wizard_open = 1;
    // Both flags are used up once no job runs, so an old hand-off cannot reopen the wizard after a
    // later job.
    if (!m->prep_busy) m->setup_bios_kick = m->setup_reopen = 0;
    if (m->prep_busy) {
        draw_setup_progress_modal(m, *theme);
        return;
    }
    // Reached in the same frame a job ends: busy before the poll, idle after it, with
    // setup_bios_kick at 1, opens the wizard and draws it at once, without an empty frame between.
    if (m->setup_wizard_open) draw_wizard(m, *theme);
}
