/*
 * Parses in one pass: blanks, then a sign or hexadecimal prefix that fixes the base, then digits
 * up to the end of the text.
 */
#include "game/IntegerText.h"

#include <cstdint>
#include <limits>

namespace vermo {

namespace {

int DigitValue(char c, int base) {
    int v = 99;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    // The starting 99 fails in either base; 'a' is 10, so it passes in base 16 but not in base 10.
    return v < base ? v : -1;
}

} // namespace

int TextToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // A sign goes with decimal digits only; a hexadecimal number has none.
    bool negative = false;
    int base = 10;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    } else if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // One past the largest magnitude: 2^31 is allowed only with a minus.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t magnitude = 0;
    const std::size_t firstDigit = i;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            return -1;
        magnitude = magnitude * base + digit;
        // Checked after every digit, so the next product is at most 2^31 * 16 + 15, far within 64
        // bits.
        if (magnitude > limit)
            return -1;
    }
    // Refuses a bare sign or prefix, and 2147483648 without a minus.
    if (i == firstDigit || (magnitude == limit && !negative))
        return -1;
    return int(negative ? -magnitude : magnitude);
}

} // namespace vermo
