#include "ui/WindowLook.h"

namespace vermo::ui {

QFont ClassicFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace vermo::ui
