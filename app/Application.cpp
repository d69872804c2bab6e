#include "app/Application.h"

#include "game/Game.h"
#include "ui/MessageBox.h"
#include "ui/ScreenUpdates.h"

#include <QThread>
#include <cstdlib>
#include <exception>

namespace vermo {

namespace {

// The way to the screen is chosen before the display is opened.
int& beforeDisplay(int& argc) {
    ui::PrepareScreenUpdates();
    return argc;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(beforeDisplay(argc), argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ReportError(QString());
    }
    return false;
}

void Application::setMainWindow(QWidget* window) {
    mainWindow = window;
}

void Application::closeOnRequest() {
    if (closing || !mainWindow || !mainWindow->isVisible())
        return;
    closing = true;
    const bool inDialog = QThread::currentThread()->loopLevel() > 1;
    mainWindow->close();
    if (inDialog)
        std::_Exit(0);
}

bool Application::event(QEvent* event) {
    // The window system asks the whole application to quit when the desktop session ends (and
    // for an explicit quit): the main window then closes as for any request from outside, rather
    // than by Qt's own round of closing every window.
    if (event->type() == QEvent::Quit && event->spontaneous() && mainWindow &&
        mainWindow->isVisible()) {
        closeOnRequest();
        return true;
    }
    return QApplication::event(event);
}

void ReportError(const QString& text) {
    ui::ShowMessage(QApplication::activeWindow(), QString::fromStdString(AppTitle), text);
}

} // namespace vermo
