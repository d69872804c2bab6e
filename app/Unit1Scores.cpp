#include "app/Unit1.h"

#include "scores/ScoreFile.h"
#include "scores/ScoreFileLoader.h"
#include "scores/ScoreTableModel.h"
#include "scores/Unit4.h"
#include "ui/Centring.h"
#include "ui/MessageBox.h"

namespace vermo {

namespace {

const QString scoreFileName = QStringLiteral("vermo.sco");

} // namespace

QString LoadFailureText(bool scores, const QString& why) {
    return scores ? QStringLiteral("The high scores could not be loaded from vermo.sco: %1. The "
                                   "file is kept as it is; new high scores of this run will not "
                                   "be saved.")
                        .arg(why)
                  : QStringLiteral("The settings could not be loaded from vermo.set: %1. The file "
                                   "is kept as it is; the game starts with the default settings, "
                                   "and changes to them will not be saved.")
                        .arg(why);
}

void TForm1::HighScores1Click() {
    if (Form4)
        ui::ShowCentred(Form4, this);
}

void TForm1::LoadScoreTable() {
    if (!Form4)
        return;
    // A large file loads while the game runs; a failure is told whenever it comes.
    Form4->Loader->calendar = Calendar;
    Form4->Loader->Load(scoreFileName, [this](const QString& why) {
        ui::ShowMessage(this, QString::fromStdString(AppTitle), LoadFailureText(true, why));
    });
}

void TForm1::SaveScoreTable() {
    if (!Form4)
        return;
    // A load that has not finished is not taken, and its file still holds the player's scores,
    // which this run's table never saw: it is left for a later run to read, as is a file that
    // could not be read at all, and one that no score of this run changed.
    Form4->Loader->stop();
    if (MaySaveScoreFile(scoreFileName, Form4->Loader->state(), Form4->Scores->edited()))
        SaveScoreFile(scoreFileName, Form4->Scores->table().Text(), Calendar);
}

} // namespace vermo
