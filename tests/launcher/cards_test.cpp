// Memory cards: preview masks, the inspector's blocks, host cards and their selection rules.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/launcher/image_fixture.h"

namespace {

// Checks the launcher model's card bookkeeping by plugging in fake host callbacks and reading back
// masks, messages and return values. The inspector path fills a block array that the model folds
// into a bit mask, while host cards go through a provider whose select callback accepts or refuses
// a path and whose inspect callback reports sizes. Those sizes come from the g_ globals, which
// keep their values from one test to the next, so a test sets the ones it depends on before it
// selects a card.
int inspect_blocks_2_and_15(const char*, MemcardInfo* out) {
    out->valid = 1;
    out->blocks[1] = 1;
    out->blocks[14] = 1;
    return 1;
}

int g_total = 15, g_used = 20, g_valid = 1;
// 0 is returned whatever valid says, so an invalid card reaches the model through the struct and
// not through the return value.
int host_inspect(void*, int, const char*, HostCardInfo* out) {
    out->valid = g_valid;
    out->total_blocks = g_total;
    out->used_blocks = g_used;
    return 0;
}
// 0 accepts the path and 1 refuses it with a message, the reverse of
// launcher_model_select_card_path, which returns 1 on success.
int host_select(void*, int, const char* path, char* message, int size) {
    if (std::strstr(path, "bad")) {
        std::snprintf(message, size_t(size), "Not a memory card.");
        return 1;
    }
    return 0;
}
// One slot description per slot, as the card screens and the PLAY tooltip read them.
const HostCardSlotDesc kInfo[2] = {{"Card A", nullptr, nullptr, 0, nullptr},
                                   {"Card B", nullptr, nullptr, 0, nullptr}};

LauncherHostDesc card_host(const HostCardProvider* p) {
    LauncherHostDesc d = genesis_desc();
    d.console_name = "DREAMCAST BIOS";  // host cards (save kind 3)
    // Just the pointer is stored, so the provider has to outlive the description; the tests
    // declare it before the model.
    d.host_cards = p;
    return d;
}

TEST(LauncherCards, PreviewAndInspectorMasks) {
    auto m = make_model(genesis_desc());
    // 37 is 0x25, so bits 0, 2 and 5 are set; 9 has bits 0 and 3.
    EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 37);
    EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 1), 9);
    EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 2), 0);
    m->host.memcard_inspect = inspect_blocks_2_and_15;
    EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 0) << "an inspector means no preview";
    std::strcpy(m->card_path[0], "/cards/a.mcr");
    lm_inspect_memcard(m.get(), 0);
    // Array index 1 becomes bit 1 and index 14 becomes bit 14: 0x0002 + 0x4000.
    EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 0x4002);
    EXPECT_EQ(m->memcard_valid[0], 1);
}

TEST(LauncherCards, HostCardNormalisedAndSelected) {
    const HostCardProvider two = {kInfo, 2, nullptr, host_select, nullptr, 0, host_inspect, nullptr, nullptr, 0};
    auto m = make_model(card_host(&two));
    EXPECT_EQ(launcher_model_host_card_slot_count(m.get()), 2);
    // The used count is held between 0 and a total that is itself at least 0: 20 of 15 shows 15,
    // and 2 of -4 shows 0.
    struct Case {
        int total, used, shown;
    } cases[] = {{15, 20, 15}, {0, 5, 0}, {15, -3, 0}, {-4, 2, 0}, {15, 7, 7}};
    for (const Case& c : cases) {
        g_total = c.total;
        g_used = c.used;
        ASSERT_EQ(launcher_model_select_card_path(m.get(), 0, "/cards/one.vmu", 0), 1);
        EXPECT_EQ(m->host_card_info[0].used_blocks, c.shown) << c.total << " " << c.used;
        EXPECT_GE(m->host_card_info[0].total_blocks, 0);
    }
    std::string too_long(512, 'c');
    EXPECT_EQ(launcher_model_select_card_path(m.get(), 0, too_long.c_str(), 0), 0);
    EXPECT_STREQ(m->host_card_message[0], "The memory-card path is too long.");
    EXPECT_STREQ(m->card_path[0], "/cards/one.vmu") << "the old card stays";
    EXPECT_EQ(launcher_model_select_card_path(m.get(), 0, "/cards/bad.vmu", 0), 0);
    EXPECT_STREQ(m->host_card_message[0], "Not a memory card.");
    // host_select would accept this path, so the refusal comes from the model, before the host has
    // a say.
    EXPECT_EQ(launcher_model_select_card_path(m.get(), 0, "/cards/new.vmu", 1), 0);
    EXPECT_STREQ(m->host_card_message[0], "Creating memory cards is unavailable.");
    m->host.in_game = 1;
    EXPECT_EQ(launcher_model_select_card_path(m.get(), 1, "/cards/two.vmu", 0), 0);
    EXPECT_STREQ(m->host_card_message[1], "Close the game before changing memory cards.");
}

TEST(LauncherCards, BlockingSlots) {
    g_total = 15;
    g_used = 1;
    g_valid = 0;
    const HostCardProvider one = {kInfo, 1, nullptr, host_select, nullptr, 0, host_inspect, nullptr, nullptr, 0};
    auto m = make_model(card_host(&one));
    std::strcpy(m->card_path[1], "/cards/two.vmu");
    m->host_card_inspected[1] = 1;
    EXPECT_EQ(launcher_model_host_card_blocking_slot(m.get()), -1) << "with one host slot, slot 1 never blocks";
    // Selecting succeeds although the card is invalid: the host accepted the path, and validity
    // counts later, when blocking is asked about.
    ASSERT_EQ(launcher_model_select_card_path(m.get(), 0, "/cards/one.vmu", 0), 1);
    EXPECT_EQ(launcher_model_host_card_blocking_slot(m.get()), 0) << "an invalid card";
    g_valid = 1;
    // A changed g_valid reaches the model through a new inspection.
    lm_inspect_host_card(m.get(), 0);
    EXPECT_EQ(launcher_model_host_card_blocking_slot(m.get()), -1);
    // Without save kind 3 the provider does not apply.
    LauncherHostDesc d = genesis_desc();
    d.host_cards = &one;
    EXPECT_EQ(launcher_model_host_card_slot_count(make_model(d).get()), 0);
}

}  // namespace
