#include "ui/Centring.h"

#include "ui/WindowFrame.h"

#include <QWidget>

namespace vermo::ui {

void ShowCentred(QWidget* window, QWidget* mainWindow) {
    const QRect outer = OuterBounds(mainWindow);
    // Made at its first showing; then its frame can be asked before it is seen.
    MakeNative(window);
    const QSize own = window->size().grownBy(FrameMargins(window, mainWindow));
    // C++ division truncates toward zero, also for a window wider than the main one.
    PlaceFrame(window,
               {outer.x() + (outer.width() - own.width()) / 2,
                outer.y() + (outer.height() - own.height()) / 2},
               mainWindow);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vermo::ui
