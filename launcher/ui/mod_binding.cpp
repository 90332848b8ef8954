// The binding option widget: three places, each captured from the next input after its button is
// clicked. The frame loop offers every SDL event to the capture first.
#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/netplay/netplay_text.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/mod_widgets.h"

// One capture is shared by all the binding widgets, so at most one place waits for input at a
// time. A click in draw_mod_binding_option stores the widget's id, slot and frame here, and
// mod_binding_capture_event then writes the next usable input into captured as text. The next draw
// of the same widget moves that text into its place, clears the capture and hands the joined value
// back to its caller. A zero id means that nothing is waiting.
ModBindingCapture s_mod_binding_capture;

namespace {

void clear_capture() { s_mod_binding_capture = ModBindingCapture{}; }

}  // namespace

std::string mod_binding_label(const std::string& word, bool waiting) {
    if (waiting) return "Press...";
    if (word.empty() || word == "none") return "Add...";
    if (word == "wheel:up") return "Wheel up";
    if (word == "wheel:down") return "Wheel down";
    static const char* const kMouse[] = {"Left mouse", "Middle mouse", "Right mouse", "Mouse X1", "Mouse X2"};
    // The exact length turns away words such as "mouse:12"; "mouse:3" gives '3' - '1' = 2, which
    // is "Right mouse".
    if (word.size() == 7 && word.rfind("mouse:", 0) == 0 && word[6] >= '1' && word[6] <= '5') return kMouse[word[6] - '1'];
    // The length limit leaves one to three characters after the colon, so the number cannot
    // overflow; "key:4" gives scancode 4, which SDL names "A".
    if (word.rfind("key:", 0) == 0 && word.size() > 4 && word.size() <= 7) {
        char* end = nullptr;
        const long code = std::strtol(word.c_str() + 4, &end, 10);
        if (*end == '\0' && code >= 1 && code <= 511) {
            const char* name = SDL_GetScancodeName(SDL_Scancode(code));
            // SDL returns an empty string for a scancode without a name, and the stored word is
            // then shown as it is.
            if (name && *name) return name;
        }
    }
    return word;
}

// True means that the capture has consumed the event; with nothing waiting, all events pass
// through.
bool mod_binding_capture_event(const SDL_Event* ev) {
    ModBindingCapture& c = s_mod_binding_capture;
    if (!c.id) return false;
    switch (ev->type) {
        case SDL_WINDOWEVENT:
            if (ev->window.event == SDL_WINDOWEVENT_FOCUS_LOST) clear_capture();
            return false;
        case SDL_KEYDOWN:
            // Auto-repeat from a key that is already held is not a new press, so it is not
            // captured.
            if (ev->key.repeat) return false;
            if (ev->key.keysym.sym == SDLK_ESCAPE) {
                clear_capture();
            } else if (ev->key.keysym.scancode >= 1 && ev->key.keysym.scancode <= 511) {
                // The text stays here until the widget is drawn again, so a second press before
                // that replaces the first.
                std::snprintf(c.captured, sizeof c.captured, "key:%d", int(ev->key.keysym.scancode));
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (ev->button.button >= 1 && ev->button.button <= 5)
                std::snprintf(c.captured, sizeof c.captured, "mouse:%d", int(ev->button.button));
            return true;
        case SDL_MOUSEWHEEL: {
            // A wheel event that cannot be bound, or one with no vertical movement, is still
            // swallowed while the capture waits.
            if (!c.wheel_allowed || ev->wheel.y == 0) return true;
            // A flipped direction reverses SDL's sign, so it is undone here: a flipped y of -1
            // becomes 1 and is stored as "wheel:up".
            const int y = ev->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev->wheel.y : ev->wheel.y;
            np_copy_text(c.captured, sizeof c.captured, y > 0 ? "wheel:up" : "wheel:down");
            return true;
        }
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONUP: return true;
        default: return false;
    }
}

void mod_binding_capture_reset() { clear_capture(); }

// Returns true when buffer holds a new value and otherwise leaves it untouched. The buffer must
// have room for 128 bytes.
bool draw_mod_binding_option(const VantorLauncherCModOption& o, char* buffer) {
    ModBindingCapture& c = s_mod_binding_capture;
    const int frame = ImGui::GetFrameCount();
    // A gap of one frame is normal because the waiting widget may come later in this frame; last
    // drawn in frame 10 and now in 12, it has missed one.
    if (c.id && frame - c.frame > 1) clear_capture();  // the waiting widget was not drawn

    const ImGuiID id = ImGui::GetCurrentWindow()->GetIDNoKeepAlive("##binding");
    std::string places[3] = {"none", "none", "none"};
    {
        const std::string value(o.value, strnlen(o.value, sizeof o.value));
        size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            const size_t comma = value.find(',', start);
            // Missing places stay "none" and anything after the third is dropped;
            // "key:4,none,mouse:1" fills all three.
            places[i] = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    bool changed = false;
    if (c.id == id) {
        c.frame = frame;
        if (c.captured[0]) {
            places[c.slot] = c.captured;
            clear_capture();
            changed = true;
        }
    }
    const float start_x = ImGui::GetCursorPosX();
    ImGui::TextUnformatted(o.label);
    ImGui::SameLine(start_x + 260);
    for (int i = 0; i < 3; ++i) {
        if (i) ImGui::SameLine();
        ImGui::PushID(i);
        const bool waiting = c.id == id && c.slot == i;
        const std::string text = mod_binding_label(places[i], waiting);
        if (ImGui::Button(text.c_str(), ImVec2(120, 0))) {
            clear_capture();
            c.id = id;
            c.slot = i;
            c.frame = frame;
            // The event handler never sees the option, so the wheel permission travels with the
            // capture.
            c.wheel_allowed = o.allow_wheel != 0;
        }
        char name[16];
        std::snprintf(name, sizeof name, "##binding%d", i);
        shim_publish(name);
        if (ImGui::IsItemHovered()) {
            shim_set_tooltip("%s\nClick to rebind; right-click to clear. Escape cancels.%s", text.c_str(),
                              o.allow_wheel ? " Wheel input is allowed." : "");
            // While this place waits, a right click is an input to bind and must not clear it.
            if (!waiting && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
                places[i] = "none";
                changed = true;
            }
        }
        ImGui::PopID();
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("Reset")) {
        clear_capture();
        np_copy_text(buffer, 128, o.default_value);
        return true;
    }
    shim_publish("##binding_reset");
    if (!changed) return false;
    std::string v = places[0];
    // Trailing "none" places are cut but a middle one is kept, because position matters: "key:4",
    // "none", "mouse:1" are all written, while "key:4", "none", "none" becomes just "key:4".
    if (places[1] != "none" || places[2] != "none") v += "," + places[1];
    if (places[2] != "none") v += "," + places[2];
    np_copy_text(buffer, 128, v.c_str());
    return true;
}
