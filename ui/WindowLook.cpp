#include "ui/WindowLook.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace vermo::ui {

namespace {

const QString designed = QStringLiteral("MS Sans Serif");
// Debian's fonts-wine keeps its faithful copy of the designed font here, out of the system's font
// list.
const QString packagedCopy = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
// A scalable font narrow enough for every designed text to fit its control at any scale, from
// Debian's fonts-crosextra-carlito.
const QString standIn = QStringLiteral("Carlito");

bool available(const QString& family, bool scaled) {
    return QFontDatabase::hasFamily(family) &&
           (!scaled || QFontDatabase::isSmoothlyScalable(family));
}

QString chooseFamily() {
    // The designed font is drawn in whole pixels at its one size; on a scaled screen its glyphs
    // would not grow with the rest of the window.
    const bool scaled = qGuiApp && qGuiApp->devicePixelRatio() != 1.0;
    if (available(designed, scaled))
        return designed;
    if (!scaled) {
        const int id = QFontDatabase::addApplicationFont(packagedCopy);
        if (QFontDatabase::applicationFontFamilies(id).contains(designed))
            return designed;
    }
    if (available(standIn, scaled))
        return standIn;
    return designed;
}

} // namespace

QFont ClassicFont() {
    static const QString family = chooseFamily();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace vermo::ui
