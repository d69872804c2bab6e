#include "store/TextMode.h"

namespace vermo::store {

QByteArray ToTextMode(const QByteArray& text) {
    QByteArray bytes;
    bytes.reserve(text.size() + text.count('\n'));
    for (const char c : text) {
        if (c == '\n')
            bytes.append('\r');
        bytes.append(c);
    }
    return bytes;
}

QByteArray FromTextMode(const QByteArray& bytes) {
    QByteArray text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue; // the LF that follows stands for the pair
        text.append(bytes[i]);
    }
    return text;
}

} // namespace vermo::store
