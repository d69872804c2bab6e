#pragma once

#include "game/Game.h"

#include <QColor>
#include <QRegion>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vermo {

namespace ui {
class FramePaints;
}

// A point on the whole board, in board pixels; the board may be far larger than 32 bits of pixels
// allow.
struct BoardPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const BoardPoint&) const = default;
};

// The board panel: ground, lowered bevel, grid lines, food and the vermo's squares, all painted
// from the game's state. The widget is never larger than the screen allows: a larger board is
// shown through it as a view that follows the head, so no widget and no backing store grows with
// the board. Paints only what lies in the area asked for, so a tick costs a few cells whatever
// the size of the board. Paints in device pixels, so lines, squares and bevels keep one thickness
// and one size at any scale factor.
class BoardView : public QWidget {
public:
    BoardView(const Game& game, QWidget* parent);

    // The panel's lowered bevel; the border width setting moves the cells, not the bevel.
    static constexpr int BevelWidth = 3;
    // Side of the marker that shows the way to food out of sight.
    static constexpr int MarkerSize = 7;

    // The whole board's pixel size for the present board and look.
    BoardPoint boardSize() const;
    // Where the widget's top-left corner lies on the board.
    BoardPoint origin() const { return viewOrigin; }

    // Where the square on that cell lies in the widget, cut off just beyond the widget's edges;
    // empty when it is out of sight.
    QRect cellRect(Cell cell) const;
    void updateCell(Cell cell);
    // What a move, a jump or a new game changes is painted at the window's next frame rather than
    // at once; without frames it is painted at the next turn of the event loop.
    void paintOnFrames(ui::FramePaints* frames) { this->frames = frames; }
    // Takes the colours anew from the game's settings.
    void refreshColors();

    // After a move: shifts the view when the head comes near the edge it is heading for, so the
    // head never leaves it. The view jumps ahead by most of its size, by whole cells where it can,
    // and is painted anew: after a jump by whole cells, only the spots that show something else
    // now (a square, the food, its marker, the board's border) while they are few, else the whole
    // view.
    void followHead();
    // Puts the head in the middle of the view and repaints it all: for a new game.
    void showHead();
    // The same for a new game on an unchanged board, where the view that stays put repaints only
    // the cells the last game showed (`lastShown`) and the new head and food.
    void showHead(const std::vector<Cell>& lastShown);
    // Where the marker pointing to food out of sight lies; empty while the food is in view.
    QRect foodMarker() const;
    // Repaints the marker where it was and where it is now, after the food or the view moved.
    void refreshFoodMarker();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    using Layout = std::array<std::int64_t, 7>;
    Layout currentLayout() const;
    BoardPoint clamped(BoardPoint point) const;
    // Puts the head in the middle of the view; true when that moved the view or the board or
    // look changed since it was last placed.
    bool placeHead();
    void paintArea(QPainter& painter, const QRect& area);
    // What a jump from `from` changed in the view, the marker shown at `markerBefore` before;
    // nothing when the whole view must be painted.
    std::optional<QRegion> changedByJump(BoardPoint from, const QRect& markerBefore) const;
    // The view at `origin` where it shows the board's border, its outer lines or its bevel.
    QRegion outsideLines(BoardPoint origin) const;

    // Asks for `region` to be painted, at the next frame where there are frames.
    void changed(const QRect& rect);
    void changed(const QRegion& region);

    const Game& game;
    ui::FramePaints* frames = nullptr;
    // The device pixels a pixel of the last paint: asking the screen costs more than a move. A new
    // ratio repaints the whole view before any square of the old one could be missed.
    double paintedRatio = 1;
    QColor ground, lines, vermo, food;
    BoardPoint viewOrigin;
    // The board and look the origin was chosen for; any change puts the head back in the middle.
    Layout followed{};
    QRect shownMarker;
};

} // namespace vermo
