// The score file as the game meets it at start-up: any bytes on disk, decoded under the key of
// their last-write date, split into lines, the file left as it was by the start and the table
// kept byte for byte as it decoded when the close writes it back.
#include "FuzzFolder.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreTable.h"
#include "store/Scrambler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace vermo;

namespace {

store::Calendar On(int year, int month, int day) {
    const QDateTime moment(QDate(year, month, day), QTime(12, 0));
    return {QLocale(QLocale::English, QLocale::UnitedStates), [moment] { return moment; }};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = Folder().filePath(QStringLiteral("vermo.sco"));
    const auto written = On(2024, 3, 8), today = On(2024, 3, 9), tomorrow = On(2024, 3, 10);

    // The bytes as another run left them, on the day they were written.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() ||
        !file.setFileTime(written.now(), QFileDevice::FileModificationTime))
        std::abort();
    file.close();
    const std::optional<QByteArray> decoded = store::UnscrambleFile(path, today);
    if (!decoded || decoded->size() > bytes.size())
        std::abort();

    // The start takes every decoded byte, and lines none of which holds a line break or a NUL.
    const LoadedScores loaded = LoadScoreFile(path, today);
    const QList<QByteArray> lines = loaded.table.Lines();
    if (loaded.state != ScoreFileState::Loaded || loaded.table.Text() != *decoded)
        std::abort();
    qsizetype inLines = 0;
    for (const QByteArray& line : lines) {
        if (line.contains('\r') || line.contains('\n') || line.contains('\0'))
            std::abort();
        inLines += line.size();
    }
    if (inLines > decoded->size())
        std::abort();
    const QByteArray text = loaded.table.Text();
    // The start leaves the file as it was.
    QFile after(path);
    if (!after.open(QIODevice::ReadOnly) || after.readAll() != bytes)
        std::abort();
    after.close();

    // The close writes the table back as it decoded, and the next start reads the same lines.
    if (!SaveScoreFile(path, text, tomorrow) || store::UnscrambleFile(path, tomorrow) != decoded)
        std::abort();
    const LoadedScores again = LoadScoreFile(path, tomorrow);
    if (again.state != ScoreFileState::Loaded || again.table.Lines() != lines)
        std::abort();
    return 0;
}
