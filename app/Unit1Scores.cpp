#include "app/Unit1.h"

#include "scores/ScoreFile.h"
#include "scores/ScoreTableModel.h"
#include "scores/Unit4.h"
#include "ui/Centring.h"

namespace vermo {

namespace {

const QString scoreFileName = QStringLiteral("vermo.sco");

} // namespace

void TForm1::HighScores1Click() {
    if (Form4)
        ui::ShowCentred(Form4, this);
}

void TForm1::LoadScoreTable() {
    if (!Form4)
        return;
    LoadedScores loaded = LoadScoreFile(scoreFileName);
    scoreFileAtStart = loaded.state;
    if (loaded.state == ScoreFileState::Loaded)
        Form4->Scores->setLines(std::move(loaded.lines));
}

void TForm1::SaveScoreTable() {
    if (!Form4)
        return;
    // A file that could not be read at the start still holds the player's scores, which this
    // run's table never saw; it is left for a later run to read.
    if (MaySaveScoreFile(scoreFileName, scoreFileAtStart))
        SaveScoreFile(scoreFileName, Form4->Scores->table().Text());
}

} // namespace vermo
