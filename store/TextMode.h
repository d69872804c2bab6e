#pragma once

#include <QByteArray>

namespace vermo::store {

// The data files keep the CR LF line ends they have always had on disk, while the game works
// with LF alone.

// Every LF becomes CR LF; every other byte, CR included, is kept.
QByteArray ToTextMode(const QByteArray& text);

// Every CR LF becomes LF; a lone CR, also a final one, is kept. A 0x1A byte is kept too: a
// scrambled byte may be 0x1A, and ending the text there would lose the rest of the file.
QByteArray FromTextMode(const QByteArray& bytes);

} // namespace vermo::store
