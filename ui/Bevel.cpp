/*
 * Draws three-dimensional edges as plain filled rectangles coloured from the palette's Light and
 * Dark roles; the square fills its inside, then has the bevel drawn around it.
 */
#include "ui/Bevel.h"

#include <QPainter>

namespace vermo::ui {

void DrawBevel(QPainter& painter, const QRect& rect, Bevel bevel, int width,
               const QPalette& palette, int lineWidth) {
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor& topLeft = bevel == Bevel::Raised ? light : dark;
    const QColor& bottomRight = bevel == Bevel::Raised ? dark : light;
    const int t = lineWidth;
    QRect r = rect;
    for (int i = 0; i < width && r.width() >= t && r.height() >= t; ++i) {
        // Bottom and right run the full length while top and left stop `t` short, so the top-right
        // and bottom-left corners take the bottom-right colour.
        painter.fillRect(QRect(r.left(), r.bottom() - t + 1, r.width(), t), bottomRight);
        painter.fillRect(QRect(r.right() - t + 1, r.top(), t, r.height()), bottomRight);
        painter.fillRect(QRect(r.left(), r.top(), r.width() - t, t), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), t, r.height() - t), topLeft);
        // With `t` 2, a 10-pixel side shrinks to 6, 2, then -2, which ends the loop whatever
        // `width` asks.
        r.adjust(t, t, -t, -t);
    }
}

void DrawRaisedSquare(QPainter& painter, const QRect& rect, const QColor& fill,
                      const QPalette& palette, int lineWidth) {
    // A square too small for bevel and fill is shown as its colour alone, so it stays visible.
    if (rect.width() < 2 * lineWidth + 1 || rect.height() < 2 * lineWidth + 1) {
        painter.fillRect(rect, fill);
        return;
    }
    painter.fillRect(rect.adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth), fill);
    DrawBevel(painter, rect, Bevel::Raised, 1, palette, lineWidth);
}

} // namespace vermo::ui
