/*
 * Makes and recognises the names of replacement files; both functions must keep to the same
 * pattern, or leftovers would go unrecognised.
 */
#include "store/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vermo::store::fs {

namespace {

// A 64-bit number in base 36 takes at most 13 letters and digits.
constexpr qsizetype kMaxRandomLength = 13;

} // namespace

QString ReplacementName(const QString& path) {
    const QFileInfo info(path);
    // Staying in the data file's own folder lets a rename put the replacement in place.
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') +
                               QString::number(QRandomGenerator::global()->generate64(), 36));
}

bool IsReplacementName(const QString& entryName, const QString& dataFileName) {
    const QString prefix = QLatin1Char('.') + dataFileName + QLatin1Char('.');
    if (!entryName.startsWith(prefix))
        return false;
    const QStringView random = QStringView(entryName).mid(prefix.size());
    if (random.isEmpty() || random.size() > kMaxRandomLength)
        return false;
    // QString::number writes base 36 in lower case, so for "vermo.set" the name ".vermo.set.1z"
    // passes and ".vermo.set.1Z" does not.
    for (const QChar c : random)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

} // namespace vermo::store::fs
