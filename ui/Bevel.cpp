#include "ui/Bevel.h"

#include <QPainter>

namespace vermo::ui {

void DrawBevel(QPainter& painter, const QRect& rect, Bevel bevel, int width,
               const QPalette& palette) {
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor& topLeft = bevel == Bevel::Raised ? light : dark;
    const QColor& bottomRight = bevel == Bevel::Raised ? dark : light;
    QRect r = rect;
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
        r.adjust(1, 1, -1, -1);
    }
}

void DrawRaisedSquare(QPainter& painter, const QRect& rect, const QColor& fill,
                      const QPalette& palette) {
    // A square too small for bevel and fill is shown as its colour alone, so it stays visible.
    if (rect.width() < 3 || rect.height() < 3) {
        painter.fillRect(rect, fill);
        return;
    }
    painter.fillRect(rect.adjusted(1, 1, -1, -1), fill);
    DrawBevel(painter, rect, Bevel::Raised, 1, palette);
}

} // namespace vermo::ui
