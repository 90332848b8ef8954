// The BIOS status of hosts that need one, and whether it holds PLAY back.
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"

namespace {

// Checks the chosen BIOS file (step 5 of the status).
void check_chosen(LauncherModel* m) {
    BiosCheckResult r{};
    int ran;
    if (m->host.bios_check)
        ran = m->host.bios_check(m->host.bios_user_data, m->bios_path, m->rom_path, &r);
    else if (m->host.bios_check_simple)
        ran = m->host.bios_check_simple(m->bios_path, &r);
    else {
        FILE* f = lm_open_picked(m->bios_path);
        if (f) {
            std::fclose(f);
            m->bios_ok = 1;
        } else {
            lm_copy_text(m->bios_status, sizeof m->bios_status, "BIOS file not found.");
        }
        return;
    }
    if (!ran) {
        lm_copy_text(m->bios_status, sizeof m->bios_status, "BIOS verification failed.");
        return;
    }
    r.status_text[sizeof r.status_text - 1] = '\0';
    m->bios_builtin = r.builtin != 0;
    m->bios_ok = r.builtin || r.valid;
    m->bios_status_warn = r.is_warning != 0;
    m->bios_needs_generate = r.needs_generate != 0;
    lm_copy_text(m->bios_status, sizeof m->bios_status, r.status_text);
}

void refresh_bios_checks(LauncherModel* m) {
    m->bios_builtin = m->bios_error_shown = m->bios_ok = m->bios_status_warn = m->bios_needs_generate = 0;
    m->bios_status[0] = '\0';
    m->builtin_bios_offered = 1;
    if (!m->host.bios_required) {
        m->bios_ok = 1;
        return;
    }
    BiosCheckResult r{};
    int ran;
    if (m->host.bios_check)
        ran = m->host.bios_check(m->host.bios_user_data, "", m->rom_path, &r);
    else if (m->host.bios_check_simple)
        ran = m->host.bios_check_simple("", &r);
    else {
        if (m->bios_path[0]) return check_chosen(m);
        m->bios_ok = 1;
        lm_copy_text(m->bios_status, sizeof m->bios_status, "Using OpenBIOS.");
        return;
    }
    if (!ran) {
        if (m->bios_path[0]) return check_chosen(m);
        lm_copy_text(m->bios_status, sizeof m->bios_status, "BIOS verification failed.");
        return;
    }
    m->builtin_bios_offered = r.builtin || r.valid;
    if (m->bios_path[0]) return check_chosen(m);
    r.status_text[sizeof r.status_text - 1] = '\0';
    m->bios_ok = m->builtin_bios_offered;
    m->bios_builtin = r.builtin != 0;
    m->bios_status_warn = r.is_warning != 0;
    if (r.status_text[0])
        lm_copy_text(m->bios_status, sizeof m->bios_status, r.status_text);
    else if (m->builtin_bios_offered && !m->host.bios_optional)
        lm_copy_text(m->bios_status, sizeof m->bios_status, "Using OpenBIOS.");
}

}  // namespace

void launcher_model_refresh_bios_status(LauncherModel* m) {
    refresh_bios_checks(m);
    m->bios_result_flag = m->host.bios_result_flag && *m->host.bios_result_flag != 0;  // the check just ran
}

int launcher_model_bios_blocks_play(const LauncherModel* m) {
    if (!m || !m->host.bios_required || m->prep_busy || !m->rom_loaded || std::strcmp(m->size_text, "--") == 0) return 0;
    if (m->profile && m->profile->disc_based && (m->disc_verdict == 0 || m->disc_verdict == 3)) return 0;
    if (!m->bios_path[0]) return 0;
    if (m->bios_needs_generate) return 1;
    if (m->host.bios_optional) return 0;
    return m->bios_ok ? 0 : 1;
}
