#include "scores/EightBitTextWin32.h"
#include "scores/ScoreTableModel.h"

#include "../game/RowName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <windows.h>

namespace vermo {
namespace {

struct CodePageCase {
    const char* name;
    unsigned codePage;
    QByteArray bytes;
    QString text;
    friend void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }
};

class CodePageTextTest : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTextTest, OneCharacterPerByte) {
    const QString shown = CodePageText(GetParam().bytes, GetParam().codePage);
    EXPECT_EQ(shown, GetParam().text);
    EXPECT_EQ(shown.size(), GetParam().bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageTextTest,
    ::testing::Values(
        CodePageCase{"Western bytes that Latin-1 reads otherwise", 1252, "\x80\x8A\x9F\xE9",
                     QString::fromUtf8("€ŠŸé")},
        CodePageCase{"a byte Western leaves unnamed keeps its value", 1252, "A\x81", QString::fromUtf16(u"A\u0081")},
        CodePageCase{"Cyrillic", 1251, "\xC4\xEC\xE8\xF2\xF0\xE8\xE9",
                     QString::fromUtf8("Дмитрий")},
        // A two-byte Japanese character is two bytes that each read alone: the lead byte as its
        // Latin-1 value, the second as the half-width katakana it is alone.
        CodePageCase{"a Japanese lead byte stands alone", 932, "A\x82\xB1", QString::fromUtf16(u"A\u0082\uFF71")},
        CodePageCase{"every byte below 0x80 is ASCII", 1252, "Bo=1\x1A", "Bo=1\x1A"}),
    testing::RowName<CodePageCase>);

// The grid shows an 8-bit name from an older Windows file in the system's code page, which is
// Western in this test's Wine (the C locale's English), and keeps its bytes.
TEST(EightBitText, GridShowsAnOldNameInTheAnsiCodePage) {
    ASSERT_EQ(::GetACP(), 1252u) << "the test expects Wine's English code page";
    ScoreTableModel model;
    model.setLines({"\x80uro\x9F=5"});
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QString::fromUtf8("€uroŸ"));
    EXPECT_EQ(model.table().Lines(), QList<QByteArray>{"\x80uro\x9F=5"});
}

} // namespace
} // namespace vermo
