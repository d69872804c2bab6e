#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace vermo::store {

// The data files keep the CR LF line ends they have always had on disk, while the game works
// with LF alone.

// Every LF becomes CR LF; every other byte, CR included, is kept.
QByteArray ToTextMode(const QByteArray& text);
// The same, appended to `out`, for a text that comes a piece at a time.
void AppendTextMode(QByteArrayView text, QByteArray& out);

// Every CR LF becomes LF; a lone CR, also a final one, is kept. A 0x1A byte is kept too: a
// scrambled byte may be 0x1A, and ending the text there would lose the rest of the file.
QByteArray FromTextMode(const QByteArray& bytes);
// The same in place; gives the new size. A piece that ends in CR is read as if the file ended
// there, so a caller that reads a piece at a time holds such a CR back for the next piece.
qsizetype FromTextModeInPlace(char* bytes, qsizetype size);

} // namespace vermo::store
