#include "windows/Unit2.h"

namespace vermo {

TForm2::TForm2(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Author"));
    setFixedSize(261, 83);
}

} // namespace vermo
