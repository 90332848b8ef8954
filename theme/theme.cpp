// The theme presets and their lookup by console id.
#include "theme/theme.h"

#include <cstring>
#include <initializer_list>

// Starts with an empty mask, which makes launcher_theme_apply_overrides leave a theme as it is.
ThemeOverrides g_game_overrides = {};
bool g_game_overrides_loaded = false;

// The position in this table is also the bit number in ThemeOverrides::mask and the index into its
// colors: background is 0, accent is 7 and focus_ring is 15. Reordering the rows would send
// existing overrides to other colours. The scanline colour and the metrics have no row, so
// overrides cannot reach them.
const ThemeToken k_tokens[kThemeTokens] = {
    {"background", &LauncherTheme::background},     {"background2", &LauncherTheme::background2},
    {"panel", &LauncherTheme::panel},               {"panel_hovered", &LauncherTheme::panel_hovered},
    {"control", &LauncherTheme::control},           {"control_hovered", &LauncherTheme::control_hovered},
    {"border", &LauncherTheme::border},             {"accent", &LauncherTheme::accent},
    {"accent_dim", &LauncherTheme::accent_dim},     {"accent_text", &LauncherTheme::accent_text},
    {"accent2", &LauncherTheme::accent2},           {"text", &LauncherTheme::text},
    {"text_muted", &LauncherTheme::text_muted},     {"good", &LauncherTheme::good},
    {"warn", &LauncherTheme::warn},                 {"focus_ring", &LauncherTheme::focus_ring},
};

namespace {

// Every preset starts from the Genesis look and changes its colours and a few metrics.
LauncherTheme genesis_base() {
    // Value-initialised, so a field that is not assigned below still has a defined value.
    LauncherTheme t{};
    t.background = {0.035f, 0.047f, 0.075f, 1.0f};
    t.background2 = {0.059f, 0.082f, 0.129f, 1.0f};
    t.panel = {0.067f, 0.094f, 0.149f, 1.0f};
    t.panel_hovered = {0.106f, 0.153f, 0.235f, 1.0f};
    t.control = {0.082f, 0.114f, 0.176f, 1.0f};
    t.control_hovered = {0.122f, 0.173f, 0.263f, 1.0f};
    t.border = {0.149f, 0.204f, 0.298f, 1.0f};
    t.accent = {0.09f, 0.635f, 0.902f, 1.0f};
    t.accent_dim = {0.055f, 0.451f, 0.702f, 1.0f};
    t.accent_text = {1.0f, 1.0f, 1.0f, 1.0f};
    // Held separately from accent even where both are equal. A preset that changes accent alone
    // would keep this Genesis blue as its second accent.
    t.accent2 = {0.09f, 0.635f, 0.902f, 1.0f};
    t.text = {0.914f, 0.929f, 0.961f, 1.0f};
    t.text_muted = {0.498f, 0.545f, 0.643f, 1.0f};
    // No preset below replaces good, warn or the scanline colour, so a change to these three shows
    // in every theme.
    t.good = {0.275f, 0.89f, 0.608f, 1.0f};
    t.warn = {0.961f, 0.698f, 0.235f, 1.0f};
    t.focus_ring = {0.22f, 0.882f, 0.902f, 1.0f};
    t.scanline = {0.0f, 0.0f, 0.0f, 0.18f};
    // The four spacing steps, the small radius, the font size and the focus ring width are also
    // common to all presets. Only radius_lg is raised, to 16, by the PSP and Dreamcast ones.
    t.space_xs = 4;
    t.space_sm = 8;
    t.space_md = 16;
    t.space_lg = 24;
    t.radius_sm = 6;
    t.radius_lg = 14;
    // This value and the other two spare fields reach every preset unchanged.
    t.spare_1 = 44;
    t.font_size = 18;
    t.spare_2 = 34;
    t.spare_3 = 13;
    t.focus_ring_width = 2.5f;
    // Style 0 is what a preset gets unless it picks another: PS2 sets 1, PSP and GameCube set 2,
    // and Dreamcast sets 3.
    t.background_style = 0;
    // On by default, so a preset has to clear it explicitly. The default and NES presets leave it
    // on, the other derived ones turn it off.
    t.scanlines = 1;
    return t;
}

// Folds ASCII letters only and ignores the locale. Digits and the terminating zero pass through
// unchanged, which the prefix tests in launcher_theme_by_name rely on.
char up(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Compares whole strings with case, so each accepted spelling has to be listed. An id that merely
// starts with one of the names does not match.
bool exactly(const char* id, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (std::strcmp(id, n) == 0) return true;
    return false;
}

// The letters of id, ignoring case, are exactly `letters`.
bool letters_only(const char* id, const char* letters) {
    // Only id is folded to upper case, so letters must itself be given in capitals or nothing will
    // match.
    size_t n = std::strlen(letters);
    // An id that is too short stops the loop at its own terminator, which differs from any letter.
    // "ps" against "PSP" fails at index 2, and nothing beyond the end is read.
    for (size_t i = 0; i < n; ++i)
        if (up(id[i]) != letters[i]) return false;
    // Rejects longer ids: "pspx" passes the loop for "PSP" but has a character left here.
    return id[n] == '\0';
}

}  // namespace

// Like every preset function, this overwrites the whole struct and returns the pointer it was
// given. t must not be null, and overrides applied earlier are lost.
LauncherTheme* launcher_theme_genesis(LauncherTheme* t) {
    *t = genesis_base();
    return t;
}

// The fallback for a null or unrecognised id. It replaces the main colours with a violet accent
// and keeps the metrics, the status colours and the scanlines of the Genesis base.
LauncherTheme* launcher_theme_default(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.039f, 0.051f, 0.086f, 1.0f};
    t->background2 = {0.071f, 0.09f, 0.145f, 1.0f};
    t->panel = {0.078f, 0.102f, 0.157f, 1.0f};
    t->panel_hovered = {0.125f, 0.165f, 0.243f, 1.0f};
    t->control = {0.106f, 0.137f, 0.208f, 1.0f};
    t->control_hovered = {0.145f, 0.188f, 0.278f, 1.0f};
    t->border = {0.169f, 0.208f, 0.314f, 1.0f};
    t->accent = {0.604f, 0.361f, 1.0f, 1.0f};
    t->accent_dim = {0.431f, 0.247f, 0.812f, 1.0f};
    t->accent_text = {1.0f, 1.0f, 1.0f, 1.0f};
    t->accent2 = {0.604f, 0.361f, 1.0f, 1.0f};
    t->text = {0.925f, 0.933f, 0.965f, 1.0f};
    t->text_muted = {0.529f, 0.565f, 0.659f, 1.0f};
    t->focus_ring = {0.22f, 0.882f, 0.902f, 1.0f};
    return t;
}

// accent and accent2 are the same blue, so both lines have to change together to keep a single
// accent colour.
LauncherTheme* launcher_theme_psx(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.039f, 0.047f, 0.078f, 1.0f};
    t->background2 = {0.063f, 0.078f, 0.122f, 1.0f};
    t->panel = {0.071f, 0.094f, 0.149f, 1.0f};
    t->panel_hovered = {0.11f, 0.153f, 0.251f, 1.0f};
    t->control = {0.086f, 0.114f, 0.18f, 1.0f};
    t->control_hovered = {0.129f, 0.176f, 0.271f, 1.0f};
    t->border = {0.157f, 0.196f, 0.282f, 1.0f};
    t->accent = {0.18f, 0.49f, 1.0f, 1.0f};
    t->accent_dim = {0.102f, 0.353f, 0.839f, 1.0f};
    t->accent_text = {1.0f, 1.0f, 1.0f, 1.0f};
    t->accent2 = {0.18f, 0.49f, 1.0f, 1.0f};
    t->text = {0.91f, 0.925f, 0.961f, 1.0f};
    t->text_muted = {0.494f, 0.541f, 0.639f, 1.0f};
    t->focus_ring = {0.22f, 0.882f, 0.902f, 1.0f};
    t->scanlines = 0;
    return t;
}

// Another single-accent preset, with indigo in both slots. Its dark surfaces lean towards the same
// hue, with blue as their strongest component.
LauncherTheme* launcher_theme_gba(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.047f, 0.043f, 0.09f, 1.0f};
    t->background2 = {0.082f, 0.075f, 0.145f, 1.0f};
    t->panel = {0.094f, 0.086f, 0.165f, 1.0f};
    t->panel_hovered = {0.145f, 0.133f, 0.247f, 1.0f};
    t->control = {0.118f, 0.11f, 0.2f, 1.0f};
    t->control_hovered = {0.161f, 0.149f, 0.271f, 1.0f};
    t->border = {0.204f, 0.188f, 0.325f, 1.0f};
    t->accent = {0.463f, 0.427f, 0.945f, 1.0f};
    t->accent_dim = {0.325f, 0.29f, 0.741f, 1.0f};
    t->accent_text = {1.0f, 1.0f, 1.0f, 1.0f};
    t->accent2 = {0.463f, 0.427f, 0.945f, 1.0f};
    t->text = {0.922f, 0.918f, 0.957f, 1.0f};
    t->text_muted = {0.525f, 0.51f, 0.647f, 1.0f};
    t->focus_ring = {0.22f, 0.882f, 0.902f, 1.0f};
    t->scanlines = 0;
    return t;
}

// The accent is a bright cyan, so accent_text is nearly black here instead of the white that the
// base uses. accent2 is a separate blue.
LauncherTheme* launcher_theme_nds(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.035f, 0.043f, 0.055f, 1.0f};
    t->background2 = {0.059f, 0.071f, 0.086f, 1.0f};
    t->panel = {0.075f, 0.086f, 0.102f, 1.0f};
    t->panel_hovered = {0.114f, 0.133f, 0.157f, 1.0f};
    t->control = {0.094f, 0.11f, 0.129f, 1.0f};
    t->control_hovered = {0.133f, 0.165f, 0.192f, 1.0f};
    t->border = {0.204f, 0.235f, 0.267f, 1.0f};
    t->accent = {0.078f, 0.788f, 0.886f, 1.0f};
    t->accent_dim = {0.047f, 0.553f, 0.667f, 1.0f};
    t->accent_text = {0.02f, 0.043f, 0.055f, 1.0f};
    t->accent2 = {0.329f, 0.573f, 0.929f, 1.0f};
    t->text = {0.925f, 0.941f, 0.957f, 1.0f};
    t->text_muted = {0.557f, 0.596f, 0.639f, 1.0f};
    t->focus_ring = {0.22f, 0.882f, 0.902f, 1.0f};
    t->scanlines = 0;
    return t;
}

// Uses two distinct accents, red for accent and blue for accent2, over almost neutral greys.
LauncherTheme* launcher_theme_n64(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.075f, 0.078f, 0.086f, 1.0f};
    t->background2 = {0.106f, 0.11f, 0.122f, 1.0f};
    t->panel = {0.098f, 0.102f, 0.114f, 1.0f};
    t->panel_hovered = {0.145f, 0.153f, 0.169f, 1.0f};
    t->control = {0.125f, 0.129f, 0.145f, 1.0f};
    t->control_hovered = {0.176f, 0.184f, 0.204f, 1.0f};
    t->border = {0.204f, 0.212f, 0.235f, 1.0f};
    t->accent = {0.878f, 0.227f, 0.184f, 1.0f};
    t->accent_dim = {0.686f, 0.145f, 0.114f, 1.0f};
    t->accent_text = {1.0f, 1.0f, 1.0f, 1.0f};
    t->accent2 = {0.204f, 0.451f, 0.878f, 1.0f};
    t->text = {0.929f, 0.933f, 0.945f, 1.0f};
    t->text_muted = {0.541f, 0.557f, 0.596f, 1.0f};
    t->focus_ring = {0.22f, 0.882f, 0.902f, 1.0f};
    t->scanlines = 0;
    return t;
}

// Does not touch scanlines, so the value 1 from the base stays in force, unlike in most of the
// other console presets.
LauncherTheme* launcher_theme_nes(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.051f, 0.055f, 0.063f, 1.0f};
    t->background2 = {0.086f, 0.094f, 0.106f, 1.0f};
    t->panel = {0.098f, 0.106f, 0.118f, 1.0f};
    t->panel_hovered = {0.149f, 0.161f, 0.18f, 1.0f};
    t->control = {0.125f, 0.137f, 0.153f, 1.0f};
    t->control_hovered = {0.173f, 0.188f, 0.212f, 1.0f};
    t->border = {0.2f, 0.216f, 0.239f, 1.0f};
    t->accent = {0.898f, 0.196f, 0.153f, 1.0f};
    t->accent_dim = {0.659f, 0.118f, 0.09f, 1.0f};
    t->accent_text = {1.0f, 1.0f, 1.0f, 1.0f};
    t->accent2 = {0.898f, 0.196f, 0.153f, 1.0f};
    t->text = {0.925f, 0.925f, 0.933f, 1.0f};
    t->text_muted = {0.541f, 0.557f, 0.588f, 1.0f};
    t->focus_ring = {0.22f, 0.882f, 0.902f, 1.0f};
    return t;
}

// accent_text repeats the background colour, so the two should be changed together. accent2 is the
// violet of the default preset and not a green.
LauncherTheme* launcher_theme_gb(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.043f, 0.055f, 0.031f, 1.0f};
    t->background2 = {0.071f, 0.09f, 0.051f, 1.0f};
    t->panel = {0.082f, 0.102f, 0.059f, 1.0f};
    t->panel_hovered = {0.122f, 0.153f, 0.086f, 1.0f};
    t->control = {0.098f, 0.125f, 0.071f, 1.0f};
    t->control_hovered = {0.141f, 0.176f, 0.098f, 1.0f};
    t->border = {0.18f, 0.22f, 0.125f, 1.0f};
    t->accent = {0.545f, 0.675f, 0.059f, 1.0f};
    t->accent_dim = {0.376f, 0.51f, 0.098f, 1.0f};
    t->accent_text = {0.043f, 0.055f, 0.031f, 1.0f};
    t->accent2 = {0.604f, 0.361f, 1.0f, 1.0f};
    t->text = {0.914f, 0.929f, 0.878f, 1.0f};
    t->text_muted = {0.545f, 0.573f, 0.475f, 1.0f};
    t->focus_ring = {0.22f, 0.882f, 0.902f, 1.0f};
    t->scanlines = 0;
    return t;
}

// Shares its violet accent2 with the default and Game Boy presets, while the main accent is
// magenta with white text on it.
LauncherTheme* launcher_theme_gbc(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.055f, 0.039f, 0.063f, 1.0f};
    t->background2 = {0.09f, 0.063f, 0.102f, 1.0f};
    t->panel = {0.102f, 0.071f, 0.114f, 1.0f};
    t->panel_hovered = {0.157f, 0.106f, 0.176f, 1.0f};
    t->control = {0.129f, 0.09f, 0.145f, 1.0f};
    t->control_hovered = {0.18f, 0.125f, 0.204f, 1.0f};
    t->border = {0.235f, 0.161f, 0.263f, 1.0f};
    t->accent = {0.859f, 0.239f, 0.616f, 1.0f};
    t->accent_dim = {0.643f, 0.157f, 0.451f, 1.0f};
    t->accent_text = {1.0f, 1.0f, 1.0f, 1.0f};
    t->accent2 = {0.604f, 0.361f, 1.0f, 1.0f};
    t->text = {0.937f, 0.918f, 0.945f, 1.0f};
    t->text_muted = {0.596f, 0.541f, 0.62f, 1.0f};
    t->focus_ring = {0.22f, 0.882f, 0.902f, 1.0f};
    t->scanlines = 0;
    return t;
}

// The focus ring takes the amber of accent2 instead of the cyan from the base, which would be
// close to this preset's teal accent.
LauncherTheme* launcher_theme_cdi(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.025f, 0.043f, 0.059f, 1.0f};
    t->background2 = {0.043f, 0.086f, 0.106f, 1.0f};
    t->panel = {0.055f, 0.098f, 0.122f, 1.0f};
    t->panel_hovered = {0.075f, 0.149f, 0.176f, 1.0f};
    t->control = {0.075f, 0.133f, 0.157f, 1.0f};
    t->control_hovered = {0.102f, 0.192f, 0.22f, 1.0f};
    t->border = {0.153f, 0.267f, 0.298f, 1.0f};
    t->accent = {0.29f, 0.855f, 0.784f, 1.0f};
    t->accent_dim = {0.161f, 0.647f, 0.592f, 1.0f};
    t->accent_text = {0.02f, 0.082f, 0.086f, 1.0f};
    t->accent2 = {0.941f, 0.757f, 0.388f, 1.0f};
    t->text = {0.937f, 0.957f, 0.949f, 1.0f};
    t->text_muted = {0.58f, 0.694f, 0.706f, 1.0f};
    t->focus_ring = {0.941f, 0.757f, 0.388f, 1.0f};
    t->scanlines = 0;
    return t;
}

// Panels and borders have an alpha below 1, and hovering raises the panel from 0.94 to 0.97. This
// is the only preset that selects background style 1.
LauncherTheme* launcher_theme_ps2(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.012f, 0.028f, 0.075f, 1.0f};
    t->background2 = {0.025f, 0.09f, 0.21f, 1.0f};
    t->panel = {0.025f, 0.055f, 0.115f, 0.94f};
    t->panel_hovered = {0.04f, 0.09f, 0.18f, 0.97f};
    t->control = {0.055f, 0.105f, 0.19f, 1.0f};
    t->control_hovered = {0.08f, 0.16f, 0.29f, 1.0f};
    t->border = {0.16f, 0.3f, 0.49f, 0.72f};
    t->accent = {0.26f, 0.58f, 1.0f, 1.0f};
    t->accent_dim = {0.12f, 0.32f, 0.7f, 1.0f};
    t->accent_text = {1.0f, 1.0f, 1.0f, 1.0f};
    t->accent2 = {0.18f, 0.49f, 1.0f, 1.0f};
    t->text = {0.94f, 0.96f, 1.0f, 1.0f};
    t->text_muted = {0.66f, 0.76f, 0.9f, 1.0f};
    t->focus_ring = {0.22f, 0.882f, 0.902f, 1.0f};
    t->background_style = 1;
    t->scanlines = 0;
    return t;
}

// The most translucent panels of the set: alpha goes from 0.72 to 0.85 on hover, and controls go
// from 0.82 to 0.95. The accent is a pale blue, so the text on it is dark. Both text colours equal
// those of the default preset.
LauncherTheme* launcher_theme_psp(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.025f, 0.045f, 0.085f, 1.0f};
    t->background2 = {0.11f, 0.2f, 0.3f, 1.0f};
    t->panel = {0.12f, 0.19f, 0.27f, 0.72f};
    t->panel_hovered = {0.19f, 0.28f, 0.37f, 0.85f};
    t->control = {0.2f, 0.28f, 0.36f, 0.82f};
    t->control_hovered = {0.27f, 0.37f, 0.46f, 0.95f};
    t->border = {0.65f, 0.82f, 0.95f, 0.28f};
    t->accent = {0.72f, 0.9f, 1.0f, 1.0f};
    t->accent_dim = {0.32f, 0.6f, 0.77f, 1.0f};
    t->accent_text = {0.035f, 0.08f, 0.12f, 1.0f};
    t->accent2 = {0.72f, 0.9f, 1.0f, 1.0f};
    t->text = {0.925f, 0.933f, 0.965f, 1.0f};
    t->text_muted = {0.529f, 0.565f, 0.659f, 1.0f};
    t->focus_ring = {0.65f, 0.92f, 1.0f, 1.0f};
    // Only the large radius grows, from 14 to 16. The small one stays at 6.
    t->radius_lg = 16.0f;
    t->background_style = 2;
    t->scanlines = 0;
    return t;
}

// Keeps to reds throughout: accent2 and the focus ring are lighter steps of the accent, and even
// the text colours have red as their strongest component.
LauncherTheme* launcher_theme_vb(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.025f, 0.02f, 0.024f, 1.0f};
    t->background2 = {0.075f, 0.027f, 0.035f, 1.0f};
    t->panel = {0.08f, 0.067f, 0.075f, 1.0f};
    t->panel_hovered = {0.145f, 0.098f, 0.11f, 1.0f};
    t->control = {0.137f, 0.11f, 0.122f, 1.0f};
    t->control_hovered = {0.204f, 0.137f, 0.153f, 1.0f};
    t->border = {0.29f, 0.153f, 0.173f, 1.0f};
    t->accent = {0.918f, 0.114f, 0.153f, 1.0f};
    t->accent_dim = {0.584f, 0.059f, 0.086f, 1.0f};
    t->accent_text = {1.0f, 0.965f, 0.969f, 1.0f};
    t->accent2 = {1.0f, 0.267f, 0.294f, 1.0f};
    t->text = {0.957f, 0.929f, 0.937f, 1.0f};
    t->text_muted = {0.663f, 0.588f, 0.608f, 1.0f};
    t->focus_ring = {1.0f, 0.443f, 0.471f, 1.0f};
    t->scanlines = 0;
    return t;
}

// The focus ring repeats the lavender of accent2, so it stands apart from the light blue accent.
LauncherTheme* launcher_theme_saturn(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.031f, 0.051f, 0.106f, 1.0f};
    t->background2 = {0.077f, 0.111f, 0.218f, 1.0f};
    t->panel = {0.068f, 0.092f, 0.166f, 1.0f};
    t->panel_hovered = {0.116f, 0.151f, 0.254f, 1.0f};
    t->control = {0.095f, 0.126f, 0.208f, 1.0f};
    t->control_hovered = {0.145f, 0.191f, 0.306f, 1.0f};
    t->border = {0.202f, 0.262f, 0.407f, 1.0f};
    t->accent = {0.396f, 0.702f, 1.0f, 1.0f};
    t->accent_dim = {0.22f, 0.482f, 0.871f, 1.0f};
    t->accent_text = {0.02f, 0.07f, 0.145f, 1.0f};
    t->accent2 = {0.745f, 0.663f, 1.0f, 1.0f};
    t->text = {0.925f, 0.949f, 0.984f, 1.0f};
    t->text_muted = {0.612f, 0.67f, 0.788f, 1.0f};
    t->focus_ring = {0.745f, 0.663f, 1.0f, 1.0f};
    t->scanlines = 0;
    return t;
}

// Surfaces are slightly translucent, but a hovered control becomes fully opaque. The orange accent
// carries dark text, and the focus ring is light blue, so focus does not look like an accent.
LauncherTheme* launcher_theme_dreamcast(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.055f, 0.064f, 0.08f, 1.0f};
    t->background2 = {0.145f, 0.155f, 0.18f, 1.0f};
    t->panel = {0.115f, 0.13f, 0.155f, 0.91f};
    t->panel_hovered = {0.19f, 0.21f, 0.245f, 0.96f};
    t->control = {0.195f, 0.215f, 0.25f, 0.95f};
    t->control_hovered = {0.265f, 0.285f, 0.325f, 1.0f};
    t->border = {0.52f, 0.555f, 0.61f, 0.43f};
    t->accent = {1.0f, 0.365f, 0.145f, 1.0f};
    t->accent_dim = {0.9f, 0.29f, 0.08f, 1.0f};
    t->accent_text = {0.075f, 0.025f, 0.015f, 1.0f};
    t->accent2 = {1.0f, 0.69f, 0.48f, 1.0f};
    t->text = {0.96f, 0.965f, 0.98f, 1.0f};
    t->text_muted = {0.68f, 0.72f, 0.785f, 1.0f};
    t->focus_ring = {0.5f, 0.8f, 1.0f, 1.0f};
    t->radius_lg = 16.0f;
    t->background_style = 3;
    t->scanlines = 0;
    return t;
}

// Uses the same background style as the PSP preset but keeps the base radius of 14. The focus ring
// equals the accent, and accent2 is a separate blue-green.
LauncherTheme* launcher_theme_gamecube(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.039f, 0.028f, 0.083f, 1.0f};
    t->background2 = {0.111f, 0.071f, 0.205f, 1.0f};
    t->panel = {0.074f, 0.057f, 0.13f, 0.74f};
    t->panel_hovered = {0.137f, 0.103f, 0.23f, 0.94f};
    t->control = {0.145f, 0.105f, 0.244f, 0.92f};
    t->control_hovered = {0.222f, 0.163f, 0.342f, 0.95f};
    t->border = {0.56f, 0.46f, 0.78f, 0.31f};
    t->accent = {0.71f, 0.63f, 1.0f, 1.0f};
    t->accent_dim = {0.42f, 0.33f, 0.75f, 1.0f};
    t->accent_text = {0.07f, 0.04f, 0.14f, 1.0f};
    t->accent2 = {0.47f, 0.77f, 0.85f, 1.0f};
    t->text = {0.925f, 0.933f, 0.965f, 1.0f};
    t->text_muted = {0.529f, 0.565f, 0.659f, 1.0f};
    t->focus_ring = {0.71f, 0.63f, 1.0f, 1.0f};
    t->background_style = 2;
    t->scanlines = 0;
    return t;
}

// As in the Game Boy preset, accent_text repeats the background colour, here on a bright lime
// accent. The focus ring is a lighter lime.
LauncherTheme* launcher_theme_xbox(LauncherTheme* t) {
    *t = genesis_base();
    t->background = {0.027f, 0.035f, 0.027f, 1.0f};
    t->background2 = {0.051f, 0.067f, 0.047f, 1.0f};
    t->panel = {0.067f, 0.082f, 0.063f, 1.0f};
    t->panel_hovered = {0.11f, 0.145f, 0.094f, 1.0f};
    t->control = {0.094f, 0.114f, 0.086f, 1.0f};
    t->control_hovered = {0.145f, 0.188f, 0.114f, 1.0f};
    t->border = {0.227f, 0.282f, 0.196f, 1.0f};
    t->accent = {0.608f, 0.941f, 0.043f, 1.0f};
    t->accent_dim = {0.365f, 0.647f, 0.027f, 1.0f};
    t->accent_text = {0.027f, 0.035f, 0.027f, 1.0f};
    t->accent2 = {0.608f, 0.941f, 0.043f, 1.0f};
    t->text = {0.933f, 0.949f, 0.918f, 1.0f};
    t->text_muted = {0.62f, 0.667f, 0.588f, 1.0f};
    t->focus_ring = {0.737f, 1.0f, 0.329f, 1.0f};
    t->scanlines = 0;
    return t;
}

// Whole-name matches come first and looser prefix matches second, and that order matters. "psp"
// and "ps2" also begin with PS, so they would get the PlayStation theme if the prefix test ran
// before them. An id that matches nothing, the empty string included, gets the default theme.
LauncherTheme* launcher_theme_by_name(LauncherTheme* t, const char* id) {
    if (!id) return launcher_theme_default(t);
    // Case counts here: "xbox" and "XBOX" match, while "Xbox" falls through to the default.
    if (exactly(id, {"xbox", "XBOX", "ogxbox"})) return launcher_theme_xbox(t);
    // Has to be tested before the G branch below, which sends any second letter other than B or E
    // to the default theme.
    if (exactly(id, {"gamecube"})) return launcher_theme_gamecube(t);
    if (exactly(id, {"saturn"})) return launcher_theme_saturn(t);
    if (letters_only(id, "VB")) return launcher_theme_vb(t);
    if (letters_only(id, "PSP")) return launcher_theme_psp(t);
    if (exactly(id, {"ps2"})) return launcher_theme_ps2(t);
    if (letters_only(id, "CDI")) return launcher_theme_cdi(t);
    if (exactly(id, {"dreamcast", "DREAMCAST", "dc"})) return launcher_theme_dreamcast(t);
    const char c0 = up(id[0]);
    // Each character is read only if the one before it was not the terminator, so an id of one
    // letter is never read past its end.
    const char c1 = c0 ? up(id[1]) : '\0';
    const char c2 = c1 ? up(id[2]) : '\0';
    // A prefix match: "ps", "psx" and "PS1" all end up here.
    if (c0 == 'P' && c1 == 'S') return launcher_theme_psx(t);
    if (c0 == 'G') {
        // The third letter decides: "gba" and "gbc" have their own themes, and anything else after
        // GB, such as plain "gb", gets the Game Boy one.
        if (c1 == 'B') return c2 == 'A' ? launcher_theme_gba(t) : c2 == 'C' ? launcher_theme_gbc(t) : launcher_theme_gb(t);
        if (c1 == 'E') return launcher_theme_genesis(t);
        return launcher_theme_default(t);
    }
    // All three characters must match, but whatever follows them is ignored. An N id that fits
    // none of these leaves the block and reaches the default below.
    if (c0 == 'N') {
        if (c1 == 'D' && c2 == 'S') return launcher_theme_nds(t);
        if (c1 == '6' && c2 == '4') return launcher_theme_n64(t);
        if (c1 == 'E' && c2 == 'S') return launcher_theme_nes(t);
    }
    return launcher_theme_default(t);
}

// Call this after choosing a preset, because the preset functions assign the whole struct. Only
// tokens whose mask bit is set change: a mask of 0x81 replaces background and accent, while
// accent_dim and accent2 keep the colours of the preset.
void launcher_theme_apply_overrides(LauncherTheme* t, const ThemeOverrides& o) {
    // The bit test shifts a 32-bit value, so the token table cannot grow beyond 32 entries without
    // a wider mask.
    for (int i = 0; i < kThemeTokens; ++i)
        if (o.mask & (1u << i)) t->*k_tokens[i].slot = o.colors[i];
}
