#include "scores/FinishGame.h"

#include "game/Game.h"
#include "scores/ScoreFileLoader.h"
#include "scores/ScoreTableModel.h"
#include "scores/Unit4.h"
#include "ui/Announcement.h"
#include "ui/Centring.h"
#include "ui/MessageBox.h"
#include "ui/TextQuery.h"

#include <QPushButton>

#include <vector>

namespace vermo {

namespace {

constexpr int TableRows = 10;

} // namespace

const char* NamePrompt(int rank) {
    if (rank >= 7)
        return "You have a good score! Please, enter your name: ";
    if (rank >= 4)
        return "You have a very good score! Please, enter your name: ";
    if (rank >= 2)
        return "You have one of the best scores! Please, enter your name: ";
    return "You have the best score! Please, enter your name: ";
}

QString PlaceNote(int rank) {
    return QStringLiteral("Place %1 in the high scores").arg(rank);
}

bool IsPossibleName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(" "))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('=') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            c == QChar(0))
            return false;
    return true;
}

void FinishGame(const Game& game, TForm4& Form4, QWidget* Form1) {
    const QString caption = QString::fromStdString(AppTitle);
    const int Score = game.Score;
    ui::ShowMessage(Form1, caption,
                    QStringLiteral("Game Over!\n%1Score: %2")
                        .arg(game.DemoMode ? QString() : QStringLiteral("Your "))
                        .arg(Score));
    if (game.DemoMode)
        return;

    // A large score file may still be loading: the score is ranked against the file's rows.
    Form4.Loader->wait();
    ScoreTableModel& table = *Form4.Scores;
    // Only a score that beats a positive tenth row enters; a short table has no tenth row, which
    // reads as -1.
    const auto beats = [&](int row) {
        const int s = table.table().RowScore(row);
        return s < Score && s > 0;
    };
    if (!beats(TableRows))
        return;

    // Every row is looked at, none skipped: the new score bubbles up past each positive row it
    // beats, carrying the old tenth row along, and stays below an equal one. An exchange touches
    // only rows below the next one looked at, so the rows can be judged first and moved once the
    // name is given: a game ended from outside while the name is asked for (a logout) then
    // leaves the table as it was, not half reordered.
    int rank = TableRows;
    std::vector<int> passed;
    for (int e = TableRows - 1; e >= 1; --e) {
        if (beats(e)) {
            --rank;
            passed.push_back(e);
        }
    }

    const QString prompt = QString::fromLatin1(NamePrompt(rank));
    QString name;
    bool asked = false;
    bool accepted = true;
    do {
        if (!accepted)
            ui::ShowMessage(Form1, caption, QStringLiteral("Enter your name!"));
        else if (asked)
            ui::ShowMessage(Form1, caption, QStringLiteral("Impossible name!"));
        accepted = ui::InputQuery(Form1, QStringLiteral("Congratulations!!!"), prompt, name);
        asked = true;
    } while (!accepted || !IsPossibleName(name));

    for (const int e : passed)
        table.ExchangeLines(e, e - 1);
    table.SetRow(rank, name.toUtf8(), QByteArray::number(Score));

    ui::ShowCentred(&Form4, Form1);
    Form4.Button1->setFocus();
    Form4.Announcer->sayOnceActive(PlaceNote(rank));
}

} // namespace vermo
