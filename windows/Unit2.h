#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace vermo {
namespace ui {
class Announcement;
} // namespace ui

// The About window. Its OK button is the only control that takes the focus, so it sees every key.
class TForm2 : public QWidget {
public:
    explicit TForm2(QWidget* mainWindow);

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Button1;
    // Reads both lines to assistive technology whenever the window opens.
    ui::Announcement* Announcer;

    void Button1Click();
    // Escape closes the window; true when the key was used.
    bool Button1KeyDown(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace vermo
