#include "scores/Unit4.h"

namespace vermo {

TForm4::TForm4(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("High Scores"));
    setFixedSize(216, 282);
}

} // namespace vermo
