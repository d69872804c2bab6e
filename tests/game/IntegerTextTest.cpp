/*
 * Checks TextToInt against a table of typed strings, one test per row. Leading blanks, a sign
 * before decimal digits and the hex prefixes $, 0x and 0X are read, while trailing text, even a
 * blank, spoils the whole input. Text that is no number or does not fit a signed 32-bit int gives
 * -1.
 */
#include "game/IntegerText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vermo {
namespace {

struct Case {
    const char* name;
    std::string text;
    int value;
    // Makes googletest show the row's name in its output.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class TextToIntTest : public testing::TestWithParam<Case> {};

TEST_P(TextToIntTest, ReadsTypedText) {
    EXPECT_EQ(TextToInt(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Row names become test names unchanged, so they must be unique and hold only letters, digits and
// underscores. The smallest int is written as a subtraction because 2147483648 does not fit an int
// before the minus applies.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToIntTest,
    testing::Values(
        Case{"plain", "1000", 1000}, Case{"leading_blanks", "  \t7", 7}, Case{"plus", "+12", 12},
        Case{"minus", "-3", -3}, Case{"zero", "0", 0}, Case{"dollar_hex", "$1F", 31},
        Case{"zero_x_hex", "0x10", 16}, Case{"capital_x", "0X1f", 31},
        // A sign goes with decimal digits only.
        Case{"plus_before_dollar_hex", "+$1F", -1}, Case{"minus_before_dollar_hex", "-$10", -1},
        Case{"minus_before_zero_x_hex", "-0x10", -1}, Case{"blanks_then_hex", " $1f", 31},
        Case{"largest_hex", "$7FFFFFFF", 2147483647}, Case{"largest", "2147483647", 2147483647},
        Case{"smallest", "-2147483648", -2147483647 - 1},
        Case{"one_past_largest", "2147483648", -1}, Case{"one_past_smallest", "-2147483649", -1},
        Case{"huge", "99999999999999999999999", -1}, Case{"hex_past_32_bits", "$80000000", -1},
        Case{"empty", "", -1}, Case{"blanks_only", "   ", -1}, Case{"sign_only", "-", -1},
        Case{"dollar_only", "$", -1}, Case{"zero_x_only", "0x", -1},
        Case{"trailing_letter", "12x", -1}, Case{"trailing_blank", "7 ", -1},
        Case{"word", "abc", -1}, Case{"hex_digit_in_decimal", "1F", -1},
        Case{"instruction_text", "Input new window height", -1}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vermo
