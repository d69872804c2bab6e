#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;

namespace vermo::ui {

// Placing top-level windows by their outer bounds (frame included) from their first showing on,
// under a window manager that draws frames and without one. The window manager frames a window
// only once it is mapped; until then the frame is asked of it, without waiting for the answer, and
// meanwhile taken from the window's last showing or from a window of the same kind on screen.

// Makes the window's own native window, before its first showing, and no other: asking for its
// window id would make every other child of its parent native as well.
void MakeNative(QWidget* window);

// The frame around `window`: as on screen while it is shown; before that as the window manager
// has said it will draw it, or as it was at the last showing, or as around `like`. Asks the window
// manager when it has not said yet.
QMargins FrameMargins(QWidget* window, QWidget* like = nullptr);

// Where the window is, frame included: on screen while shown and placed there, otherwise where it
// was placed for its next showing.
QRect OuterBounds(QWidget* window);

// Puts the window's outer top-left corner at `topLeft`: at once when shown, otherwise when it is
// next shown; its frame is foreseen as FrameMargins does. When the window manager's answer comes
// with another frame, the window is placed again for it; should the window manager still put it
// elsewhere, the place is corrected once, as soon as the frame is seen.
void PlaceFrame(QWidget* window, QPoint topLeft, QWidget* like = nullptr);

// As PlaceFrame, with the outer bounds centred on `area`, the halves truncated toward zero and
// never clamped to the screen; centred again for the frame the window manager tells.
void PlaceCentred(QWidget* window, QRect area, QWidget* like = nullptr);

// Runs `then` once the frame the window manager will draw around the window is known: at once
// when it is, or when the system cannot tell before the window is shown; otherwise when the
// answer comes, or after half a second of silence. The GUI thread never waits for it, so a window
// shown from `then` is first seen at its place.
void WhenFramed(QWidget* window, std::function<void()> then);

} // namespace vermo::ui
