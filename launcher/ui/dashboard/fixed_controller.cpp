// A host's built-in controller in place of a player's panel: its picture, device choice, texts,
// microphone boost and the host's device test.
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/player_inputs.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace {

// Shows a controller supplied by the host and edits the host's own values through the pointers in
// its struct. draw_fixed_controller leaves out each part whose text, pointer or callback is
// absent, and draws nothing without a name. device_choice has to run before device_test, because
// it brings the shared choice index into range before the callback receives it. The test keeps no
// state here: the callback is asked for its status on every frame.
bool has_text(const char* s) { return s && s[0]; }

void muted(const LauncherTheme* t, const char* text, const char* published) {
    ImGui::TextColored(ui_vec(t->text_muted), "%s", text);
    shim_publish(published);
}

void wrapped(const char* text, const char* published) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    shim_publish(published);
}

void device_choice(const VantorLauncherCFixedController& fc, const LauncherTheme* t) {
    // The list, a positive count and the index pointer are all needed; with a count of 0 the clamp
    // below would have an upper bound of -1.
    if (!fc.choices || fc.choice_count <= 0 || !fc.choice) return;
    if (has_text(fc.choice_label)) muted(t, fc.choice_label, "##fixed_choice_label");
    *fc.choice = std::clamp(*fc.choice, 0, fc.choice_count - 1);
    const char* current = fc.choices[*fc.choice];
    ImGui::SetNextItemWidth(-1);
    if (ImGui::BeginCombo("##fixed_device_choice", current ? current : "")) {
        for (int i = 0; i < fc.choice_count; ++i) {
            ImGui::PushID(i);
            const char* label = fc.choices[i] ? fc.choices[i] : "";
            if (ImGui::Selectable(label, i == *fc.choice)) *fc.choice = i;
            shim_publish_label(label);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    shim_publish("##fixed_device_choice");
}

void input_gain(const VantorLauncherCFixedController& fc, const LauncherTheme* t) {
    if (!fc.input_gain) return;
    ImGui::Spacing();
    muted(t, "Microphone boost", "Microphone boost");
    ImGui::SetNextItemWidth(-1);
    // ImGui lets a slider take typed values outside its range, so the value is clamped afterwards.
    // That also corrects an out-of-range number the host started with.
    ImGui::SliderInt("##fixed_input_gain", fc.input_gain, 0, 30, "+%d dB");
    shim_publish("##fixed_input_gain");
    *fc.input_gain = std::clamp(*fc.input_gain, 0, 30);
}

void device_test(const VantorLauncherCFixedController& fc, const LauncherTheme* t) {
    if (!fc.callback) return;
    // Falls back to 0 when there is no usable device list, under the same conditions as
    // device_choice.
    const int choice = fc.choices && fc.choice_count > 0 && fc.choice ? *fc.choice : 0;
    FixedControllerStatus st{};
    // Command 0 only asks for the status. The button below sends 1 to start a test or 2 to stop
    // one.
    fc.callback(fc.user_data, 0, choice, &st);
    st.message[sizeof st.message - 1] = st.status[sizeof st.status - 1] = '\0';  // the host's texts may run on
    ImGui::Spacing();
    const char* label = st.testing ? "Stop microphone test" : "Test microphone";
    if (ImGui::Button(label)) {
        // The status returned by the press is dropped, so label, level and texts keep this frame's
        // answer until the next poll.
        FixedControllerStatus ignored{};
        fc.callback(fc.user_data, st.testing ? 2 : 1, choice, &ignored);
    }
    shim_publish(label);
    if (st.testing) {
        // The bar expects a fraction, so a level outside 0 to 1 is shown as empty or full.
        ImGui::ProgressBar(std::clamp(st.level, 0.0f, 1.0f), ImVec2(-1, 10), "");
        shim_publish("##fixed_level");
    }
    if (st.status[0]) muted(t, st.status, "##fixed_status");
    if (st.message[0]) wrapped(st.message, "##fixed_message");
}

}  // namespace

void draw_fixed_controller(const VantorLauncherCFixedController* fc, const LauncherTheme* t, float width) {
    if (!fc || !has_text(fc->name)) return;
    shim_begin_auto_child("fixed_controller", width, 0, true);
    eyebrow_tracked(fc->name);
    shim_publish("##fixed_name");
    if (texture_usable(g_fixed_controller)) {
        image_fit_centered(g_fixed_controller, 120, 78, ImGui::GetContentRegionAvail().x);
        shim_publish("##fixed_image");
        ImGui::Dummy(ImVec2(0, 6));
    }
    device_choice(*fc, t);
    if (has_text(fc->detail)) muted(t, fc->detail, "##fixed_detail");
    if (has_text(fc->description)) wrapped(fc->description, "##fixed_description");
    input_gain(*fc, t);
    device_test(*fc, t);
    shim_end_auto_child();
    shim_publish("fixed_controller");
}
