#include "app/BoardView.h"

#include "ui/Bevel.h"
#include "ui/Colors.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace vermo {

namespace {

int clampPixel(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min() / 2,
                                        std::numeric_limits<int>::max() / 2));
}

// The cells whose squares can touch the pixels from `first` to `last` along one axis.
std::pair<int, int> cellSpan(const Geometry& g, std::int64_t first, std::int64_t last, int cells) {
    const std::int64_t origin = g.BorderWidth + g.SquaresDistance;
    const std::int64_t from = first <= origin ? 1 : (first - origin) / g.pitch() + 1;
    const std::int64_t to = last < origin ? 0 : (last - origin) / g.pitch() + 1;
    return {int(std::max<std::int64_t>(from, 1)), int(std::min<std::int64_t>(to, cells))};
}

} // namespace

BoardView::BoardView(const Game& state, QWidget* parent) : QWidget(parent), game(state) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    refreshColors();
}

QRect BoardView::cellRect(Cell cell) const {
    const Geometry g = game.geometry();
    return QRect(clampPixel(g.cellStart(cell.x)), clampPixel(g.cellStart(cell.y)), game.SquareSize,
                 game.SquareSize);
}

void BoardView::updateCell(Cell cell) {
    update(cellRect(cell));
}

void BoardView::refreshColors() {
    ground = ui::ToQColor(game.GroundColor, palette());
    lines = ui::ToQColor(game.LinesColor, palette());
    vermo = ui::ToQColor(game.VermoColor, palette());
    food = ui::ToQColor(game.FoodColor, palette());
    update();
}

void BoardView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
    QWidget::changeEvent(event);
}

void BoardView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Rect by rect: the bounding rectangle of a far-apart tail and head would span the board.
    for (const QRect& area : event->region())
        paintArea(painter, area);
}

void BoardView::paintArea(QPainter& painter, const QRect& area) {
    painter.setClipRect(area);
    painter.fillRect(area, ground);
    ui::DrawBevel(painter, rect(), ui::Bevel::Lowered, BevelWidth, palette());

    // Grid lines, each one pixel wide; a line stops short of its end point.
    const Geometry g = game.geometry();
    const std::int64_t top = g.lineAt(0);
    const std::int64_t right = g.lineAt(game.BoardWidth);
    const std::int64_t bottom = g.lineAt(game.BoardHeight);
    auto linesThrough = [&](std::int64_t from, std::int64_t to, int count) {
        const std::int64_t first = std::max<std::int64_t>(0, (from - top) / g.pitch());
        const std::int64_t last =
            std::min<std::int64_t>(count, to < top ? -1 : (to - top) / g.pitch());
        return std::pair{first, last};
    };
    const auto [kx0, kx1] = linesThrough(area.left(), area.right(), game.BoardWidth);
    for (std::int64_t k = kx0; k <= kx1; ++k)
        painter.fillRect(
            QRect(clampPixel(g.lineAt(k)), clampPixel(top), 1, clampPixel(bottom - top)), lines);
    const auto [ky0, ky1] = linesThrough(area.top(), area.bottom(), game.BoardHeight);
    for (std::int64_t k = ky0; k <= ky1; ++k)
        painter.fillRect(
            QRect(clampPixel(top), clampPixel(g.lineAt(k)), clampPixel(right - top), 1), lines);

    if (game.Board.empty() || game.Chain.empty())
        return;

    // The food lies under a square on the same cell.
    const QRect foodRect = cellRect({game.FoodX, game.FoodY});
    if (foodRect.intersects(area))
        ui::DrawRaisedSquare(painter, foodRect, food, palette());

    // Every occupied cell holds a square, but for the start cell, which stays unmarked while the
    // first square still stands on it as the tail.
    const auto [x0, x1] = cellSpan(g, area.left(), area.right(), game.BoardWidth);
    const auto [y0, y1] = cellSpan(g, area.top(), area.bottom(), game.BoardHeight);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (game.Board.at(x, y) != 0)
                ui::DrawRaisedSquare(painter, cellRect({x, y}), vermo, palette());
    const Cell tail = game.Chain.front();
    const QRect tailRect = cellRect(tail);
    if (game.Board.at(tail) == 0 && tailRect.intersects(area))
        ui::DrawRaisedSquare(painter, tailRect, vermo, palette());
}

} // namespace vermo
