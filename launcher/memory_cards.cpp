// Memory cards: the launcher's own card images with the host's inspector, and host-owned cards
// with their provider (selection, creation, default cards) and whether one holds PLAY back.
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"

namespace {

constexpr uint16_t kPreviewMask[2] = {37, 9};  // blocks 1, 3, 6 and 1, 4

bool provider_applies(const LauncherModel* m) {
    const HostCardProvider* p = m->host.host_cards;
    return p && m->profile && m->profile->save_kind == 3 && p->info && p->select &&
           (p->slot_count == 1 || p->slot_count == 2);
}

}  // namespace

void lm_inspect_memcard(LauncherModel* m, int slot) {
    if (slot < 0 || slot > 1) return;
    m->memcard_inspected[slot] = m->memcard_valid[slot] = 0;
    if (!m->host.memcard_inspect || !m->card_path[slot][0]) return;
    MemcardInfo info{};
    if (!m->host.memcard_inspect(m->card_path[slot], &info)) return;
    uint16_t mask = 0;
    for (int b = 0; b < 15; ++b)
        if (info.blocks[b]) mask = uint16_t(mask | (1u << b));
    m->memcard_blocks[slot] = mask;
    m->memcard_inspected[slot] = 1;
    m->memcard_valid[slot] = info.valid != 0;
}

int launcher_model_memcard_blocks_used(const LauncherModel* m, int slot) {
    if (!m || slot < 0 || slot > 1) return 0;
    if (m->memcard_inspected[slot]) return m->memcard_blocks[slot];
    if (m->memcard_no_preview[slot] || m->host.memcard_inspect) return 0;
    if (m->profile && m->profile->card_preview && m->profile->card_preview(m->card_path[slot]))
        return m->memcard_blocks[slot];
    return kPreviewMask[slot];
}

int launcher_model_host_card_slot_count(const LauncherModel* m) {
    return m && provider_applies(m) ? int(m->host.host_cards->slot_count) : 0;
}

void lm_inspect_host_card(LauncherModel* m, int slot) {
    if (slot < 0 || slot > 1) return;
    m->host_card_info[slot] = HostCardInfo{};
    m->host_card_inspected[slot] = 0;
    const HostCardProvider* p = m->host.host_cards;
    if (!p || uint32_t(slot) >= p->slot_count) return;
    if (provider_applies(m) && !m->host.in_game && p->prepare_default && !m->card_path[slot][0]) {
        if (p->used_slots_only && m->host_card_uses[slot] < 1) return;
        m->host_card_message[slot][0] = '\0';
        char path[512] = {};
        int r = p->prepare_default(p->user_data, slot, path, sizeof path, m->host_card_message[slot],
                                   sizeof m->host_card_message[slot]);
        path[sizeof path - 1] = '\0';
        m->host_card_message[slot][sizeof m->host_card_message[slot] - 1] = '\0';
        if (r == 0 && path[0] && launcher_model_select_card_path(m, slot, path, 0)) return;
        lm_copy_text(m->host_card_info[slot].text, 160,
                     m->host_card_message[slot][0] ? m->host_card_message[slot]
                                                   : "The default memory card could not be prepared.");
        m->host_card_inspected[slot] = 1;
        return;
    }
    if (!p->inspect || !m->card_path[slot][0]) return;
    HostCardInfo info{};
    if (p->inspect(p->user_data, slot, m->card_path[slot], &info) != 0) return;
    info.valid = info.valid != 0;
    if (info.total_blocks < 0) info.total_blocks = 0;
    if (info.total_blocks == 0 || info.used_blocks < 0)
        info.used_blocks = 0;
    else if (info.used_blocks > info.total_blocks)
        info.used_blocks = info.total_blocks;
    info.text[sizeof info.text - 1] = '\0';
    m->host_card_info[slot] = info;
    m->host_card_inspected[slot] = 1;
}

int launcher_model_select_card_path(LauncherModel* m, int slot, const char* path, int mode) {
    if (!m || slot < 0 || slot > 1) return 0;
    char* msg = m->host_card_message[slot];
    const int msg_size = int(sizeof m->host_card_message[slot]);
    msg[0] = '\0';
    const HostCardProvider* p = m->host.host_cards;
    if (!provider_applies(m) || uint32_t(slot) >= p->slot_count) {
        lm_copy_text(msg, size_t(msg_size), "Host memory-card paths are unavailable.");
        return 0;
    }
    if (m->host.in_game) {
        lm_copy_text(msg, size_t(msg_size), "Close the game before changing memory cards.");
        return 0;
    }
    const char* chosen = path ? path : "";
    if (std::strlen(chosen) > 511) {
        lm_copy_text(msg, size_t(msg_size), "The memory-card path is too long.");
        return 0;
    }
    char resolved[512];
    bool rejected = false;
    if (mode == 2) {
        if (chosen[0] && p->resolve) {
            resolved[0] = '\0';
            if (p->resolve(p->user_data, slot, chosen, resolved, sizeof resolved, msg, msg_size) != 0 ||
                (resolved[sizeof resolved - 1] = '\0', !resolved[0]))
                rejected = true;
            else
                chosen = resolved;
        }
    } else if (mode & 1) {
        if (!p->create || !chosen[0]) {
            lm_copy_text(msg, size_t(msg_size), "Creating memory cards is unavailable.");
            return 0;
        }
        rejected = p->create(p->user_data, slot, chosen, msg, msg_size) != 0;
    }
    if (!rejected && p->select(p->user_data, slot, chosen, msg, msg_size) == 0) {
        lm_copy_text(m->card_path[slot], sizeof m->card_path[slot], chosen);
        msg[0] = '\0';
        lm_inspect_host_card(m, slot);
        return 1;
    }
    msg[msg_size - 1] = '\0';
    if (!msg[0]) lm_copy_text(msg, size_t(msg_size), "The host rejected this memory card.");
    return 0;
}

int launcher_model_host_card_blocking_slot(const LauncherModel* m) {
    if (!m || m->host.in_game || !provider_applies(m)) return -1;
    const HostCardProvider* p = m->host.host_cards;
    if (!(p->used_slots_only && m->host_card_uses[0] <= 0)) {
        if ((m->card_path[0][0] || p->prepare_default) && m->host_card_inspected[0] && !m->host_card_info[0].valid)
            return 0;
    }
    if (p->slot_count == 2 && (!p->used_slots_only || m->host_card_uses[1] > 0)) {
        if ((m->card_path[1][0] || p->prepare_default) && m->host_card_inspected[1] && !m->host_card_info[1].valid)
            return 1;
    }
    return -1;
}
