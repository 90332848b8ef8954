// One launcher frame: events, metrics, the launch preparation, the GUI, the script step, the swap.
#include "launcher/frame_loop.h"

#include <GL/gl.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/binding/binds.h"
#include "launcher/binding/capture.h"
#include "launcher/binding/kb_profiles.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/emoji.h"
#include "launcher/emoji_atlas.h"
#include "launcher/font_atlas.h"
#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/moderation.h"
#include "launcher/platform.h"
#include "launcher/netplay/netplay_commands.h"
#include "launcher/prep_worker.h"
#include "launcher/script_driver.h"
#include "launcher/theme.h"
#include "launcher/ui/artwork/cover_art.h"
#include "launcher/ui/cards/card_manager.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/message_box.h"
#include "launcher/ui/mod_widgets.h"
#include "files/atomic_file.h"

const LauncherTheme* g_th = nullptr;

namespace {

bool s_pad_nav_armed = false;

struct LoopState {
    LauncherPlatform* p;
    LauncherModel* m;
    const LauncherTheme* theme;
    LauncherModPreparation launch_commit;
    SaveImportState save_import;
    bool nav_always;
    float font_scale;          // the ui scale the fonts were built for, 0 before the first build
    bool fonts_marked;
    int smoke_limit, smoke_count;
    bool close_after_job;      // a close that waits for the running job
    uint32_t mod_capture_id;   // the mod binding capture armed after the last frame
    bool first_swap_done;
    bool flag_sheet;
    bool laid_out;             // the settling frames before the first one shown were drawn
};

// Fonts are rasterised at the pixel size and shown at the logical size: this ImGui has no
// rasteriser density, so the atlas is built larger and scaled back globally.
void apply_scale(LoopState& s) {
    ImGuiIO& io = ImGui::GetIO();
    const float scale = s.p->ui_scale > 0.0f ? s.p->ui_scale : 1.0f;
    const float size = s.theme->font_size * scale;
    if (!launcher_font_atlas_build(size)) std::fprintf(stderr, "[vui] the font atlas could not be built\n");
    io.FontGlobalScale = 1.0f / scale;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    launcher_theme_apply_style(*s.theme);
    s.font_scale = scale;
    if (!s.fonts_marked) {
        launcher_boot_timing_mark("vui:fonts_built");
        s.fonts_marked = true;
    }
}

bool job_running(const LoopState& s) { return s.launch_commit.job.busy || s.save_import.job.busy; }

// A close during a job is remembered and carried out when the job ends. The job runs to its end:
// a launch commit cancelled here would turn the close of a PLAY into a quit.
void request_close(LoopState& s) {
    if (!job_running(s)) {
        // Unsaved card drafts are asked about first; the manager quits once they are resolved.
        if (card_manager_ui::open && card_manager_ui::any_dirty()) card_manager_ui::request_close(true);
        else s.p->close_requested = 1;
        return;
    }
    s.close_after_job = true;
}

// A stop signal closes the window; a job that can stop early is asked to, as its Cancel button
// does: the game will not start after a stop, so nothing waits for the job's end.
void stop(LoopState& s) {
    s.p->close_requested = 1;
    for (LauncherModCommitJob* job : {&s.launch_commit.job, &s.save_import.job})
        if (job->busy && job->run_fn) job->cancel_requested.store(true);
}

void route_event(LoopState& s, SDL_Event& ev) {
    if (launcher_script_drops_event(&ev)) return;
    const float k = s.p->event_scale;
    if (ev.type == SDL_MOUSEMOTION) {
        if (k != 1.0f && k > 0.0f) {
            ev.motion.x = int(ev.motion.x / k);
            ev.motion.y = int(ev.motion.y / k);
        }
        launcher_script_note_pointer(float(ev.motion.x), float(ev.motion.y));
    } else if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) {
        if (k != 1.0f && k > 0.0f) {
            ev.button.x = int(ev.button.x / k);
            ev.button.y = int(ev.button.y / k);
        }
        launcher_script_note_pointer(float(ev.button.x), float(ev.button.y));
    }
    if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) {
        request_close(s);
    }
    if (!job_running(s)) {
        if (mod_binding_capture_event(&ev)) return;
        if (try_capture(s.m, &ev)) return;
        if (ev.type == SDL_JOYBUTTONDOWN || ev.type == SDL_CONTROLLERBUTTONDOWN) s_pad_nav_armed = true;
    }
    if (ev.type == SDL_CONTROLLERBUTTONDOWN) shim_note_pad_down(ev.cbutton.button);
    ImGui_ImplSDL2_ProcessEvent(&ev);
}

// The connected controllers, and on the Wii and GameCube profiles the players matched to them.
void poll_pads(LoopState& s) {
    if (job_running(s) || provider_job_pending()) return;
    const int n = launcher_input_poll(s.m->host.motion_supported);
    const LauncherSystemProfile* prof = s.m->profile;
    const char* binds = prof ? (prof->binds_id ? prof->binds_id : prof->id) : nullptr;
    if (binds && (!std::strcmp(binds, "wii") || !std::strcmp(binds, "gamecube")) && n <= kLauncherMaxPads)
        launcher_model_sync_physical_sources(s.m, n);
    else if (prof && (launcher_console_is_saturn(prof->id) || launcher_console_is_saturn(s.m->host.console_name)))
        launcher_model_refresh_pad_names(s.m, n);
    else if (is_psx_profile(s.m))
        launcher_binds_sync_psx_pad_sources(s.m, n);
    else if (s.m->host.keep_settings)
        launcher_model_track_pad_places(s.m, n);  // the host keeps each player's pad by GUID and place
}

// Other hosts' own jobs advance between frames, never while one of the launcher's runs.
void poll_host_jobs(LoopState& s) {
    const LauncherHostJobs* jobs = s.m->host.jobs;
    if (!jobs || !jobs->poll || job_running(s) || s.m->prep_busy || provider_job_pending()) return;
    jobs->poll(jobs->user_data);
}

// The mod binding capture and the binding page's capture are never armed together: the one
// armed last keeps waiting.
void settle_captures(LoopState& s) {
    LauncherModel* m = s.m;
    if (!s_mod_binding_capture.id || !(m->capture_active || m->capture_hotkey)) return;
    if (s.mod_capture_id != s_mod_binding_capture.id) {
        m->capture_active = m->capture_hotkey = m->capture_shortcut = m->capture_pad = 0;
        m->capture_map_all = m->capture_wait_release = 0;
        m->capture_map_all_step = 0;
    } else {
        mod_binding_capture_reset();
    }
}

// A picked save is checked, a confirmed one imported, each as a job of its own.
void start_save_import(LoopState& s) {
    LauncherModel* m = s.m;
    if (m->save_import_state == 0 || job_running(s)) return;
    const bool import = m->save_import_state == 2;
    m->save_import_state = 0;
    launcher_save_import_begin(&s.save_import, m->host.save_imports, m->save_import_slot,
                               import ? m->save_import_selected : 0, import, m->save_import_path,
                               m->save_import_message, sizeof m->save_import_message);
}

// Finished jobs are collected; with none busy, an unchanged selection may be prepared while idle.
void collect_jobs(LoopState& s) {
    launcher_mod_collect_launch(s.m, &s.launch_commit);
    launcher_save_import_collect(&s.save_import, s.m->save_message, sizeof s.m->save_message);
    start_save_import(s);
    if (job_running(s) || s.close_after_job || s.p->close_requested || s.m->action != kActionNone) return;
    const ImGuiContext& g = *GImGui;
    if (g.ActiveId != 0 || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) return;
    launcher_mod_idle_prepare(s.m, &s.launch_commit);
}

void new_gui_frame(LoopState& s) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    const LauncherPlatform* p = s.p;
    if (p->event_scale != 1.0f && p->logical_width > 0) {
        if (SDL_GetWindowFlags(p->window) & SDL_WINDOW_MINIMIZED) {
            io.DisplaySize = ImVec2(0, 0);
        } else {
            io.DisplaySize = ImVec2(float(p->logical_width), float(p->logical_height));
            io.DisplayFramebufferScale = ImVec2(p->ui_scale, p->ui_scale);
        }
    }
    // This back end asks SDL for the pointer, which a hidden window never has: use the routed one.
    float x, y;
    launcher_script_pointer(&x, &y);
    if (x >= 0.0f) io.MousePos = ImVec2(x, y);
    // This ImGui activates the focused control with Space alone; Return does it too (as it does from
    // ImGui 1.87 on) unless a text field takes it.
    for (ImGuiKey k : {ImGuiKey_Enter, ImGuiKey_KeyPadEnter}) {
        const int code = io.KeyMap[k];
        if (code >= 0 && code < IM_ARRAYSIZE(io.KeysDown) && io.KeysDown[code] && !io.WantTextInput)
            io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
    }
    bool pad_nav = s_pad_nav_armed && !job_running(s) && !provider_job_pending() && !s.m->capture_active;
    if (pad_nav) io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
    else io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
    ImGui::NewFrame();
    shim_new_frame();
    if (s.nav_always) GImGui->NavDisableHighlight = false;
}

void draw_frame(LoopState& s) {
    if (s.launch_commit.job.busy)
        draw_provider_job_progress(s.theme, "Preparing game##launch_commit", "Preparing your game...",
                                   &s.launch_commit.job, s.close_after_job);
    else if (s.save_import.job.busy)
        draw_provider_job_progress(s.theme, "Native save##save_import",
                                   s.save_import.import ? "Importing your save..." : "Checking your save...",
                                   &s.save_import.job, s.close_after_job);
    else if (s.m->prep_busy) draw_setup_wizard_modal(s.m, s.theme);
    else {
        draw_ui(s.m, s.theme, float(s.p->logical_width));
        card_manager_ui::draw(s.m);
    }
    launcher_message_box_draw();
}

// Panels fit their heights and tables their columns from the frame before: the first frame shown
// follows a few drawn and thrown away, so it is laid out like every later one.
constexpr int kSettleFrames = 4;

void settle_layout(LoopState& s) {
    for (int i = 0; i < kSettleFrames; ++i) {
        new_gui_frame(s);
        draw_frame(s);
        ImGui::Render();
    }
    s.laid_out = true;
}

// The script step and what a finished script means for the loop.
void script_step(LoopState& s) {
    const bool job = job_running(s) || s.m->prep_busy;
    if (job) {
        if (launcher_debug_step_impl(s.p, nullptr)) {
            if (s.m->prep_busy) s.p->close_requested = 1;
            else s.close_after_job = true;
        }
        return;
    }
    if (launcher_debug_step_impl(s.p, s.m)) s.m->action = kActionClose;
}

void set_up(LoopState& s) {
    s.m->settings_kept = s.m->settings;
    s_launch_commit = &s.launch_commit;
    s_save_import = &s.save_import;
    g_th = s.theme;
    launcher_boot_timing_mark("vui:backend_run:begin");
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    const char* nav = std::getenv("WYX_NAV_ALWAYS");
    s.nav_always = nav && nav[0] == '1';
    s_pad_nav_armed = false;
    mod_binding_capture_reset();
    ImGui_ImplSDL2_InitForOpenGL(s.p->window, s.p->gl_context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    launcher_boot_timing_mark("vui:imgui_gl_ready");
    s.flag_sheet = launcher_images_load(s.m);
    if (s.flag_sheet) emoji_flag_sheet_load(asset("assets/img/flags.png"));
    if (!s.flag_sheet)
        std::fputs("[vui] no flag sheet at assets/img/flags.png; flags fall back to the emoji provider\n", stderr);
    if (cover_applies(s.m)) cover_show(s.m);
    launcher_boot_timing_mark("vui:textures_loaded");
    // Temporaries of killed writes in the launcher's own folders go before it writes there.
    kbp_remove_stale(s.m);
    vantor_atomic_file_remove_stale(asset("assets/moderation.ini").c_str());
    vantor_moderation_load(asset("assets/moderation.ini").c_str());
    launcher_script_set_play_handler(press_play);
    launcher_script_set_netplay_handler(np_debug_lan_command);
    launcher_script_load();
    const char* smoke = std::getenv("WYX_SMOKE_FRAMES");
    s.smoke_limit = smoke ? std::atoi(smoke) : 0;
}

void tear_down() {
    launcher_boot_timing_mark("vui:action_requested");
    launcher_input_close_all();
    launcher_boot_timing_mark("vui:input_closed");
    card_manager_ui::shutdown();
    launcher_message_box_clear();
    g_artwork.clear();
    launcher_images_free();
    emoji_flag_sheet_free();
    emoji_reset();  // sprites live for one run: the next one renders them again
    emoji_set_px(0);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    launcher_boot_timing_mark("vui:backend_closed");
    s_launch_commit = nullptr;
    s_save_import = nullptr;
    g_th = nullptr;
}

}  // namespace

int launcher_backend_run(LauncherPlatform* p, LauncherModel* m, const LauncherTheme* theme) {
    LoopState s{};
    s.p = p;
    s.m = m;
    s.theme = theme;
    set_up(s);
    for (;;) {
        if (s.smoke_limit > 0 && ++s.smoke_count > s.smoke_limit) {
            if (job_running(s)) {
                s.close_after_job = true;
            } else {
                p->close_requested = 1;
                if (!m->prep_busy) break;
            }
        }
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, 16)) {
            route_event(s, ev);
            while (SDL_PollEvent(&ev)) route_event(s, ev);
        }
        if (launcher_platform_stop_requested()) stop(s);
        if (p->close_requested) launcher_model_cancel_prepare(m);
        launcher_platform_refresh_metrics(p);
        poll_pads(s);
        if (s.font_scale != (p->ui_scale > 0.0f ? p->ui_scale : 1.0f) || g_emoji_atlas_dirty) apply_scale(s);

        // Play: one frame is drawn with the request shown before the launch starts.
        if (!s.save_import.job.busy) {
            if (m->launch_state == 1) {
                m->launch_state = 2;
            } else if (m->launch_state == 2 && m->action == kActionNone) {
                m->launch_state = launch_play_now(m) ? 3 : 0;
            }
        }
        if (!s.laid_out) settle_layout(s);
        new_gui_frame(s);
        poll_host_jobs(s);
        draw_frame(s);
        ImGui::Render();
        // Kept once the control lets go: a dragged slider is written when it is released.
        if (!ImGui::IsAnyItemActive()) launcher_model_keep_settings(m);
        s.launch_commit.job.start();
        s.save_import.job.start();
        launcher_model_start_queued_prepare(m);
        glViewport(0, 0, p->drawable_width, p->drawable_height);
        glClearColor(theme->background.r, theme->background.g, theme->background.b, theme->background.a);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        script_step(s);
        card_manager_ui::serve_pick();
        if (card_manager_ui::exit_ready) p->close_requested = 1;
        SDL_GL_SwapWindow(p->window);
        if (!s.first_swap_done) {
            s.first_swap_done = true;
            launcher_boot_timing_mark("vui:first_swap");
            std::fprintf(stderr, "[vui] color emoji backend: %s; flags: %s\n", emoji_backend_name(),
                         s.flag_sheet ? "bundled sheet" : "none");
        }
        settle_captures(s);
        s.mod_capture_id = s_mod_binding_capture.id;
        collect_jobs(s);
        if (!job_running(s) && s.close_after_job) p->close_requested = 1;
        if ((m->action != kActionNone || p->close_requested) && !job_running(s) && !provider_job_pending()) break;
    }
    tear_down();
    if (p->close_requested && m->action == kActionNone) {
        if (m->host.in_game) {
            mod_commit_launch(m);
            m->action = kActionPlay;
        } else {
            m->action = kActionClose;
        }
    }
    if (m->prep_busy) m->action = kActionNone;
    if (m->action == kActionPlay || m->action == kActionRelaunch) launcher_binds_prepare_psx_launch(m, vui::g_pad_count);
    if (m->action == kActionPlay) launcher_script_play_started();
    return m->action;
}
