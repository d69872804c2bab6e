#pragma once

#include <QFont>
#include <Qt>

class QWidget;

namespace vermo::ui {

// The font every window of the game was laid out for, "MS Sans Serif" at 11 pixels: installed, or
// the copy Debian packages; on a scaled screen, where that bitmap font cannot grow, or where it is
// missing, Carlito at 11 pixels, whose every designed text fits its control too.
QFont ClassicFont();

// Gives `window` that font and returns it, for a window's constructor to call before it makes
// its children: a child measures itself in its parent's font as it is made, and one made in the
// system's font loads that font for its measure alone, as much work as the rest of the start.
QWidget* InClassicFont(QWidget* window);

// A secondary window: a title with the close box only, no minimise or maximise box, kept above
// the main window that owns it.
inline constexpr Qt::WindowFlags SecondaryWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint;

} // namespace vermo::ui
