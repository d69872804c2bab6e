// Writes the data files as the game writes them, scrambled, for the checks that start the real
// game on a board of their choosing.
//   data_writer FOLDER COLUMNS ROWS SPEED [SCORE]
// With SCORE the high-score table holds ten rows of that score, so that no game of the check
// enters it.
#include "scores/ScoreFile.h"
#include "store/SettingsFile.h"

#include <QByteArray>
#include <QDir>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fputs("usage: data_writer FOLDER COLUMNS ROWS SPEED [SCORE]\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    vermo::store::SettingsRecord r;
    r.BoardWidth = std::atoi(argv[2]);
    r.BoardHeight = std::atoi(argv[3]);
    r.Speed = std::atoi(argv[4]);
    if (!vermo::store::SaveSettingsFile(folder.filePath(QStringLiteral("vermo.set")), r))
        return 1;
    if (argc == 6) {
        QByteArray table;
        for (int row = 1; row <= 10; ++row)
            table += "Player" + QByteArray::number(row) + '=' + QByteArray(argv[5]) + "\n";
        if (!vermo::SaveScoreFile(folder.filePath(QStringLiteral("vermo.sco")), table))
            return 1;
    }
    return 0;
}
