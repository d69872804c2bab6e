#pragma once

#include "game/Game.h"

#include <QColor>
#include <QWidget>

namespace vermo {

// The board panel: ground, lowered bevel, grid lines, food and the vermo's squares, all painted
// from the game's state. Paints only what lies in the area asked for, so a tick costs a few cells
// whatever the size of the board.
class BoardView : public QWidget {
public:
    BoardView(const Game& game, QWidget* parent);

    // The panel's lowered bevel; the border width setting moves the cells, not the bevel.
    static constexpr int BevelWidth = 3;

    // Where the square on that cell lies, for the present geometry.
    QRect cellRect(Cell cell) const;
    void updateCell(Cell cell);
    // Takes the colours anew from the game's settings.
    void refreshColors();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintArea(QPainter& painter, const QRect& area);

    const Game& game;
    QColor ground, lines, vermo, food;
};

} // namespace vermo
