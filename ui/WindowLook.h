#pragma once

#include <QFont>
#include <Qt>

namespace vermo::ui {

// The font every window of the game was laid out for, "MS Sans Serif" at 11 pixels: installed, or
// the copy Debian packages; on a scaled screen, where that bitmap font cannot grow, or where it is
// missing, Carlito at 11 pixels, whose every designed text fits its control too.
QFont ClassicFont();

// A secondary window: a title with the close box only, no minimise or maximise box, kept above
// the main window that owns it.
inline constexpr Qt::WindowFlags SecondaryWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint;

} // namespace vermo::ui
