// The scrambler's round trip: in memory under any key, and through a real file under the key of
// any day a file system keeps, in several date formats.
#include "FuzzFolder.h"
#include "store/Scrambler.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace vermo::store;

namespace {

const QLocale& PickLocale(std::uint8_t which) {
    static const QLocale locales[] = {
        QLocale::c(),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::Japanese, QLocale::Japan),
        QLocale(QLocale::Arabic, QLocale::Egypt), // digits and marks beyond 7 bits
    };
    return locales[which % std::size(locales)];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9)
        return 0;
    const QLocale& locale = PickLocale(data[0]);
    std::int64_t raw;
    std::memcpy(&raw, data + 1, sizeof raw);
    const QByteArray text(reinterpret_cast<const char*>(data + 9), qsizetype(size - 9));

    // Any day that has a date gives a key, and any key is its own inverse.
    const QDate someDay = QDate::fromJulianDay(raw % 100000000);
    if (someDay.isValid()) {
        const QByteArray key = DateKey(someDay, locale);
        if (key.isEmpty() || ScrambleText(ScrambleText(text, key), key) != text ||
            ScrambleText(text, key).size() != text.size())
            std::abort();
    }

    // Through a file, at a moment from 1902 to 2400, the span every common file system keeps.
    const std::int64_t first = -2145916800, last = 13569465600;
    const std::int64_t seconds =
        first + std::int64_t(std::uint64_t(raw) % std::uint64_t(last - first));
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(seconds);
    const Calendar then{locale, [moment] { return moment; }};
    const QString path = Folder().filePath(QStringLiteral("vermo.set"));
    if (!ScrambleFile(path, text, then) || UnscrambleFile(path, then) != text)
        std::abort();

    // The start's read, a piece at a time on the next day, hands on the same text and leaves the
    // file as it was.
    const QDateTime nextDay = moment.addDays(1);
    const Calendar later{locale, [nextDay] { return nextDay; }};
    QByteArray taken;
    const Unscrambled result = UnscrambleFilePieces(
        path,
        [&taken](QByteArrayView piece) {
            taken += piece;
            return true;
        },
        later);
    if (result != Unscrambled::Read || taken != text || UnscrambleFile(path, then) != text)
        std::abort();
    return 0;
}
