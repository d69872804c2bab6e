/*
 * Checks the conversion between text in memory and its bytes in a file, where each LF is stored as
 * CR LF. A table of pairs is tried in both directions, so each row fixes the written bytes and the
 * text read back. A separate round trip then covers all byte values without stating the bytes in
 * between.
 */
#include "store/TextMode.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <ostream>

namespace vermo::store {
namespace {

struct TextModeCase {
    const char* name;
    QByteArray text;  // as the game holds it
    QByteArray bytes; // as the file holds it
    friend void PrintTo(const TextModeCase& c, std::ostream* os) { *os << c.name; }
};

class TextModeRules : public ::testing::TestWithParam<TextModeCase> {};

TEST_P(TextModeRules, WritesAndReadsTheFileBytes) {
    const TextModeCase& c = GetParam();
    EXPECT_EQ(ToTextMode(c.text), c.bytes);
    EXPECT_EQ(FromTextMode(c.bytes), c.text);
}

// In "CrBeforeLfKept" the text's own CR stays and the LF gains another, giving CR CR LF; reading
// must drop just one of them. The explicit lengths keep a leading NUL from ending the text, and
// the split literals keep the "b" from being read as a further hex digit of \x1A.
INSTANTIATE_TEST_SUITE_P(Store, TextModeRules,
                         ::testing::Values(TextModeCase{"Empty", "", ""},
                                           TextModeCase{"LfStoredAsCrLf", "a\nb\n", "a\r\nb\r\n"},
                                           TextModeCase{"LoneCrKept", "a\rb", "a\rb"},
                                           TextModeCase{"FinalCrKept", "ab\r", "ab\r"},
                                           TextModeCase{"CrBeforeLfKept", "a\r\n", "a\r\r\n"},
                                           TextModeCase{"BlankLines", "\n\n", "\r\n\r\n"},
                                           TextModeCase{"CtrlZDoesNotEndText",
                                                        QByteArray("a\x1A"
                                                                   "b\nc",
                                                                   5),
                                                        QByteArray("a\x1A"
                                                                   "b\r\nc",
                                                                   6)},
                                           TextModeCase{"NulAndHighBytesKept",
                                                        QByteArray("\0\xFF\x80", 3),
                                                        QByteArray("\0\xFF\x80", 3)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextMode, EveryTextComesBackAfterWriteAndRead) {
    // Every byte value next to every other, CR and LF included, in both orders.
    QByteArray text;
    // This gives 768 pairs; the value 13 followed by LF, for one, puts a CR LF into the text
    // itself.
    for (int a = 0; a < 256; ++a)
        for (const char b : {'\r', '\n', 'x'}) {
            text.append(static_cast<char>(a));
            text.append(b);
        }
    // A CR at the very end has no next byte to show whether it belongs to a line end, and must be
    // kept.
    text.append('\r');
    EXPECT_EQ(FromTextMode(ToTextMode(text)), text);
}

} // namespace
} // namespace vermo::store
