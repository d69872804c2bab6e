/*
 * Converts text between the LF line ends the game works with and the CR LF ends on disk.
 * ToTextMode and FromTextMode each build a new array and leave the work to AppendTextMode and
 * FromTextModeInPlace, which search for the next line end and copy the whole run before it in one
 * go. Writing adds one byte per LF, so the room is counted first. Reading can only shrink the
 * text, so it is done within the same buffer.
 */
#include "store/TextMode.h"

#include <cstring>

namespace vermo::store {

QByteArray ToTextMode(const QByteArray& text) {
    QByteArray bytes;
    bytes.reserve(text.size() + text.count('\n'));
    AppendTextMode(text, bytes);
    return bytes;
}

void AppendTextMode(QByteArrayView text, QByteArray& out) {
    // Sized once, then whole runs between line ends are copied at once.
    const qsizetype start = out.size();
    // The exact final size, since the loop writes through a raw pointer and checks no bounds:
    // "a\nb" has 3 bytes and one LF, so 4 are added.
    out.resize(start + text.size() + text.count('\n'));
    char* to = out.data() + start;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        const char* runEnd = lf ? lf : end;
        std::memcpy(to, at, size_t(runEnd - at));
        to += runEnd - at;
        if (!lf)
            break;
        *to++ = '\r';
        *to++ = '\n';
        at = lf + 1;
    }
}

QByteArray FromTextMode(const QByteArray& bytes) {
    QByteArray text = bytes;
    text.resize(FromTextModeInPlace(text.data(), text.size()));
    return text;
}

qsizetype FromTextModeInPlace(char* bytes, qsizetype size) {
    char* to = bytes;
    const char* at = bytes;
    const char* const end = bytes + size;
    while (at < end) {
        const auto* cr = static_cast<const char*>(std::memchr(at, '\r', size_t(end - at)));
        // The run takes its CR along, so a lone CR is copied like any other byte. For "a\r\nb" the
        // first run is "a\r" with keep 1, the second is "\nb" moved to offset 1, and the new size
        // is 3.
        const char* runEnd = cr ? cr + 1 : end;
        // The CR of a CR LF pair goes; the LF that follows stands for the pair.
        const qsizetype keep =
            (cr && cr + 1 < end && cr[1] == '\n') ? runEnd - at - 1 : runEnd - at;
        // Until the first pair is shortened both pointers are equal and nothing has to move. After
        // that the source and the target may overlap, which memcpy does not allow.
        if (to != at)
            std::memmove(to, at, size_t(keep));
        to += keep;
        at = runEnd;
    }
    return to - bytes;
}

} // namespace vermo::store
