#pragma once

#include <QFont>
#include <Qt>

namespace vermo::ui {

// The font every window of the game was laid out for: "MS Sans Serif" at 11 pixels where it is
// installed, another sans-serif at that size where not.
QFont ClassicFont();

// A secondary window: a title with the close box only, no minimise or maximise box, kept above
// the main window that owns it.
inline constexpr Qt::WindowFlags SecondaryWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint;

} // namespace vermo::ui
