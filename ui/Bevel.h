#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace vermo::ui {

enum class Bevel { Raised, Lowered };

// A frame of `width` lines along the inside of `rect`, each line `lineWidth` pixels thick: lit
// top-left and shaded bottom-right when raised, the other way round when lowered. Painting in
// device pixels with a fixed line thickness keeps every line equally thick at any scale factor.
void DrawBevel(QPainter& painter, const QRect& rect, Bevel bevel, int width,
               const QPalette& palette, int lineWidth = 1);

// A filled square with a raised bevel of one line, `lineWidth` pixels thick.
void DrawRaisedSquare(QPainter& painter, const QRect& rect, const QColor& fill,
                      const QPalette& palette, int lineWidth = 1);

} // namespace vermo::ui
