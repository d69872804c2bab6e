#include "app/BoardView.h"

#include "ui/Bevel.h"
#include "ui/Colors.h"
#include "ui/FramePaints.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace vermo {

namespace {

// Beyond this many pixels from the view everything is out of sight; clamping there keeps the
// scaling to device pixels exact in a double.
constexpr std::int64_t FarAway = std::int64_t{1} << 40;

int clampPixel(std::int64_t v, std::int64_t low, std::int64_t high) {
    return int(std::clamp(v, low, high));
}

// The cells whose squares can touch the board pixels from `first` to `last` along one axis.
std::pair<int, int> cellSpan(const Geometry& g, std::int64_t first, std::int64_t last, int cells) {
    const std::int64_t origin = g.BorderWidth + g.SquaresDistance;
    const std::int64_t from = first <= origin ? 1 : (first - origin) / g.pitch() + 1;
    const std::int64_t to = last < origin ? 0 : (last - origin) / g.pitch() + 1;
    return {int(std::clamp<std::int64_t>(from, 1, std::int64_t{cells} + 1)),
            int(std::min<std::int64_t>(to, cells))};
}

// A rectangle of cells, from column cx0 to cx1 and row cy0 to cy1.
struct Span {
    int cx0 = 1, cx1 = 0, cy0 = 1, cy1 = 0;
    bool holds(Cell c) const { return c.x >= cx0 && c.x <= cx1 && c.y >= cy0 && c.y <= cy1; }
    std::int64_t cells() const {
        return std::int64_t{std::max(0, cx1 - cx0 + 1)} * std::max(0, cy1 - cy0 + 1);
    }
};

// The cells whose squares can touch the board pixels from (x0, y0) to (x1, y1).
Span cellsTouching(const Geometry& g, const Game& game, std::int64_t x0, std::int64_t x1,
                   std::int64_t y0, std::int64_t y1) {
    const auto [cx0, cx1] = cellSpan(g, x0, x1, game.BoardWidth);
    const auto [cy0, cy1] = cellSpan(g, y0, y1, game.BoardHeight);
    return {cx0, cx1, cy0, cy1};
}

// The view's new origin along one axis, so that the head's square, from `start` for `size`
// pixels, stays clear of the view's edges. The head can only come within the margin of the edge it
// is heading for: the view then jumps ahead to leave it the margin from the edge behind it, so the
// rest of the view is the way ahead. A jump repaints what it moved, at worst the whole view, and
// puts that on the screen, so the view jumps as far as the margin allows, and seldom.
std::int64_t followAxis(std::int64_t origin, std::int64_t view, std::int64_t start,
                        std::int64_t size, std::int64_t pitch) {
    if (size >= view)
        return start + size / 2 - view / 2;
    const std::int64_t margin = std::min(view / 8, (view - size) / 2);
    std::int64_t target = origin;
    if (start - margin < origin)
        target = start + size + margin - view;
    else if (start + size + margin > origin + view)
        target = start - margin;
    else
        return origin;
    // A jump by whole cells leaves the ground and the lines where they were on the screen, so that
    // only the squares need painting anew. It falls short by less than a cell, which will do while
    // the head stays clear of the margin ahead.
    const std::int64_t whole = origin + (target - origin) / pitch * pitch;
    if (start - margin >= whole && start + size + margin <= whole + view)
        return whole;
    return target;
}

// From the widget's logical pixels to device pixels, by one rounding rule for every position;
// sizes are scaled once, so every square and line keeps its size wherever it lies.
struct DeviceMap {
    double ratio;
    int line; // device pixels of a one-pixel line or bevel

    std::int64_t operator()(std::int64_t logical) const {
        return std::int64_t(
            std::floor(double(std::clamp(logical, -FarAway, FarAway)) * ratio + 0.5));
    }
    std::int64_t size(std::int64_t logical) const {
        return std::max<std::int64_t>(1, std::int64_t(std::floor(double(logical) * ratio + 0.5)));
    }
};

// A device rectangle cut to `bounds`, so that it fits the toolkit's 32-bit rectangles.
QRect cut(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, const QRect& bounds) {
    const std::int64_t left = std::max<std::int64_t>(x, bounds.left());
    const std::int64_t top = std::max<std::int64_t>(y, bounds.top());
    const std::int64_t right = std::min<std::int64_t>(x + w, std::int64_t{bounds.right()} + 1);
    const std::int64_t bottom = std::min<std::int64_t>(y + h, std::int64_t{bounds.bottom()} + 1);
    if (right <= left || bottom <= top)
        return {};
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// The grid's vertical lines within an area: `width` pixels wide, one from each x, over the rows
// from `top` to `bottom`.
struct Columns {
    std::vector<std::int64_t> xs;
    int width = 1;
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    QColor color;
};

// Where one paint puts the board's lines and squares, all within `bounds`: through the painter, a
// call for each shape, or, for a large area, into an image of the area drawn at once at the end.
// A whole view holds hundreds of lines and may hold tens of thousands of squares; the painter's
// cost for each shape would outweigh their pixels many times over. Both lay a square out by one
// rule, so a new look is written once.
class Canvas {
public:
    Canvas(const QPalette& palette, int line)
        : light(palette.color(QPalette::Light)), dark(palette.color(QPalette::Dark)), line(line) {}
    virtual ~Canvas() = default;
    // `r` filled, cut to the bounds.
    virtual void fill(const QRect& r, const QColor& color) = 0;
    // A raised square on `r`, which may reach beyond the bounds: the shaded bottom and right
    // edges, the lit top and left ones and the fill inside, each edge one line thick. A square too
    // small for edges and fill is its colour alone, so that it stays visible.
    void square(const QRect& r, const QColor& color) {
        if (r.width() < 2 * line + 1 || r.height() < 2 * line + 1) {
            fill(r, color);
            return;
        }
        fill(r.adjusted(line, line, -line, -line), color);
        fill(QRect(r.left(), r.bottom() - line + 1, r.width(), line), dark);
        fill(QRect(r.right() - line + 1, r.top(), line, r.height()), dark);
        fill(QRect(r.left(), r.top(), r.width() - line, line), light);
        fill(QRect(r.left(), r.top(), line, r.height() - line), light);
    }

private:
    QColor light, dark;
    int line;
};

// Paints over what the painter has: the ground and the panel's bevel.
class PainterCanvas final : public Canvas {
public:
    PainterCanvas(QPainter& painter, const QRect& bounds, const QPalette& palette, int line,
                  const Columns& columns)
        : Canvas(palette, line), painter(painter), bounds(bounds) {
        painter.setClipRect(bounds);
        for (const std::int64_t x : columns.xs)
            fill(cut(x, columns.top, columns.width, columns.bottom - columns.top, bounds),
                 columns.color);
    }
    void fill(const QRect& r, const QColor& color) override {
        const QRect in = r & bounds;
        if (!in.isEmpty())
            painter.fillRect(in, color);
    }

private:
    QPainter& painter;
    QRect bounds;
};

// Paints a band of the area into `image`, whose top-left pixel is the band's. Lays its own ground,
// the panel's bevel where it reaches in and the columns over both, as the painter would, but row by
// row: two rows made once and copied down the band.
class ImageCanvas final : public Canvas {
public:
    ImageCanvas(QImage& image, const QRect& bounds, const QColor& ground, const QRect& panel,
                int bevelWidth, const QPalette& palette, int line, const Columns& columns)
        : Canvas(palette, line), image(image), bounds(bounds) {
        const QRect lined =
            cut(bounds.left(), columns.top, bounds.width(), columns.bottom - columns.top, bounds);
        std::vector<std::pair<int, int>> spans; // in image columns
        for (const std::int64_t x : columns.xs) {
            const auto at = [&](std::int64_t v) {
                return int(std::clamp<std::int64_t>(v, bounds.left(), bounds.right() + 1) -
                           bounds.left());
            };
            if (at(x) < at(x + columns.width))
                spans.emplace_back(at(x), at(x + columns.width));
        }
        const QRgb lineColor = columns.color.rgb();
        std::vector<QRgb> plain(std::size_t(bounds.width()), ground.rgb());
        std::vector<QRgb> withLines = plain;
        for (const auto& [from, to] : spans)
            std::fill(withLines.begin() + from, withLines.begin() + to, lineColor);
        for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
            const bool onLines = y >= lined.top() && y <= lined.bottom();
            const std::vector<QRgb>& row = onLines ? withLines : plain;
            std::copy(row.begin(), row.end(), pixel(bounds.left(), y));
        }

        // The bevel goes under the columns: paint it, then put the columns back where they
        // cross it.
        const int frame = bevelWidth * line;
        const QRect inside = panel.adjusted(frame, frame, -frame, -frame);
        if (inside.contains(bounds))
            return;
        {
            QPainter bevel(&image);
            bevel.translate(-bounds.left(), -bounds.top());
            ui::DrawBevel(bevel, panel, ui::Bevel::Lowered, bevelWidth, palette, line);
        }
        // Across the frame's top and bottom every column crosses it; down its sides, the pixels
        // of the columns left and right of the inside.
        const int left = inside.left() - bounds.left();
        const int right = inside.right() + 1 - bounds.left();
        std::vector<std::pair<int, int>> sides;
        for (const auto& [from, to] : spans) {
            if (from < left)
                sides.emplace_back(from, std::min(to, left));
            if (to > right)
                sides.emplace_back(std::max(from, right), to);
        }
        for (int y = lined.top(); y <= lined.bottom(); ++y) {
            const bool acrossFrame = y < inside.top() || y > inside.bottom();
            QRgb* row = pixel(bounds.left(), y);
            for (const auto& [from, to] : acrossFrame ? spans : sides)
                std::fill(row + from, row + to, lineColor);
        }
    }
    // Only opaque colours are written as they are; the painter blends the others.
    static bool takes(const std::initializer_list<QColor>& colors) {
        return std::all_of(colors.begin(), colors.end(),
                           [](const QColor& c) { return c.alpha() == 255; });
    }
    void fill(const QRect& r, const QColor& color) override { fill(r, color.rgb()); }
    void drawOn(QPainter& painter) const {
        painter.drawImage(bounds.topLeft(), image, QRect(QPoint(0, 0), bounds.size()));
    }

private:
    QRgb* pixel(int x, int y) {
        return reinterpret_cast<QRgb*>(image.scanLine(y - bounds.top())) + (x - bounds.left());
    }
    void fill(const QRect& r, QRgb rgb) {
        const QRect in = r & bounds;
        for (int y = in.top(); y <= in.bottom(); ++y) {
            QRgb* row = pixel(in.left(), y);
            std::fill(row, row + in.width(), rgb);
        }
    }

    QImage& image;
    QRect bounds;
};

// From this many device pixels or this many cells on, an area is painted through an image, a band
// of rows at a time: a band stays in the cache until it is drawn, and the memory it takes stays
// small. A narrow area, such as a column of squares, takes as many rows at once as a band's pixels
// allow.
constexpr std::int64_t LargeArea = 1 << 14;
constexpr std::int64_t ManyCells = 64;
constexpr int BandRows = 32;

// A jump repaints only the squares that differ between the two views, the food, the head and the
// marker while those are at most this many squares, in at most this many runs down a column or
// along a row; past that, the whole view, which then costs less than the pieces.
constexpr std::size_t MostJumpRuns = 64;
constexpr std::size_t MostJumpSquares = 1 << 13;

// Adds to `runs` the runs of at least `least` neighbours among `cells`, down a column or along a
// row, as `place` lays a run from its first cell to its last, and gives back the cells of the
// shorter runs. Stops once there are more than MostJumpRuns.
template <typename Place>
std::vector<Cell> takeRuns(std::vector<Cell> cells, bool down, std::size_t least, Place place,
                           std::vector<QRect>& runs) {
    const auto key = [down](Cell c) { return down ? std::pair{c.x, c.y} : std::pair{c.y, c.x}; };
    std::sort(cells.begin(), cells.end(), [&](Cell a, Cell b) { return key(a) < key(b); });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    std::vector<Cell> rest;
    for (std::size_t i = 0; i < cells.size() && runs.size() <= MostJumpRuns;) {
        std::size_t j = i + 1;
        while (j < cells.size() && key(cells[j]).first == key(cells[i]).first &&
               key(cells[j]).second == key(cells[j - 1]).second + 1)
            ++j;
        if (j - i < least)
            rest.insert(rest.end(), cells.begin() + std::ptrdiff_t(i),
                        cells.begin() + std::ptrdiff_t(j));
        else if (const QRect r = place(cells[i], cells[j - 1]); !r.isEmpty())
            runs.push_back(r);
        i = j;
    }
    return rest;
}

// The rectangles that cover `cells` with the fewest runs: the runs of neighbours one way, then the
// cells they leave alone the other way, so that a column and a row are a run each; none when that
// takes more than MostJumpRuns.
template <typename Place>
std::optional<std::vector<QRect>> runsOf(const std::vector<Cell>& cells, Place place) {
    std::optional<std::vector<QRect>> best;
    for (const bool down : {true, false}) {
        std::vector<QRect> runs;
        takeRuns(takeRuns(cells, down, 2, place, runs), !down, 1, place, runs);
        if (runs.size() <= MostJumpRuns && (!best || runs.size() < best->size()))
            best = std::move(runs);
    }
    return best;
}

// Calls `take` with each cell of `span` that holds a square, until it answers false. A vermo
// shorter than the span has cells is read from its chain, so a new game on a large board reads no
// grid; otherwise the grid row by row, from the top, where every occupied cell is marked but the
// start cell, which stays unmarked while the first square stands on it as the tail.
template <typename Take>
void ForEachSquare(const Game& game, const Span& span, Take&& take) {
    if (std::int64_t(game.Chain.size()) < span.cells()) {
        for (const Cell c : game.Chain)
            if (span.holds(c) && !take(c))
                return;
        return;
    }
    const Cell tail = game.Chain.front();
    if (game.Board.at(tail) == 0 && span.holds(tail) && !take(tail))
        return;
    for (int y = span.cy0; y <= span.cy1; ++y)
        for (int x = span.cx0; x <= span.cx1; ++x)
            if (game.Board.at(x, y) != 0 && !take(Cell{x, y}))
                return;
}

// The cells of the view over `after` whose spot shows a square there and none in the view over
// `before`, or the other way round; `shift` takes a cell of `before` to the cell on the same spot
// of `after`. None when there are more than MostJumpSquares. A vermo far shorter than the view has
// cells is read from its chain; otherwise the two views are compared on the grid, so that a grown
// vermo filling both views, as the demonstration's does, differs only at its edges. The grid
// leaves the start cell unmarked while the tail stands on it: the caller repaints the tail.
std::optional<std::vector<Cell>> squaresThatDiffer(const Game& game, const Span& before,
                                                   const Span& after, Cell shift) {
    std::vector<Cell> differ;
    // A square of the chain costs some ten times a cell of the grid (paint_bench's jumps).
    if (std::int64_t(game.Chain.size()) * 8 < after.cells()) {
        std::vector<Cell> was, is;
        for (const Cell c : game.Chain) {
            if (before.holds(c))
                was.push_back({c.x + shift.x, c.y + shift.y});
            if (after.holds(c))
                is.push_back(c);
        }
        const auto order = [](Cell a, Cell b) { return std::pair{a.x, a.y} < std::pair{b.x, b.y}; };
        std::sort(was.begin(), was.end(), order);
        std::sort(is.begin(), is.end(), order);
        std::set_symmetric_difference(was.begin(), was.end(), is.begin(), is.end(),
                                      std::back_inserter(differ), order);
    } else {
        // Row by row, each view's cells on the same spots side by side, read from the grid a
        // row at a time: a whole view may hold hundreds of thousands of cells.
        const int x0 = std::min(after.cx0, before.cx0 + shift.x);
        const int x1 = std::max(after.cx1, before.cx1 + shift.x);
        const int y0 = std::min(after.cy0, before.cy0 + shift.y);
        const int y1 = std::max(after.cy1, before.cy1 + shift.y);
        std::vector<std::uint8_t> is(std::size_t(std::max(0, x1 - x0 + 1)));
        std::vector<std::uint8_t> was(is.size());
        // Row y of `span` on the spots from x0 on, the cell on spot x being x - dx; none off it.
        const auto read = [&](const Span& span, int y, int dx, std::vector<std::uint8_t>& row) {
            std::fill(row.begin(), row.end(), 0);
            const int from = std::max(span.cx0, x0 - dx);
            const int to = std::min(span.cx1, x1 - dx);
            if (y >= span.cy0 && y <= span.cy1 && from <= to)
                game.Board.copyRow(from, to, y, row.data() + (from + dx - x0));
        };
        for (int y = y0; y <= y1; ++y) {
            read(after, y, 0, is);
            read(before, y - shift.y, shift.x, was);
            for (auto [a, b] = std::mismatch(is.begin(), is.end(), was.begin()); a != is.end();
                 std::tie(a, b) = std::mismatch(a + 1, is.end(), b + 1)) {
                differ.push_back({x0 + int(a - is.begin()), y});
                if (differ.size() > MostJumpSquares)
                    return std::nullopt;
            }
        }
    }
    if (differ.size() > MostJumpSquares)
        return std::nullopt;
    return differ;
}

} // namespace

BoardView::BoardView(const Game& state, QWidget* parent) : QWidget(parent), game(state) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    refreshColors();
}

BoardPoint BoardView::boardSize() const {
    const Geometry g = game.geometry();
    return {g.boardSide(game.BoardWidth), g.boardSide(game.BoardHeight)};
}

BoardView::Layout BoardView::currentLayout() const {
    return {game.BorderWidth, game.SquareSize,  game.SquaresDistance,
            game.BoardWidth,  game.BoardHeight, width(),
            height()};
}

BoardPoint BoardView::clamped(BoardPoint p) const {
    const BoardPoint board = boardSize();
    return {std::clamp<std::int64_t>(p.x, 0, std::max<std::int64_t>(0, board.x - width())),
            std::clamp<std::int64_t>(p.y, 0, std::max<std::int64_t>(0, board.y - height()))};
}

QRect BoardView::cellRect(Cell cell) const {
    const Geometry g = game.geometry();
    const std::int64_t x = g.cellStart(cell.x) - viewOrigin.x;
    const std::int64_t y = g.cellStart(cell.y) - viewOrigin.y;
    const int left = clampPixel(x, -1, width() + 1);
    const int top = clampPixel(y, -1, height() + 1);
    const int right = clampPixel(x + game.SquareSize, -1, width() + 1);
    const int bottom = clampPixel(y + game.SquareSize, -1, height() + 1);
    if (right <= left || bottom <= top)
        return {};
    return QRect(left, top, right - left, bottom - top);
}

void BoardView::updateCell(Cell cell) {
    QRect r = cellRect(cell);
    if (r.isEmpty())
        return;
    // At a fractional scale a square may round one device pixel past its logical edge.
    if (paintedRatio != std::floor(paintedRatio))
        r.adjust(-1, -1, 1, 1);
    changed(r);
}

void BoardView::changed(const QRect& rect) {
    // Until the window is first on the screen, its first frame paints it all anyway.
    const QWindow* shown = window()->windowHandle();
    if (frames && shown && shown->isExposed())
        frames->update(this, rect);
    else
        update(rect);
}

void BoardView::changed(const QRegion& region) {
    for (const QRect& r : region)
        changed(r);
}

void BoardView::refreshColors() {
    ground = ui::ToQColor(game.GroundColor, palette());
    lines = ui::ToQColor(game.LinesColor, palette());
    vermo = ui::ToQColor(game.VermoColor, palette());
    food = ui::ToQColor(game.FoodColor, palette());
    changed(rect());
}

void BoardView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
    QWidget::changeEvent(event);
}

bool BoardView::placeHead() {
    const Geometry g = game.geometry();
    const std::int64_t size = game.SquareSize;
    const BoardPoint target = clamped({g.cellStart(game.HeadX) + size / 2 - width() / 2,
                                       g.cellStart(game.HeadY) + size / 2 - height() / 2});
    const bool moved = target != viewOrigin || followed != currentLayout();
    viewOrigin = target;
    followed = currentLayout();
    return moved;
}

void BoardView::showHead() {
    placeHead();
    shownMarker = foodMarker();
    changed(rect());
}

void BoardView::showHead(const std::vector<Cell>& lastShown) {
    if (placeHead()) {
        shownMarker = foodMarker();
        changed(rect());
        return;
    }
    for (const Cell c : lastShown)
        updateCell(c);
    updateCell({game.HeadX, game.HeadY});
    updateCell({game.FoodX, game.FoodY});
    refreshFoodMarker();
}

void BoardView::followHead() {
    if (followed != currentLayout()) {
        showHead();
        return;
    }
    const Geometry g = game.geometry();
    const BoardPoint target = clamped(
        {followAxis(viewOrigin.x, width(), g.cellStart(game.HeadX), game.SquareSize, g.pitch()),
         followAxis(viewOrigin.y, height(), g.cellStart(game.HeadY), game.SquareSize, g.pitch())});
    if (target == viewOrigin)
        return;
    // Painted anew rather than moved: a widget scrolled on X leaves a scrolled region in the
    // toolkit's backing store, which every later frame copies on the X server rectangle by
    // rectangle. A whole view costs a millisecond or two, and as much again to put on the screen;
    // where only the squares, the food and its marker differ, those alone are painted.
    const BoardPoint from = viewOrigin;
    const QRect markerBefore = shownMarker;
    viewOrigin = target;
    shownMarker = foodMarker();
    if (const std::optional<QRegion> jumped = changedByJump(from, markerBefore))
        changed(*jumped);
    else
        changed(rect());
}

std::optional<QRegion> BoardView::changedByJump(BoardPoint from, const QRect& markerBefore) const {
    // Device pixels repeat cell by cell only at a whole scale factor.
    const double ratio = devicePixelRatioF();
    if (ratio != std::floor(ratio) || game.Board.empty() || game.Chain.empty())
        return std::nullopt;
    // Along each axis the view stays or moves by whole cells, so that the grid's lines inside
    // both views stay where they were on the screen; what lies outside them in either view, the
    // board's border and its outer lines, is painted anew.
    const Geometry g = game.geometry();
    if ((viewOrigin.x - from.x) % g.pitch() != 0 || (viewOrigin.y - from.y) % g.pitch() != 0)
        return std::nullopt;
    QRegion changed = outsideLines(from) + outsideLines(viewOrigin);

    // What differs is where a square lies in one view and not in the other, and where the food,
    // the head or the marker lies in either: a move changed those just before the jump.
    const auto spanOf = [&](BoardPoint origin) {
        return cellsTouching(g, game, origin.x, origin.x + width() - 1, origin.y,
                             origin.y + height() - 1);
    };
    const Cell shift{int((viewOrigin.x - from.x) / g.pitch()),
                     int((viewOrigin.y - from.y) / g.pitch())};
    std::optional<std::vector<Cell>> squares =
        squaresThatDiffer(game, spanOf(from), spanOf(viewOrigin), shift);
    if (!squares)
        return std::nullopt;
    // The tail too: the grid leaves the start cell unmarked while the tail stands on it.
    for (const Cell c :
         {Cell{game.FoodX, game.FoodY}, Cell{game.HeadX, game.HeadY}, game.Chain.front()}) {
        squares->push_back(c);
        squares->push_back({c.x + shift.x, c.y + shift.y});
    }
    const QRect within = rect().adjusted(-1, -1, 1, 1);
    const std::int64_t side = game.SquareSize;
    const auto place = [&](Cell first, Cell last) {
        const std::int64_t left = g.cellStart(first.x) - viewOrigin.x;
        const std::int64_t top = g.cellStart(first.y) - viewOrigin.y;
        return cut(left, top, g.cellStart(last.x) - viewOrigin.x + side - left,
                   g.cellStart(last.y) - viewOrigin.y + side - top, within);
    };
    const std::optional<std::vector<QRect>> runs = runsOf(*squares, place);
    if (!runs)
        return std::nullopt;
    for (const QRect& r : *runs)
        changed += r;
    changed += markerBefore;
    changed += shownMarker;
    return changed;
}

QRegion BoardView::outsideLines(BoardPoint origin) const {
    const Geometry g = game.geometry();
    const BoardPoint board = boardSize();
    // Past the outer lines, and from them a cell inwards, so that the lines are taken whole; and
    // the bevel at the board's edge, which may reach over the cells where the border is thin.
    const std::int64_t near = std::max<std::int64_t>(g.lineAt(0) + g.pitch(), BevelWidth);
    const std::int64_t left = near - origin.x;
    const std::int64_t top = near - origin.y;
    const std::int64_t right = std::min(g.lineAt(game.BoardWidth), board.x - BevelWidth) - origin.x;
    const std::int64_t bottom =
        std::min(g.lineAt(game.BoardHeight), board.y - BevelWidth) - origin.y;
    QRegion outside;
    for (const QRect r : {cut(0, 0, left, height(), rect()), cut(0, 0, width(), top, rect()),
                          cut(right, 0, width() - right, height(), rect()),
                          cut(0, bottom, width(), height() - bottom, rect())})
        outside += r;
    return outside;
}

QRect BoardView::foodMarker() const {
    if (game.Board.empty() || game.Chain.empty())
        return {};
    const Geometry g = game.geometry();
    const std::int64_t left = g.cellStart(game.FoodX) - viewOrigin.x;
    const std::int64_t top = g.cellStart(game.FoodY) - viewOrigin.y;
    const std::int64_t size = game.SquareSize;
    if (left < width() && top < height() && left + size > 0 && top + size > 0)
        return {};
    // On the line from the view's middle to the food's, where it meets the view's inner edge.
    const double cx = width() / 2.0;
    const double cy = height() / 2.0;
    const double dx = double(left) + double(size) / 2 - cx;
    const double dy = double(top) + double(size) / 2 - cy;
    const double reachX = cx - BevelWidth - MarkerSize / 2.0 - 1;
    const double reachY = cy - BevelWidth - MarkerSize / 2.0 - 1;
    if (reachX <= 0 || reachY <= 0)
        return {};
    double t = std::numeric_limits<double>::infinity();
    if (dx != 0)
        t = std::min(t, reachX / std::abs(dx));
    if (dy != 0)
        t = std::min(t, reachY / std::abs(dy));
    const int x = int(std::floor(cx + t * dx - MarkerSize / 2.0));
    const int y = int(std::floor(cy + t * dy - MarkerSize / 2.0));
    return QRect(x, y, MarkerSize, MarkerSize);
}

void BoardView::refreshFoodMarker() {
    const QRect now = foodMarker();
    if (now == shownMarker)
        return;
    if (!shownMarker.isEmpty())
        changed(shownMarker);
    if (!now.isEmpty())
        changed(now);
    shownMarker = now;
}

void BoardView::paintEvent(QPaintEvent* event) {
    // A change of size or look since the view was placed (a settings command, a new layout): put
    // the head back in sight before painting.
    if (followed != currentLayout()) {
        showHead();
        update();
    }
    QPainter painter(this);
    // Work in device pixels: one rounding rule for positions and fixed sizes keep the grid even.
    const double ratio = painter.device()->devicePixelRatioF();
    paintedRatio = ratio;
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    // Rect by rect: the bounding rectangle of a far-apart tail and head would span the board.
    for (const QRect& area : event->region())
        paintArea(painter, area);
}

namespace {

// What a paint of one area works from, worked out once: its device pixels, the view's frame, and
// the cells, lines and squares it touches.
struct Area {
    DeviceMap map;
    QRect device; // the area's device pixels, and one more each side for rounding
    QRect whole;  // the view's device pixels
    QRect bounds; // what the cells' part paints: the area within the view's frame
    Geometry g;
    BoardPoint origin;
    Span cells;                                // the cells the area can show
    std::int64_t firstX, lastX, firstY, lastY; // its board pixels
    bool large;                                // painted through an image, a band of rows at a time
};

// The colours of a paint.
struct Look {
    QColor ground, lines, vermo, food;
    const QPalette& palette;
};

Area planArea(const Game& game, BoardPoint origin, QSize view, BoardPoint board, double ratio,
              const QRect& area, const Look& look) {
    const DeviceMap map{ratio, std::max(1, int(ratio))};
    // Painting is the same function of the state in every pixel, so painting a pixel more on each
    // side for rounding does no harm.
    const QRect device(
        QPoint(int(std::floor(area.left() * ratio)) - 1, int(std::floor(area.top() * ratio)) - 1),
        QPoint(int(std::ceil((area.right() + 1) * ratio)),
               int(std::ceil((area.bottom() + 1) * ratio))));
    const QRect whole(0, 0, int(map(view.width())), int(map(view.height())));
    // Where the view does not reach the board's edge, the bevel frames the view and hides the
    // cells moving under it.
    const int bevel = BoardView::BevelWidth * map.line;
    QRect inner = whole;
    if (origin.x > 0)
        inner.setLeft(bevel);
    if (origin.y > 0)
        inner.setTop(bevel);
    if (origin.x + view.width() < board.x)
        inner.setRight(whole.right() - bevel);
    if (origin.y + view.height() < board.y)
        inner.setBottom(whole.bottom() - bevel);

    Area a{map, device, whole, device & inner, game.geometry(), origin, {},
           origin.x + area.left() - 1, origin.x + area.right() + 1, origin.y + area.top() - 1,
           origin.y + area.bottom() + 1, false};
    a.cells = cellsTouching(a.g, game, a.firstX, a.lastX, a.firstY, a.lastY);
    a.large = (std::int64_t{a.bounds.width()} * a.bounds.height() >= LargeArea ||
               a.cells.cells() >= ManyCells) &&
              ImageCanvas::takes({look.ground, look.lines, look.vermo, look.food,
                                  look.palette.color(QPalette::Light),
                                  look.palette.color(QPalette::Dark)});
    return a;
}

// The ground and the panel's bevel, where the image does not lay its own; most areas, the few
// cells of a move, lie clear of the bevel.
void paintGround(QPainter& painter, const Area& a, const Look& look) {
    painter.setClipRect(a.device);
    for (const QRect& r : a.large ? QRegion(a.device) - a.bounds : QRegion(a.device))
        painter.fillRect(r, look.ground);
    const int bevel = BoardView::BevelWidth * a.map.line;
    if (!a.whole.adjusted(bevel, bevel, -bevel, -bevel).contains(a.device))
        ui::DrawBevel(painter, a.whole, ui::Bevel::Lowered, BoardView::BevelWidth, look.palette,
                      a.map.line);
}

// The first and last of `count` + 1 grid lines that cross the board pixels from `from` to `to`.
std::pair<std::int64_t, std::int64_t> linesThrough(const Geometry& g, std::int64_t from,
                                                   std::int64_t to, int count) {
    const std::int64_t top = g.lineAt(0);
    const std::int64_t first = std::max<std::int64_t>(0, (from - top) / g.pitch());
    const std::int64_t last = std::min<std::int64_t>(count, to < top ? -1 : (to - top) / g.pitch());
    return {first, last};
}

// The grid's vertical lines through the area, one line thick; a line stops short of its end.
Columns gridColumns(const Game& game, const Area& a, const QColor& color) {
    const auto at = [&](std::int64_t board, std::int64_t origin) { return a.map(board - origin); };
    Columns columns{{},
                    a.map.line,
                    at(a.g.lineAt(0), a.origin.y),
                    at(a.g.lineAt(game.BoardHeight), a.origin.y),
                    color};
    const auto [k0, k1] = linesThrough(a.g, a.firstX, a.lastX, game.BoardWidth);
    for (std::int64_t k = k0; k <= k1; ++k)
        columns.xs.push_back(at(a.g.lineAt(k), a.origin.x));
    return columns;
}

// The grid's horizontal lines through the area, within `within`.
void gridRows(Canvas& canvas, const Game& game, const Area& a, const QRect& within,
              const QColor& color) {
    const std::int64_t x0 = a.map(a.g.lineAt(0) - a.origin.x);
    const std::int64_t x1 = a.map(a.g.lineAt(game.BoardWidth) - a.origin.x);
    const auto [k0, k1] = linesThrough(a.g, a.firstY, a.lastY, game.BoardHeight);
    for (std::int64_t k = k0; k <= k1; ++k)
        canvas.fill(cut(x0, a.map(a.g.lineAt(k) - a.origin.y), x1 - x0, a.map.line, within), color);
}

// Where the square on `cell` lies in device pixels. A square keeps its own edges for the bevel and
// is cut only well outside what is painted, where its bevel is never seen.
QRect squareAt(const Area& a, std::int64_t side, Cell cell) {
    const int margin = 2 * a.map.line;
    return cut(a.map(a.g.cellStart(cell.x) - a.origin.x), a.map(a.g.cellStart(cell.y) - a.origin.y),
               side, side, a.bounds.adjusted(-margin, -margin, margin, margin));
}

// The vermo's squares in the area, in the order the grid is read.
std::vector<QRect> vermoSquares(const Game& game, const Area& a, std::int64_t side) {
    std::vector<QRect> squares;
    if (game.Board.empty() || game.Chain.empty())
        return squares;
    ForEachSquare(game, a.cells, [&](Cell c) {
        if (const QRect r = squareAt(a, side, c); !r.isEmpty())
            squares.push_back(r);
        return true;
    });
    return squares;
}

// The lines, the food and the vermo's squares of the area, through the painter: a few cells.
void paintCellsThroughPainter(QPainter& painter, const Game& game, const Area& a, const Look& look,
                              const QRect& food, const std::vector<QRect>& squares) {
    PainterCanvas canvas(painter, a.bounds, look.palette, a.map.line,
                         gridColumns(game, a, look.lines));
    gridRows(canvas, game, a, a.bounds, look.lines);
    if (!food.isEmpty())
        canvas.square(food, look.food);
    for (const QRect& r : squares)
        canvas.square(r, look.vermo);
}

// The same through an image, a band of rows at a time, each square in the bands it reaches.
void paintCellsInBands(QPainter& painter, const Game& game, const Area& a, const Look& look,
                       const QRect& food, const std::vector<QRect>& found, std::int64_t side) {
    const QRect& bounds = a.bounds;
    const int rows = int(std::max<std::int64_t>(BandRows, LargeArea / bounds.width()));
    const int bands = (bounds.height() + rows - 1) / rows;
    // A square reaches at most `reach` bands below the one its top lies in.
    const int reach = int((side + rows - 1) / rows);
    auto bandOf = [&](const QRect& r) {
        return std::clamp((r.top() - bounds.top()) / rows, 0, bands - 1);
    };
    std::vector<std::size_t> starts(std::size_t(bands) + 1, 0);
    for (const QRect& r : found)
        ++starts[std::size_t(bandOf(r)) + 1];
    for (int b = 0; b < bands; ++b)
        starts[std::size_t(b) + 1] += starts[std::size_t(b)];
    std::vector<QRect> squares(found.size());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const QRect& r : found)
        squares[next[std::size_t(bandOf(r))]++] = r;

    const Columns columns = gridColumns(game, a, look.lines);
    QImage image(bounds.width(), std::min(bounds.height(), rows), QImage::Format_RGB32);
    for (int b = 0; b < bands; ++b) {
        const int y = bounds.top() + b * rows;
        const QRect part(bounds.left(), y, bounds.width(), std::min(rows, bounds.bottom() + 1 - y));
        ImageCanvas canvas(image, part, look.ground, a.whole, BoardView::BevelWidth, look.palette,
                           a.map.line, columns);
        gridRows(canvas, game, a, part, look.lines);
        if (!food.isEmpty())
            canvas.square(food, look.food);
        for (std::size_t i = starts[std::size_t(std::max(0, b - reach))];
             i < starts[std::size_t(b) + 1]; ++i)
            canvas.square(squares[i], look.vermo);
        canvas.drawOn(painter);
    }
}

// The way to food out of sight, at `marker` in the view, over everything else at the view's edge.
void paintFoodMarker(QPainter& painter, const Area& a, const Look& look, const QRect& marker) {
    const int side = int(a.map.size(BoardView::MarkerSize));
    const QRect shown(int(a.map(marker.left())), int(a.map(marker.top())), side, side);
    if (marker.isEmpty() || !shown.intersects(a.device))
        return;
    PainterCanvas canvas(painter, a.device, look.palette, a.map.line, Columns{});
    canvas.square(shown, look.food);
}

} // namespace

void BoardView::paintArea(QPainter& painter, const QRect& area) {
    const Look look{ground, lines, vermo, food, palette()};
    const Area a = planArea(game, viewOrigin, size(), boardSize(),
                            painter.device()->devicePixelRatioF(), area, look);
    paintGround(painter, a, look);
    if (a.bounds.isEmpty())
        return;
    const bool inPlay = !game.Board.empty() && !game.Chain.empty();
    const std::int64_t side = a.map.size(game.SquareSize);
    // The food lies under a square on the same cell.
    const QRect foodSquare = inPlay ? squareAt(a, side, {game.FoodX, game.FoodY}) : QRect();
    const std::vector<QRect> squares = vermoSquares(game, a, side);
    if (a.large)
        paintCellsInBands(painter, game, a, look, foodSquare, squares, side);
    else
        paintCellsThroughPainter(painter, game, a, look, foodSquare, squares);
    if (inPlay)
        paintFoodMarker(painter, a, look, foodMarker());
}

} // namespace vermo
