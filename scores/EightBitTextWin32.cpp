/*
 * Converts through a table of 256 characters, built by asking Windows about each byte alone, so a
 * text costs one lookup per byte and keeps its length.
 */
#include "scores/EightBitText.h"
#include "scores/EightBitTextWin32.h"

#include <array>

#include <windows.h>

namespace vermo {

namespace {

using Table = std::array<char16_t, 256>;

Table TableOf(UINT codePage) {
    Table table{};
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide[2] = {};
        const int n = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2);
        // A failed conversion returns 0, so the byte's own value stands in.
        table[b] = n == 1 ? static_cast<char16_t>(wide[0]) : static_cast<char16_t>(b);
    }
    return table;
}

QString Convert(QByteArrayView bytes, const Table& table) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    // The cast keeps bytes from 128 up from becoming negative indexes.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(table[static_cast<unsigned char>(bytes[i])]);
    return text;
}

} // namespace

QString CodePageText(QByteArrayView bytes, unsigned codePage) {
    return Convert(bytes, TableOf(codePage));
}

QString EightBitText(QByteArrayView bytes) {
    // The code page is fixed for the life of a process.
    static const Table table = TableOf(::GetACP());
    return Convert(bytes, table);
}

} // namespace vermo
