#include "store/Scrambler.h"

#include "store/TextMode.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

namespace vermo::store {

QByteArray ScrambleText(const QByteArray& text, const QByteArray& key) {
    if (key.isEmpty())
        return text;
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(~(key[i % key.size()] ^ text[i]));
    return out;
}

QByteArray DateKey(QDate date, const QLocale& locale) {
    QByteArray key = locale.toString(date, QLocale::ShortFormat).toUtf8();
    if (key.isEmpty())
        key = date.toString(Qt::ISODate).toUtf8();
    return key;
}

bool ScrambleFile(const QString& path, const QByteArray& plainText, const Calendar& cal) {
    // One moment gives both the key and the last-write time, so a write that spans midnight
    // still leaves a file whose date matches its key.
    const QDateTime moment = cal.now();
    if (!moment.isValid())
        return false;
    const QByteArray key = DateKey(moment.date(), cal.locale);
    if (key.isEmpty())
        return false;
    const QByteArray bytes = ToTextMode(ScrambleText(plainText, key));

    // The scrambled bytes go to a temporary file beside the old one, which is renamed over it
    // only when complete; an unfinished QSaveFile removes its temporary file when destroyed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() alone may report success for a file the disk cut short, so check each step.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    // Only after the last write, which would move the time again; the rename keeps it.
    if (!file.setFileTime(moment, QFileDevice::FileModificationTime))
        return false;
    return file.commit();
}

std::optional<QByteArray> UnscrambleFile(const QString& path, const Calendar& cal) {
    // The last-write time is read before the file is opened: it names the key.
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    const QDate day = info.lastModified().date();
    if (!day.isValid())
        return std::nullopt;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return ScrambleText(FromTextMode(bytes), DateKey(day, cal.locale));
}

} // namespace vermo::store
