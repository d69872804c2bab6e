#include "store/Scrambler.h"

#include "store/FileSystem.h"
#include "store/TextMode.h"

namespace vermo::store {

void IgnoreFileSizeSignal() {
    fs::IgnoreFileSizeSignal();
}

bool RegularFileAt(const QString& path) {
    return fs::LookAt(path).entry == fs::Entry::Regular;
}

bool NothingAt(const QString& path) {
    return fs::LookAt(path).entry == fs::Entry::Missing;
}

QByteArray ScrambleText(const QByteArray& text, const QByteArray& key) {
    if (key.isEmpty())
        return text;
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(~(key[i % key.size()] ^ text[i]));
    return out;
}

namespace {

QByteArray KeyOrIsoDate(QByteArray key, QDate date) {
    if (key.isEmpty())
        key = date.toString(Qt::ISODate).toUtf8();
    return key;
}

} // namespace

QByteArray DateKey(QDate date, const QLocale& locale) {
    return KeyOrIsoDate(locale.toString(date, QLocale::ShortFormat).toUtf8(), date);
}

QByteArray DateKey(QDate date, const Calendar& cal) {
    return cal.locale ? DateKey(date, *cal.locale) : KeyOrIsoDate(fs::UserShortDate(date), date);
}

bool ScrambleFile(const QString& path, const QByteArray& plainText, const Calendar& cal) {
    // A file size limit then makes the write fail instead of ending the game.
    fs::IgnoreFileSizeSignal();

    // One moment gives both the key and the last-write time, so a write that spans midnight
    // still leaves a file whose date matches its key.
    const QDateTime moment = cal.now();
    if (!moment.isValid())
        return false;
    const QByteArray bytes = ToTextMode(ScrambleText(plainText, DateKey(moment.date(), cal)));

    // Only a regular file of that name is ever replaced: a link, a device, a pipe or a directory
    // there stays as it is, and so does whatever it points to.
    const fs::Look before = fs::LookAt(path);
    if (before.entry != fs::Entry::Missing && before.entry != fs::Entry::Regular)
        return false;
    const auto file = fs::Replacement::Create(path);
    return file && file->Write(bytes.constData(), bytes.size()) &&
           file->Publish(moment, before.entry);
}

std::optional<QByteArray> UnscrambleFile(const QString& path, const Calendar& cal) {
    const auto file = fs::Reader::Open(path);
    if (!file)
        return std::nullopt;
    // The last-write time names the key; it is taken before anything touches the file.
    const QDate day = file->LastWriteDay();

    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const qint64 n = file->Read(buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return ScrambleText(FromTextMode(bytes), DateKey(day, cal));
}

} // namespace vermo::store
