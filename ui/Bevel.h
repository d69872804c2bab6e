#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace vermo::ui {

enum class Bevel { Raised, Lowered };

// A frame `width` pixels wide along the inside of `rect`: lit top-left and shaded bottom-right
// when raised, the other way round when lowered.
void DrawBevel(QPainter& painter, const QRect& rect, Bevel bevel, int width,
               const QPalette& palette);

// A filled square with a raised one-pixel bevel.
void DrawRaisedSquare(QPainter& painter, const QRect& rect, const QColor& fill,
                      const QPalette& palette);

} // namespace vermo::ui
