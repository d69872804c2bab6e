/*
 * Latin-1 gives each byte the character of the same value.
 */
#include "scores/EightBitText.h"

namespace vermo {

QString EightBitText(QByteArrayView bytes) {
    return QString::fromLatin1(bytes);
}

} // namespace vermo
