/*
 * Reads the built image and its symbol file on first use and keeps both in function-local statics,
 * so later calls do no file work.
 */
#include "tests/cartridge/cartridge_image.h"

#include <map>
#include <sstream>

#include "tests/support/test_support.h"

std::string cartridge_image_path() { return test_binary_path("cartridge/gridholt.bin"); }

const std::string& cartridge_image() {
    static const std::string bytes = test_read_file(cartridge_image_path());
    return bytes;
}

uint32_t cartridge_symbol(const char* name) {
    static std::map<std::string, uint32_t> table;
    // A file that gives no rows leaves the table empty, and the next call reads it again.
    if (table.empty()) {
        std::istringstream in(test_read_file(test_binary_path("cartridge/annotations_from_disasm.csv")));
        std::string line;
        while (std::getline(in, line)) {
            const size_t comma = line.find(',');
            // The header must be skipped: stoul in base 16 would take the "add" of "address" as
            // $ADD.
            if (comma == std::string::npos || line.rfind("address,", 0) == 0) continue;
            table[line.substr(comma + 1)] = static_cast<uint32_t>(std::stoul(line.substr(0, comma), nullptr, 16));
        }
    }
    auto it = table.find(name);
    return it == table.end() ? 0 : it->second;
}
