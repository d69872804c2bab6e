#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTableView;

namespace vermo {

class ScoreTableModel;

// The High Scores window. Its grid holds the high-score table for the whole run; closing the
// window only hides it.
class TForm4 : public QWidget {
public:
    explicit TForm4(QWidget* mainWindow);

    QLabel* Label1;
    QTableView* ValueListEditor1;
    QPushButton* Button1;
    // The table itself, shown by ValueListEditor1.
    ScoreTableModel* Scores;

    void FormShow();
    void Button1Click();
    bool FormKeyDown(QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace vermo
