// The "Player Name", "Automatch", "Match found" and "Report Message" modals. Each opens itself
// while its request flag in the model is set.
#include <imgui.h>

#include <cstring>

#include "launcher/netplay/np_widgets.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/moderation.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/netplay/netplay_draw.h"
#include "launcher/netplay/netplay_pages.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace {

struct Reason {
    const char* code;
    const char* label;
};
constexpr Reason kReasons[] = {{"harassment", "Harassment"},       {"hate_speech", "Hate speech"},
                               {"threats", "Threats"},             {"sexual_content", "Sexual content"},
                               {"spam", "Spam"},                   {"cheating_claim", "Cheating claim"},
                               {"other", "Something else"}};
constexpr int kReasonCount = 7;

const char* const kNameRefused = "That name can't be used. Please pick another one.";

bool open_centred(const char* id, bool wanted, float width = 0.0f) {
    if (wanted && !ImGui::IsPopupOpen(id)) {
        const ImGuiViewport* vp = ImGui::GetMainViewport();
        ImGui::OpenPopup(id);
        ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                                ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    }
    if (width > 0) ImGui::SetNextWindowSize(ImVec2(width, 0));
    return ImGui::BeginPopupModal(id, nullptr, width > 0 ? 0 : ImGuiWindowFlags_AlwaysAutoResize);
}

const char* text_of(const char* (*slot)(void*), void* ud) {
    const char* s = slot ? slot(ud) : nullptr;
    return s ? s : "";
}

}  // namespace

bool np_save_player_name(LauncherModel* m, bool signed_in) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    void* ud = np ? np->user_data : nullptr;
    const char* name = m->np_name_edit;
    if (np) {
        if (np->name_rejected && np->name_rejected(ud, name)) {
            np_copy_text(m->np_name_error, sizeof m->np_name_error, kNameRefused);
            return false;
        }
        if (signed_in) {
            if (np->set_account_name && np->set_account_name(ud, name) != 0) {
                np_copy_text(m->np_name_error, sizeof m->np_name_error, kNameRefused);
                return false;
            }
            if (np->set_player_name) np->set_player_name(ud, name);
            return true;
        }
    }
    char old_lobby[96];
    np_format(old_lobby, sizeof old_lobby, "%s's Lobby", m->settings.player_name);
    np_copy_text(m->settings.player_name, sizeof m->settings.player_name, name);
    if (!m->lobby_name[0] || std::strcmp(m->lobby_name, old_lobby) == 0)
        np_format(m->lobby_name, sizeof m->lobby_name, "%s's Lobby", np_effective_name(m));
    if (np && np->set_player_name) np->set_player_name(ud, m->settings.player_name);
    return true;
}

void draw_netplay_player_modal(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    if (!open_centred("Player Name", m->np_name_modal_open)) return;
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    void* ud = np ? np->user_data : nullptr;
    const char* label = "Player name";
    const int a = np && np->auth_state ? np->auth_state(ud) : 0;
    if (np && np->auth_state && np->sign_in_available && np->sign_in_available(ud)) {
        if (a == 2) {
            const char* name = text_of(np->account_name, ud);
            const char* handle = text_of(np->account_handle, ud);
            np_muted(t, "Signed in as");
            ImGui::SameLine(0, 6);
            np_emoji_text(name[0] ? name : "Signed in", 128, &t.good);
            if (handle[0]) {
                ImGui::SameLine();
                ImGui::TextColored(ui_vec(t.text_muted), "@%s", handle);
            }
            if (np_named_button("Sign out", ImVec2(120, 0))) {
                if (np->sign_out) np->sign_out(ud);
                m->np_name_error[0] = '\0';
            }
            label = "Display name (other players see this)";
        } else if (a == 1) {
            ImGui::TextColored(ui_vec(t.accent2), "%s", "Waiting for Discord\u2026");
            np_wrapped(t.text_muted, "Finish signing in on the page that opened in your browser, then come back here.", 360);
        } else {
            np_wrapped(t.text_muted,
                    "Sign in with Discord so your name is yours across sessions. Online play requires sign-in; LAN "
                    "does not.",
                    360);
            if (np_named_button("Sign in with Discord", ImVec2(200, 0)) && np->begin_sign_in) {
                if (np->begin_sign_in(ud) != 0) {
                    const char* err = text_of(np->auth_error, ud);
                    np_copy_text(m->np_name_error, sizeof m->np_name_error, err[0] ? err : "Could not start the sign-in.");
                } else {
                    m->np_name_error[0] = '\0';
                }
            }
            const char* err = a == 3 ? text_of(np->auth_error, ud) : "";
            if (err[0]) np_wrapped(t.warn, err, 360);
        }
        ImGui::Spacing();
        ImGui::Separator();
        ImGui::Spacing();
    }
    np_muted(t, label);
    ImGui::SetNextItemWidth(320);
    bool enter = false;
    const bool changed = [&] {
        const bool r = ImGui::InputText("##player_name", m->np_name_edit, sizeof m->np_name_edit,
                                        ImGuiInputTextFlags_EnterReturnsTrue);
        enter = r;
        return ImGui::IsItemEdited();
    }();
    shim_publish("##player_name");
    if (changed)
        m->np_name_error[0] = '\0';
    else if (m->np_name_error[0])
        np_wrapped(t.warn, m->np_name_error, 320);
    ImGui::Spacing();
    bool close = false;
    if (np_named_button("Cancel", ImVec2(120, 0))) {
        const char* effective = np_effective_name(m);
        np_copy_text(m->np_name_edit, sizeof m->np_name_edit, effective);
        if (!effective[0]) {
            m->np_name_prompted = 0;
            launcher_model_set_view(m, kViewDashboard);
        }
        close = true;
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!m->np_name_edit[0]);
    const bool save = np_named_button("Save", ImVec2(120, 0));
    ImGui::EndDisabled();
    if ((save || enter) && m->np_name_edit[0] && np_save_player_name(m, a == 2)) close = true;
    if (close) {
        m->np_name_modal_open = 0;
        m->np_name_error[0] = '\0';
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void np_automatch_queue(LauncherModel* m, const char* queue_id) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np || !np->automatch_join) return;
    if (np->automatch_join(np->user_data, queue_id ? queue_id : "") == 0) {
        m->np_status[0] = '\0';
        return;
    }
    const char* msg = text_of(np->automatch_message, np->user_data);
    np_copy_text(m->np_status, sizeof m->np_status, msg[0] ? msg : "Could not join the automatch queue.");
}

namespace {

void draw_match_found(LauncherModel* m, const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np) {
    void* ud = np->user_data;
    const int s = np->automatch_state ? np->automatch_state(ud) : 0;
    const char* id = "Match found";
    if (s != 2 && s != 3) {
        m->np_match_popup_open = 0;
        if (ImGui::IsPopupOpen(id) && ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        return;
    }
    const bool first = !m->np_match_popup_open;
    m->np_match_popup_open = 1;
    if (!open_centred(id, first)) return;
    NpAutomatchMatch match;
    std::memset(&match, 0, sizeof match);
    const bool filled = np->automatch_match_get && np->automatch_match_get(ud, &match);
    match.opponent[sizeof match.opponent - 1] = match.handle[sizeof match.handle - 1] = '\0';
    match.country[sizeof match.country - 1] = match.queue[sizeof match.queue - 1] = '\0';
    if (filled) {
        np_draw_country_flag(&t, match.country);
        np_emoji_text(match.opponent[0] ? match.opponent : "Opponent", 96, nullptr);
        if (match.handle[0]) {
            ImGui::SameLine();
            ImGui::TextColored(ui_vec(t.text_muted), "@%s", match.handle);
        }
        ImGui::Spacing();
        if (match.queue[0]) ImGui::TextColored(ui_vec(t.text_muted), "Queue: %s", match.queue);
        if (match.latency_ms < 0)
            np_muted(t, "Estimated latency: unknown");
        else
            ImGui::TextColored(ui_vec(t.text_muted), "Estimated latency: ~%d ms", match.latency_ms);
    } else {
        ImGui::TextUnformatted("An opponent is ready.");
    }
    ImGui::Spacing();
    if (s == 2) {
        if (filled) {
            ImGui::TextColored(ui_vec(match.decline_seconds > 5 ? t.text : t.warn), "Auto-declines in %ds",
                               match.decline_seconds);
            ImGui::Spacing();
        }
        if (np_named_button("Accept", ImVec2(140, 34)) && np->automatch_respond) np->automatch_respond(ud, 1);
        ImGui::SameLine();
        if (np_named_button("Decline", ImVec2(140, 34)) && np->automatch_respond) np->automatch_respond(ud, 0);
        np_muted(t, "Declining or letting this lapse puts you on a short queue cooldown.");
    } else {
        ImGui::TextColored(ui_vec(t.accent2), "Waiting for %s to accept...",
                           filled && match.opponent[0] ? match.opponent : "the other player");
        ImGui::Spacing();
        np_muted(t, "If they decline you go back to the front of the queue, not the back.");
    }
    ImGui::EndPopup();
}

}  // namespace

void draw_netplay_automatch_modal(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np) return;
    void* ud = np->user_data;
    if (open_centred("Automatch", m->np_automatch_open)) {
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30);
        ImGui::TextWrapped("%s", "Pick a queue. The server owns these settings for the whole match -- both players "
                                 "agreed to them by queueing here, so neither side can change them once a pair is "
                                 "found.");
        ImGui::PopTextWrapPos();
        ImGui::Spacing();
        const int n = np->automatch_queue_count ? np->automatch_queue_count(ud) : 0;
        if (n == 0) ImGui::TextColored(ui_vec(t.warn), "%s", "This server has no automatch queues.");
        for (int i = 0; i < n && i < 64 && np->automatch_queue_get; ++i) {
            NpAutomatchQueue q;
            std::memset(&q, 0, sizeof q);
            if (!np->automatch_queue_get(ud, i, &q)) continue;
            q.id[sizeof q.id - 1] = q.title[sizeof q.title - 1] = '\0';
            q.description[sizeof q.description - 1] = q.release[sizeof q.release - 1] = '\0';
            ImGui::PushID(i);
            if (np_named_button(q.title[0] ? q.title : q.id, ImVec2(280, 34))) {
                np_automatch_queue(m, q.id);
                m->np_automatch_open = 0;
                ImGui::CloseCurrentPopup();
            }
            if (q.description[0]) np_muted(t, q.description);
            if (q.release[0]) ImGui::TextColored(ui_vec(t.text_muted), "Release %s", q.release);
            ImGui::Dummy(ImVec2(0, 4));
            ImGui::PopID();
        }
        if (np_named_button("Cancel", ImVec2(120, 0))) {
            m->np_automatch_open = 0;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    draw_match_found(m, t, np);
}

void draw_netplay_report_modal(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    if (!open_centred("Report Message", m->np_report_open, 520)) return;
    np_muted(t, "Reporting a message from");
    ImGui::SameLine(0, 5);
    np_emoji_text(m->np_report_target, 96, nullptr);
    np_muted(t, "Reason");
    if (m->np_report_reason < 0 || m->np_report_reason >= kReasonCount) m->np_report_reason = 0;
    ImGui::SetNextItemWidth(260);
    if (ImGui::BeginCombo("##report_reason", kReasons[m->np_report_reason].label)) {
        for (int i = 0; i < kReasonCount; ++i)
            if (ImGui::Selectable(kReasons[i].label, i == m->np_report_reason)) m->np_report_reason = i;
        ImGui::EndCombo();
    }
    np_muted(t, "Anything to add (optional)");
    ImGui::SetNextItemWidth(460);
    ImGui::InputTextWithHint("##report_note", "What happened, in a sentence", m->np_report_note,
                             sizeof m->np_report_note);
    np_wrapped(t.text_muted,
            "The server already has the message and records its own copy, along with a little of the conversation "
            "around it. Nothing is sent from here except the reason and your note.",
            460);
    if (m->np_report_status[0]) np_wrapped(t.warn, m->np_report_status, 460);
    if (np_named_button("Cancel", ImVec2(120, 0))) {
        m->np_report_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    const bool can = np && np->report_messages && m->np_report_message_id[0];
    ImGui::BeginDisabled(!can);
    const bool send = np_named_button("Send Report", ImVec2(150, 0));
    ImGui::EndDisabled();
    if (send && can) {
        const char* ids[1] = {m->np_report_message_id};
        if (np->report_messages(np->user_data, ids, 1, kReasons[m->np_report_reason].code, m->np_report_note) == 0) {
            m->np_report_open = 0;
            ImGui::CloseCurrentPopup();
            np_copy_text(m->np_status, sizeof m->np_status, "Report sent to the moderation queue.");
        } else {
            np_copy_text(m->np_report_status, sizeof m->np_report_status,
                         "Could not send the report. Are you still connected?");
        }
    }
    ImGui::EndPopup();
}
