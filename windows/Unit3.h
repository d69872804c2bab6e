#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vermo {
namespace ui {
class Announcement;
} // namespace ui

// The Help window. It sees every key before its controls do, so Escape closes it wherever the
// focus is.
class TForm3 : public QWidget {
public:
    explicit TForm3(QWidget* mainWindow);

    QLabel* Label1;
    // The help text, built when first asked for or shown: a text box loads a font of its own,
    // work no one sees before the window opens.
    QPlainTextEdit* Memo1();
    QPushButton* Button1;
    // Reads the whole help text to assistive technology whenever the window opens.
    ui::Announcement* Announcer;

    // Replaces the first line of the help text.
    void setTitleLine(const QString& line);

    void Button1Click();
    // Escape closes the window; true when the key was used.
    bool FormKeyDown(QKeyEvent* event);

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* memo = nullptr;
    QString titleLine;
};

} // namespace vermo
