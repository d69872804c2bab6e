#include "app/Application.h"

#include "game/Game.h"
#include "ui/MessageBox.h"

#include <exception>

namespace vermo {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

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

void ReportError(const QString& text) {
    ui::ShowMessage(QApplication::activeWindow(), QString::fromStdString(AppTitle), text);
}

} // namespace vermo
