// Disc verification through the host's callback, the profile's own check, or the accepted fallback.
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"

namespace {

template <size_t N>
void copy_cut(char (&dst)[N], const char* src, size_t keep) {
    size_t n = strnlen(src, keep);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace

void run_verify(LauncherModel* m) {
    m->disc_serial[0] = m->disc_region[0] = m->disc_hash[0] = m->disc_note_text[0] = m->required_serial[0] = '\0';
    m->disc_region_ok = m->disc_header_ok = m->disc_image_mismatch = 0;
    m->disc_mount_message[0] = '\0';
    m->disc_verdict = m->disc_track_count = m->disc_tracks_ok = m->disc_sbi_state = m->serial_match = 0;
    DiscVerifyResult r{};
    if ((m->host.verify_media && m->rom_loaded && m->host.verify_media(m->host.verify_user_data, m->rom_path, &r)) ||
        (m->profile && m->profile->verify_disc && m->profile->verify_disc(m->rom_path, &r))) {
        r.serial[sizeof r.serial - 1] = r.region[sizeof r.region - 1] = '\0';
        r.hash[sizeof r.hash - 1] = r.note[sizeof r.note - 1] = r.required_serial[sizeof r.required_serial - 1] = '\0';
        r.mount_message[sizeof r.mount_message - 1] = '\0';
        copy_cut(m->disc_serial, r.serial, 15);
        copy_cut(m->disc_region, r.region, 7);
        m->disc_region_ok = r.region_ok != 0;
        m->disc_verdict = r.verdict;
        m->disc_track_count = r.track_count;
        m->disc_tracks_ok = r.tracks_ok;
        copy_cut(m->disc_hash, r.hash, 64);
        copy_cut(m->disc_note_text, r.note, 159);
        m->disc_sbi_state = r.sbi_state;
        m->serial_match = r.serial_match;
        copy_cut(m->required_serial, r.required_serial, 95);
        m->disc_header_ok = r.header_ok != 0;
        m->disc_image_mismatch = r.image_mismatch != 0;
        copy_cut(m->disc_mount_message, r.mount_message, 159);
        if (r.stop) {
            m->stop_requested = 1;
            m->action = kActionClose;
        }
        return;
    }
    if (!m->rom_loaded) return;
    lm_copy_text(m->disc_serial, sizeof m->disc_serial, "GRID-00001");
    copy_cut(m->disc_region, m->host.region && m->host.region[0] ? m->host.region : "NTSC-U", 7);
    m->disc_region_ok = 1;
    m->disc_header_ok = 1;
    m->disc_verdict = 1;
}

const char* launcher_model_disc_note(const LauncherModel* m, char* out, size_t size, bool* serious) {
    *serious = false;
    out[0] = '\0';
    if (!m->rom_loaded) return out;
    const bool disc = m->disc_serial[0] != '\0', needed = m->required_serial[0] != '\0';
    if (m->serial_match == 2 && (disc || needed)) {
        *serious = true;
        if (disc && needed) std::snprintf(out, size, "This disc is %s. This build needs %s.", m->disc_serial, m->required_serial);
        else if (disc) std::snprintf(out, size, "This disc is %s. This build is made for another disc.", m->disc_serial);
        else std::snprintf(out, size, "No serial was found on this disc. This build needs %s.", m->required_serial);
        return out;
    }
    // The verifier's own note matters only where the track layout is checked (netplay) and failed.
    if (m->host.netplay_enabled && m->disc_note_text[0] && !m->disc_tracks_ok) lm_copy_text(out, size, m->disc_note_text);
    return out;
}
