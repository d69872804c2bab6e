#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace vermo {

// Chooses how the windows reach the screen before it opens the display. Reports an error that
// escapes an event handler in a message box, and goes on with the run.
// Closes the main window for requests from outside the game as its close box does.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The window that requests from outside close.
    void setMainWindow(QWidget* window);

    // Closes the main window by the close box's path, so both data files are written, for a
    // request from outside: a signal, or the end of the desktop session. A request while one is
    // being carried out, or after the window has closed, changes nothing. Asked inside a dialog's
    // own loop, the run ends with status 0 as soon as the window has closed: the code that opened
    // the dialog would otherwise go on as if it had been answered, and might ask again.
    void closeOnRequest();

protected:
    bool event(QEvent* event) override;

private:
    QPointer<QWidget> mainWindow;
    bool closing = false;
};

// Shows an error's text with the game's caption; used for errors caught around the whole run too.
void ReportError(const QString& text);

} // namespace vermo
