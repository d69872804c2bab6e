#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace vermo::ui {

// Placing top-level windows by their outer bounds (frame included) from their first showing on,
// under a window manager that draws frames and without one. The window manager frames a window
// only once it is mapped; until then the frame is asked of it, or else taken from the window's
// last showing or from a window of the same kind already on screen.

// Makes the window's own native window, before its first showing, and no other: asking for its
// window id would make every other child of its parent native as well.
void MakeNative(QWidget* window);

// The frame around `window`: as on screen while it is shown; before that as the window manager
// will draw it, or as it was at the last showing, or as around `like`.
QMargins FrameMargins(QWidget* window, QWidget* like = nullptr);

// Where the window is, frame included: on screen while shown and placed there, otherwise where it
// was placed for its next showing.
QRect OuterBounds(QWidget* window);

// Puts the window's outer top-left corner at `topLeft`: at once when shown, otherwise when it is
// next shown; its frame is foreseen as FrameMargins does. Should the window manager still put it
// elsewhere, the place is corrected once, as soon as the frame is known.
void PlaceFrame(QWidget* window, QPoint topLeft, QWidget* like = nullptr);

} // namespace vermo::ui
