// Dispatch table of the translated routines, sorted by guest address and ended by an all-zero row.
// This build carries no routines yet: only the end row.
#include <iterator>

#include "machine/dispatch.h"

extern const DispatchRow s_dispatch_table[] = {
    {0, 0, nullptr},
};
extern const uint32_t s_dispatch_table_rows = static_cast<uint32_t>(std::size(s_dispatch_table));
