#include "ui/Centring.h"

#include "ui/WindowFrame.h"

#include <QPointer>
#include <QWidget>

namespace vermo::ui {

void ShowCentred(QWidget* window, QWidget* mainWindow) {
    // Made at its first showing; then its frame can be asked before it is seen.
    WhenFramed(window, [window = QPointer<QWidget>(window), mainWindow] {
        if (!window)
            return;
        PlaceCentred(window, OuterBounds(mainWindow), mainWindow);
        window->show();
        window->raise();
        window->activateWindow();
    });
}

} // namespace vermo::ui
