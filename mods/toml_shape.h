// A shape check of TOML text before toml++ parses it. toml++ 3.3 assumes (undefined behaviour in
// release builds, an assertion in debug ones) what its callers checked on the way in, and some of
// its paths do not check: a table header that does not start with a key, a byte above 0x7F outside
// a string or comment. This walks TOML's grammar of lines, keys, strings, arrays and inline tables
// and leaves scalars and the rules of meaning to the parser.
#pragma once
#include <string>
#include <string_view>

namespace VantorMod {

// "" when the text has TOML's shape, else what is wrong and on which line.
std::string toml_shape_refusal(std::string_view text);

}  // namespace VantorMod
