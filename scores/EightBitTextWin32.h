#pragma once

#include <QByteArrayView>
#include <QString>

namespace vermo {

// The bytes as Windows code page `codePage` reads each one alone. A byte that is no character
// by itself there (the first byte of a two-byte character of an East Asian code page) shows as
// the Latin-1 character of that value, so the text still has one character per byte.
QString CodePageText(QByteArrayView bytes, unsigned codePage);

} // namespace vermo
