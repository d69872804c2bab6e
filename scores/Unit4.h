#pragma once

#include <QWidget>

#include <memory>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTableView;

namespace vermo {

class ScoreFileLoader;
class ScoreTableModel;
namespace ui {
class Announcement;
}

// The High Scores window. Its grid holds the high-score table for the whole run; closing the
// window only hides it.
class TForm4 : public QWidget {
public:
    explicit TForm4(QWidget* mainWindow);
    ~TForm4() override;

    QLabel* Label1;
    // The grid, built when first asked for or shown: made with the window, its headers would
    // load two fonts of their own before the first frame, for a grid no one sees until then.
    QTableView* ValueListEditor1();
    QPushButton* Button1;
    // The table itself, shown by ValueListEditor1.
    ScoreTableModel* Scores;
    // Brings the score file's lines into Scores at start.
    std::unique_ptr<ScoreFileLoader> Loader;
    // Tells assistive technology the place a new score took.
    ui::Announcement* Announcer;

    void FormShow();
    void Button1Click();
    bool FormKeyDown(QKeyEvent* event);

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableView* grid = nullptr;
};

} // namespace vermo
