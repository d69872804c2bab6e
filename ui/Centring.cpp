#include "ui/Centring.h"

#include <QWidget>

namespace vermo::ui {

void ShowCentred(QWidget* window, const QWidget* mainWindow) {
    // A window's frame is known only once it exists; before its first showing it would be
    // measured without it.
    window->winId();
    const QRect outer = mainWindow->frameGeometry();
    const QRect own = window->frameGeometry();
    // C++ division truncates toward zero, also for a window wider than the main one.
    window->move(outer.x() + (outer.width() - own.width()) / 2,
                 outer.y() + (outer.height() - own.height()) / 2);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vermo::ui
