// Lookup of translated routines by guest address: halving over the sorted rows of the table in
// use, which is checked once (order, unique addresses, the all-zero end row) before first use.
// The tail-call drain asks for the same few return addresses every frame, so the answers of the
// table in use are kept in a small memo that each install empties.
#include "machine/dispatch.h"

#include <cstdio>
#include <cstdlib>

namespace {

const DispatchRow* s_rows = nullptr;
uint32_t s_row_count = 0;                   // routine rows, end row excluded

constexpr uint32_t kMemoSlots = 32;         // a power of two; routine addresses are even

struct MemoSlot {
    uint32_t address;
    uint32_t filled;
    GuestRoutine routine;                   // the search's answer, null included
};

MemoSlot s_memo[kMemoSlots] = {};

GuestRoutine search(uint32_t address) {
    uint32_t lo = 0, hi = s_row_count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (s_rows[mid].address < address) lo = mid + 1;
        else hi = mid;
    }
    return lo < s_row_count && s_rows[lo].address == address ? s_rows[lo].routine : nullptr;
}

void use_built_in_table() {
    if (!dispatch_table_install(s_dispatch_table, s_dispatch_table_rows)) {
        std::fputs("[dispatch] the built-in dispatch table is malformed\n", stderr);
        std::exit(2);
    }
}

}  // namespace

int dispatch_table_install(const DispatchRow* rows, uint32_t total_rows) {
    if (!rows || total_rows == 0) {
        std::fputs("[dispatch] table has no rows\n", stderr);
        return 0;
    }
    const uint32_t n = total_rows - 1;
    const DispatchRow& end = rows[n];
    if (end.address != 0 || end.zero != 0 || end.routine != nullptr) {
        std::fputs("[dispatch] table does not end in an all-zero row\n", stderr);
        return 0;
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (!rows[i].routine || rows[i].zero != 0 || (i > 0 && rows[i - 1].address >= rows[i].address)) {
            std::fprintf(stderr, "[dispatch] table row %u ($%06X) is out of order or empty\n", i, rows[i].address);
            return 0;
        }
    }
    s_rows = rows;
    s_row_count = n;
    for (MemoSlot& m : s_memo) m = MemoSlot{};
    return 1;
}

uint32_t dispatch_table_count() {
    if (!s_rows) use_built_in_table();
    return s_row_count;
}

GuestRoutine dispatch_lookup(uint32_t address) {
    if (!s_rows) [[unlikely]] use_built_in_table();
    MemoSlot& m = s_memo[(address >> 1) & (kMemoSlots - 1)];
    if (m.filled && m.address == address) [[likely]] return m.routine;
    m = MemoSlot{address, 1, search(address)};
    return m.routine;
}

const DispatchRow* dispatch_row_at_or_below(uint32_t address) {
    if (!s_rows) use_built_in_table();
    uint32_t lo = 0, hi = s_row_count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (s_rows[mid].address <= address) lo = mid + 1;
        else hi = mid;
    }
    return lo > 0 ? &s_rows[lo - 1] : nullptr;
}
