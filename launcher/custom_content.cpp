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

const char* error_or(const CustomContentImporter* c, const char* fallback) {
    const char* e = c->last_error ? c->last_error(c->user_data) : nullptr;
    return e && *e ? e : fallback;
}

bool review_functions(const CustomContentImporter* c) {
    return c->review_count && c->review_get && c->review_submit && c->review_cancel;
}

void terminate(CustomContentReviewItem& it) {
    it.key[sizeof it.key - 1] = it.label[sizeof it.label - 1] = it.help[sizeof it.help - 1] = '\0';
    it.value_text[sizeof it.value_text - 1] = it.value[sizeof it.value - 1] = '\0';
    it.extra[0][sizeof it.extra[0] - 1] = it.extra[1][sizeof it.extra[1] - 1] = '\0';
}

// The review details of a state-4 import, all of them or none.
void load_review(LauncherModel* m, const CustomContentImporter* c) {
    const int count = c->review_count(c->user_data);
    if (count < 0 || count > kMaxReviewItems) {
        copy_str(m->import_message, sizeof m->import_message, "Too many import details to review. Cancel and try again.");
        return;
    }
    const size_t n = count ? size_t(count) : 1;
    auto* items = static_cast<CustomContentReviewItem*>(std::calloc(n, sizeof(CustomContentReviewItem)));
    auto* edits = static_cast<CustomContentReviewEdit*>(std::calloc(n, sizeof(CustomContentReviewEdit)));
    bool ok = items && edits;
    for (int i = 0; ok && i < count; ++i) {
        CustomContentReviewItem& it = items[i];
        ok = c->review_get(c->user_data, i, &it) != 0;
        if (!ok) break;
        terminate(it);
        ok = it.key[0] && it.kind >= 0 && it.kind <= 2 && !(it.kind == 1 && (it.kind_param < 1 || !c->review_choice));
        for (int k = 0; ok && k < i; ++k) ok = std::strcmp(items[k].key, it.key) != 0;
        if (!ok) break;
        copy_str(edits[i].key, sizeof edits[i].key, it.key);
        copy_str(edits[i].value_text, sizeof edits[i].value_text, it.value_text);
        copy_str(edits[i].value, sizeof edits[i].value, it.value);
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
    m->import_record = CustomContentStatus{};
    m->import_type_selected = -1;
}

}  // namespace

bool launcher_model_custom_content_available(const LauncherModel* m) {
    const CustomContentImporter* c = m ? m->custom_content : nullptr;
    return c && c->can_pick_file && c->can_pick_folder;
}

void launcher_model_custom_content_free_review(LauncherModel* m) {
    std::free(m->review_items);
    std::free(m->review_edits);
    m->review_items = nullptr;
    m->review_edits = nullptr;
    m->review_loaded = m->review_count = 0;
}

void launcher_model_custom_content_poll(LauncherModel* m) {
    const CustomContentImporter* c = m ? m->custom_content : nullptr;
    if (!c || !c->status) return;
    CustomContentStatus st{};
    st.percent = -1;
    if (!c->status(c->user_data, &st)) {
        copy_str(m->import_message, sizeof m->import_message, error_or(c, "Could not read import status."));
        return;
    }
    st.percent = st.percent < -1 ? -1 : st.percent > 100 ? 100 : st.percent;
    st.message[sizeof st.message - 1] = st.detail[sizeof st.detail - 1] = '\0';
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
    if (st.state == 2 && c->result_path) {
        char path[1024] = {};
        if (c->result_path(c->user_data, path, sizeof path) && path[0] && std::strlen(path) < sizeof path)
            launcher_model_set_rom(m, path);
    }
}

int launcher_model_custom_content_import(LauncherModel* m, const char* type_id, const char* path, const char* extra) {
    const CustomContentImporter* c = m ? m->custom_content : nullptr;
    if (!c) return 0;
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
                pathless = t.pathless != 0;
                break;
            }
        }
    }
    const bool has_path = path && *path;
    if (!c->start || !c->status || !type_id || !*type_id || !(has_path || pathless)) {
        copy_str(m->import_message, sizeof m->import_message, "Choose a supported file or folder to import.");
        return 0;
    }
    m->import_message[0] = '\0';
    launcher_model_custom_content_free_review(m);
    if (c->start(c->user_data, type_id, has_path ? path : "", m->rom_path, extra ? extra : "")) {
        m->import_status = 1;
        m->import_record = CustomContentStatus{};
        m->import_record.state = 1;
        m->import_record.percent = -1;
        copy_str(m->import_record.message, sizeof m->import_record.message, "Importing custom content...");
        return 1;
    }
    copy_str(m->import_message, sizeof m->import_message, error_or(c, "The importer could not start."));
    return 0;
}

void launcher_model_custom_content_review_cancel(LauncherModel* m) {
    const CustomContentImporter* c = m ? m->custom_content : nullptr;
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
    const CustomContentImporter* c = m ? m->custom_content : nullptr;
    if (!c || m->import_status != 4 || !m->review_loaded || !review_functions(c)) return;
    if (c->review_submit(c->user_data, m->review_edits, m->review_count)) {
        clear_after_review(m);
        copy_str(m->import_record.message, sizeof m->import_record.message, "Importing...");
        m->import_status = 1;
    } else {
        copy_str(m->import_message, sizeof m->import_message, error_or(c, "Check the details below and try again."));
    }
}
