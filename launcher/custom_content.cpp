// The host's custom-content importer: starting an import, following its status, and the review of
// the details it asks for before it goes on.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "launcher/model_ops.h"
#include "launcher/prep_worker.h"

namespace {

constexpr int kMaxReviewItems = 256;

const char* error_or(const VantorLauncherCCustomContentImporter* c, const char* fallback) {
    const char* e = c->last_error ? c->last_error(c->user_data) : nullptr;
    return e && *e ? e : fallback;
}

bool review_functions(const VantorLauncherCCustomContentImporter* c) {
    return c->review_count && c->review_get && c->review_submit && c->review_cancel;
}

void terminate(VantorLauncherCContentReviewItem& it) {
    it.id[sizeof it.id - 1] = it.label[sizeof it.label - 1] = it.hint[sizeof it.hint - 1] = '\0';
    it.default_text[sizeof it.default_text - 1] = it.default_path[sizeof it.default_path - 1] = '\0';
    it.patterns[sizeof it.patterns - 1] = it.filter_label[sizeof it.filter_label - 1] = '\0';
}

// The review details of a state-4 import, all of them or none.
void load_review(LauncherModel* m, const VantorLauncherCCustomContentImporter* c) {
    const int count = c->review_count(c->user_data);
    if (count < 0 || count > kMaxReviewItems) {
        copy_str(m->import_message, sizeof m->import_message, "Too many import details to review. Cancel and try again.");
        return;
    }
    const size_t n = count ? size_t(count) : 1;
    auto* items = static_cast<VantorLauncherCContentReviewItem*>(std::calloc(n, sizeof(VantorLauncherCContentReviewItem)));
    auto* edits = static_cast<VantorLauncherCContentReviewAnswer*>(std::calloc(n, sizeof(VantorLauncherCContentReviewAnswer)));
    bool ok = items && edits;
    for (int i = 0; ok && i < count; ++i) {
        VantorLauncherCContentReviewItem& it = items[i];
        ok = c->review_get(c->user_data, i, &it) != 0;
        if (!ok) break;
        terminate(it);
        ok = it.id[0] && it.kind >= 0 && it.kind <= 2 && !(it.kind == 1 && (it.choice_count < 1 || !c->review_choice_get));
        for (int k = 0; ok && k < i; ++k) ok = std::strcmp(items[k].id, it.id) != 0;
        if (!ok) break;
        copy_str(edits[i].id, sizeof edits[i].id, it.id);
        copy_str(edits[i].text, sizeof edits[i].text, it.default_text);
        copy_str(edits[i].path, sizeof edits[i].path, it.default_path);
    }
    if (!ok) {
        std::free(items);
        std::free(edits);
        copy_str(m->import_message, sizeof m->import_message,
                 "Some import details could not be loaded. Cancel and try again.");
        return;
    }
    m->review_items = items;
    m->review_edits = edits;
    m->review_loaded = 1;
    m->review_count = count;
}

void clear_after_review(LauncherModel* m) {
    launcher_model_custom_content_free_review(m);
    m->import_message[0] = '\0';
    m->import_record = VantorLauncherCContentImportStatus{};
    m->import_type_selected = -1;
}

}  // namespace

bool launcher_model_custom_content_available(const LauncherModel* m) {
    const VantorLauncherCCustomContentImporter* c = m ? m->host.custom_content : nullptr;
    return c && c->item_count && c->item_get;
}

void launcher_model_custom_content_free_review(LauncherModel* m) {
    std::free(m->review_items);
    std::free(m->review_edits);
    m->review_items = nullptr;
    m->review_edits = nullptr;
    m->review_loaded = m->review_count = 0;
}

void launcher_model_custom_content_poll(LauncherModel* m) {
    const VantorLauncherCCustomContentImporter* c = m ? m->host.custom_content : nullptr;
    if (!c || !c->import_status) return;
    VantorLauncherCContentImportStatus st{};
    st.percent = -1;
    if (!c->import_status(c->user_data, &st)) {
        copy_str(m->import_message, sizeof m->import_message, error_or(c, "Could not read import status."));
        return;
    }
    st.percent = st.percent < -1 ? -1 : st.percent > 100 ? 100 : st.percent;
    st.title[sizeof st.title - 1] = st.detail[sizeof st.detail - 1] = '\0';
    if (st.state < 0 || st.state > 4) {
        copy_str(m->import_message, sizeof m->import_message, error_or(c, "The importer returned an unknown status."));
        return;
    }
    const bool changed = st.state != m->import_status;
    m->import_record = st;
    m->import_status = st.state;
    if (!changed) return;
    launcher_model_custom_content_free_review(m);
    if (st.state == 4 && review_functions(c)) load_review(m, c);
    if (st.state == 2 && c->result_image) {
        char path[1024] = {};
        // A path that fills the buffer has no room for its end: refused, never read past.
        if (c->result_image(c->user_data, path, sizeof path) && path[0] && strnlen(path, sizeof path) < sizeof path) {
            // The importer's image is a new one even at the old path; the user's own choice keeps its mark.
            const uint8_t kept = m->same_image_kept;
            m->same_image_kept = 0;
            launcher_model_set_rom(m, path);
            m->same_image_kept = kept;
        }
    }
}

int launcher_model_custom_content_import(LauncherModel* m, const char* type_id, const char* path, const char* extra) {
    if (!launcher_model_custom_content_available(m)) return 0;
    const VantorLauncherCCustomContentImporter* c = m->host.custom_content;
    launcher_model_custom_content_poll(m);
    if (m->import_status == 1) {
        copy_str(m->import_message, sizeof m->import_message, "Wait for the current import to finish.");
        return 0;
    }
    if (m->import_status == 4) {
        copy_str(m->import_message, sizeof m->import_message, "Complete or cancel the content review first.");
        return 0;
    }
    bool pathless = false;
    if (type_id && c->type_count && c->type_get) {
        const int n = c->type_count(c->user_data);
        for (int i = 0; i < n; ++i) {
            VantorLauncherCCustomContentType t{};
            if (!c->type_get(c->user_data, i, &t)) continue;
            t.id[sizeof t.id - 1] = '\0';
            if (std::strcmp(t.id, type_id) == 0) {
                pathless = t.without_file != 0;
                break;
            }
        }
    }
    const bool has_path = path && *path;
    if (!c->import_start || !c->import_status || !type_id || !*type_id || !(has_path || pathless)) {
        copy_str(m->import_message, sizeof m->import_message, "Choose a supported file or folder to import.");
        return 0;
    }
    m->import_message[0] = '\0';
    launcher_model_custom_content_free_review(m);
    if (c->import_start(c->user_data, type_id, has_path ? path : "", m->rom_path, extra ? extra : "")) {
        m->import_status = 1;
        m->import_record = VantorLauncherCContentImportStatus{};
        m->import_record.state = 1;
        m->import_record.percent = -1;
        copy_str(m->import_record.title, sizeof m->import_record.title, "Importing custom content...");
        return 1;
    }
    copy_str(m->import_message, sizeof m->import_message, error_or(c, "The importer could not start."));
    return 0;
}

void launcher_model_custom_content_review_cancel(LauncherModel* m) {
    const VantorLauncherCCustomContentImporter* c = m ? m->host.custom_content : nullptr;
    if (!c || m->import_status != 4 || !review_functions(c)) return;
    if (c->review_cancel(c->user_data)) {
        clear_after_review(m);
        m->import_status = 0;
    } else {
        copy_str(m->import_message, sizeof m->import_message,
                 error_or(c, "This import could not be cancelled. Please try again."));
    }
}

void launcher_model_custom_content_review_submit(LauncherModel* m) {
    const VantorLauncherCCustomContentImporter* c = m ? m->host.custom_content : nullptr;
    if (!c || m->import_status != 4 || !m->review_loaded || !review_functions(c)) return;
    if (c->review_submit(c->user_data, m->review_edits, m->review_count)) {
        clear_after_review(m);
        copy_str(m->import_record.title, sizeof m->import_record.title, "Importing...");
        m->import_status = 1;
    } else {
        copy_str(m->import_message, sizeof m->import_message, error_or(c, "Check the details below and try again."));
    }
}
