#pragma once

#include <string_view>

namespace vermo {

// Reads typed text as a signed 32-bit integer: leading blanks, then an optional sign and decimal
// digits, or a hexadecimal number after "$" or "0x", which takes no sign. Anything else, an empty
// text, a character after the number or a value outside 32 bits gives -1, as does "-1" itself.
int TextToInt(std::string_view text);

} // namespace vermo
