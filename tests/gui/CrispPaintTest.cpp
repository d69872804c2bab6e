// The board painted at the scale factor given by QT_SCALE_FACTOR, offscreen: every grid line as
// thick, every square and the food as large, and every bevel line as thick as the others, in
// device pixels, wherever they lie.
#include "app/BoardView.h"
#include "game/Game.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <cmath>
#include <vector>

using namespace vermo;

namespace {

// Stretches of one kind of pixel along a scan line: where each starts and how long it is.
struct Run {
    int start;
    int length;
};

template <typename Is> std::vector<Run> runs(int count, Is is) {
    std::vector<Run> found;
    for (int i = 0; i < count; ++i) {
        if (!is(i))
            continue;
        int j = i;
        while (j < count && is(j))
            ++j;
        found.push_back({i, j - i});
        i = j;
    }
    return found;
}

constexpr Color Green = 0x0000C800; // 0x00BBGGRR

} // namespace

class CrispPaintTest : public QObject {
    Q_OBJECT

    Random rng{5};
    Game game{rng};
    std::unique_ptr<BoardView> view;
    QImage image;
    double ratio = 1;
    int line = 1;   // device pixels of a one-pixel line
    int square = 0; // device pixels of a square's side

    QRgb lines() const { return qRgb(0, 0, 255); }
    QRgb ground() const { return qRgb(0, 0, 0); }
    QRgb vermo() const { return qRgb(0, 200, 0); }
    QRgb food() const { return qRgb(255, 0, 0); }
    QRgb light() const { return view->palette().color(QPalette::Light).rgb(); }
    QRgb dark() const { return view->palette().color(QPalette::Dark).rgb(); }
    // Device position of a logical one, as near as the scale allows.
    int device(double logical) const { return int(std::floor(logical * ratio)); }
    // Middle of cell `index`'s square, in device pixels.
    int middle(int index) const {
        return device(double(game.geometry().cellStart(index)) + game.SquareSize / 2.0);
    }
    bool isSquare(QRgb c) const {
        return c == vermo() || c == food() || c == light() || c == dark();
    }

private slots:
    void initTestCase() {
        game.LinesColor = clBlue;
        game.GroundColor = clBlack;
        game.VermoColor = Green;
        game.FoodColor = clRed;
        game.Start();
        // An L of squares: along row 5 from column 3 to 20, then down column 20 to row 15.
        game.Chain.clear();
        for (int x = 3; x <= 20; ++x)
            game.Chain.push_back({x, 5});
        for (int y = 6; y <= 15; ++y)
            game.Chain.push_back({20, y});
        for (const Cell c : game.Chain)
            game.Board.at(c) = 1;
        game.FoodX = 10;
        game.FoodY = 10;

        view = std::make_unique<BoardView>(game, nullptr);
        const Geometry g = game.geometry();
        view->resize(int(g.boardSide(25)), int(g.boardSide(25)));
        view->refreshColors();
        image = view->grab().toImage();
        ratio = image.devicePixelRatio();
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
        line = std::max(1, int(ratio));
        square = int(std::floor(14 * ratio + 0.5));
    }

    void gridLinesAreEquallyThick() {
        // Across row 12 and down column 12, where no square lies.
        const int y = middle(12);
        const auto across =
            runs(image.width(), [&](int x) { return image.pixel(x, y) == lines(); });
        const int x = middle(12);
        const auto down = runs(image.height(), [&](int t) { return image.pixel(x, t) == lines(); });
        for (const auto* found : {&across, &down}) {
            QCOMPARE(int(found->size()), 26);
            for (const Run& r : *found)
                QCOMPARE(r.length, line);
        }
    }

    void squaresAndFoodAreEquallyLarge() {
        const int row5 = middle(5);
        const int column20 = middle(20);
        const int row10 = middle(10);
        const int inner = 3 * line; // past the board's bevel
        const auto along = runs(image.width() - 2 * inner,
                                [&](int x) { return isSquare(image.pixel(x + inner, row5)); });
        const auto down = runs(image.height() - 2 * inner,
                               [&](int y) { return isSquare(image.pixel(column20, y + inner)); });
        const auto withFood = runs(image.width() - 2 * inner,
                                   [&](int x) { return isSquare(image.pixel(x + inner, row10)); });
        QCOMPARE(int(along.size()), 18);
        QCOMPARE(int(down.size()), 11);    // row 5's corner square and rows 6 to 15
        QCOMPARE(int(withFood.size()), 2); // the food and column 20's square
        for (const auto* found : {&along, &down, &withFood})
            for (const Run& r : *found)
                QCOMPARE(r.length, square);
        QCOMPARE(image.pixel(withFood[0].start + inner + square / 2, row10), food());
    }

    void squareBevelsAreOneLineEach() {
        const int row5 = middle(5);
        const int inner = 3 * line;
        const auto along = runs(image.width() - 2 * inner,
                                [&](int x) { return isSquare(image.pixel(x + inner, row5)); });
        QVERIFY(!along.empty());
        for (const Run& r : along) {
            const int left = r.start + inner;
            const auto lit =
                runs(r.length, [&](int i) { return image.pixel(left + i, row5) == light(); });
            const auto shaded =
                runs(r.length, [&](int i) { return image.pixel(left + i, row5) == dark(); });
            QCOMPARE(int(lit.size()), 1);
            QCOMPARE(lit[0].start, 0);
            QCOMPARE(lit[0].length, line);
            QCOMPARE(int(shaded.size()), 1);
            QCOMPARE(shaded[0].start + shaded[0].length, r.length);
            QCOMPARE(shaded[0].length, line);
        }
    }

    void boardBevelIsThreeEvenLines() {
        const int y = middle(12);
        const int x = middle(12);
        auto count = [&](int n, auto colorAt) {
            int k = 0;
            while (k < n && colorAt(k))
                ++k;
            return k;
        };
        const int w = image.width();
        const int h = image.height();
        QCOMPARE(count(w, [&](int i) { return image.pixel(i, y) == dark(); }), 3 * line);
        QCOMPARE(count(h, [&](int i) { return image.pixel(x, i) == dark(); }), 3 * line);
        QCOMPARE(count(w, [&](int i) { return image.pixel(w - 1 - i, y) == light(); }), 3 * line);
        QCOMPARE(count(h, [&](int i) { return image.pixel(x, h - 1 - i) == light(); }), 3 * line);
    }

    // A large area is painted through an image, a small one shape by shape: a view painted whole
    // gives the same pixels as the same view painted a few cells at a time, where the view shows
    // part of a board and where it shows a whole one with lines over the panel's bevel.
    void viewPaintedWholeEqualsViewPaintedByPieces_data() {
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("square");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QSize>("view");
        QTest::newRow("part of a large board") << 3 << 400 << 300 << 3 << 2 << QSize(700, 400);
        QTest::newRow("a whole board without border")
            << 0 << 120 << 100 << 2 << 1 << QSize(361, 301);
    }
    void viewPaintedWholeEqualsViewPaintedByPieces() {
        QFETCH(int, border);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, square);
        QFETCH(int, gap);
        QFETCH(QSize, view);
        Random random{7};
        Game wide{random};
        wide.LinesColor = clBlue;
        wide.GroundColor = clBlack;
        wide.VermoColor = Green;
        wide.BorderWidth = border;
        wide.PendingBoardWidth = columns;
        wide.PendingBoardHeight = rows;
        wide.SquareSize = square;
        wide.SquaresDistance = gap;
        wide.DemoMode = true;
        wide.New();
        for (int i = 0; i < 700; ++i)
            wide.Tick();
        BoardView board(wide, nullptr);
        QCOMPARE(wide.geometry().boardSide(columns) <= view.width(), border == 0);
        board.resize(view);
        board.refreshColors();
        board.showHead();
        const QImage whole = board.grab().toImage().convertToFormat(QImage::Format_RGB32);

        QImage pieces(whole.size(), QImage::Format_RGB32);
        pieces.setDevicePixelRatio(whole.devicePixelRatio());
        pieces.fill(Qt::white);
        const int tile = 12;
        for (int y = 0; y < board.height(); y += tile)
            for (int x = 0; x < board.width(); x += tile)
                board.render(&pieces, QPoint(x, y), QRegion(x, y, tile, tile));
        QCOMPARE(pieces, whole);
    }

    // A view that follows the head over a course shows, after every jump, what it shows painted
    // whole: a jump by whole cells repaints only the squares that differ, the food, its marker and
    // the board's border and bevel where either view shows them, at a whole scale factor, where
    // the grid repeats cell by cell in device pixels; and the whole view at a fractional one and
    // where squares taller than the view make it jump by less than whole cells.
    void viewShowsAfterEachJumpWhatItShowsPaintedWhole_data() {
        QTest::addColumn<int>("square");
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("byWholeCells");
        QTest::addColumn<int>("shorten"); // the course's long legs by that many times
        QTest::addColumn<int>("border");
        QTest::newRow("small squares") << 2 << 1 << true << 1 << 200;
        // The bevel lies at the view's edge while the view is at the board's edge.
        QTest::newRow("small squares, no border") << 2 << 1 << true << 1 << 0;
        QTest::newRow("squares taller than the view") << 250 << 7 << false << 10 << 200;
    }
    void viewShowsAfterEachJumpWhatItShowsPaintedWhole() {
        QFETCH(int, square);
        QFETCH(int, gap);
        QFETCH(bool, byWholeCells);
        QFETCH(int, shorten);
        QFETCH(int, border);
        Random random{11};
        Game wide{random};
        wide.LinesColor = clBlue;
        wide.GroundColor = clBlack;
        wide.VermoColor = Green;
        wide.FoodColor = clRed;
        wide.PendingBoardWidth = 650;
        wide.PendingBoardHeight = 700;
        wide.SquareSize = square;
        wide.SquaresDistance = gap;
        wide.BorderWidth = border;
        wide.New();
        // From near the top-left corner, where the view starts against the board's edges.
        wide.Chain = {{2, 1}};
        wide.HeadX = 2;
        wide.HeadY = 1;
        BoardView board(wide, nullptr);
        board.resize(400, 240);
        board.refreshColors();
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        board.showHead();
        struct Painted : QObject {
            QRegion region;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint)
                    region += static_cast<QPaintEvent*>(e)->region();
                return false;
            }
        } painted;
        board.installEventFilter(&painted);
        QCoreApplication::processEvents();
        // Moves the food, as the test does, not the game.
        const auto putFood = [&](Cell at) {
            board.updateCell({wide.FoodX, wide.FoodY});
            wide.FoodX = at.x;
            wide.FoodY = at.y;
            board.updateCell(at);
            board.refreshFoodMarker();
        };

        // Laps across the board and back a few rows apart, then down, left, up and left again:
        // jumps every way, away from the board's edges and against them, the vermo growing over
        // several of them.
        const struct {
            int direction;
            int moves;
        } course[] = {{Right, 600}, {Down, 8},   {Left, 590}, {Down, 8},  {Right, 600},
                      {Down, 100},  {Left, 100}, {Up, 110},   {Left, 100}};
        int jumps = 0;
        int partial = 0;
        int withFood = 0;
        int withMarker = 0;
        int inner = 0; // jumps clear of the board's edges
        for (const auto& leg : course) {
            wide.Direction = leg.direction;
            const int dx = std::abs(leg.direction - 2) - 1;
            const int dy = std::abs(leg.direction - 1) - 1;
            const int moves = leg.moves >= 100 ? leg.moves / shorten : leg.moves;
            for (int i = 0; i < moves; ++i) {
                // Every tenth move eats the food on the next cell, and it moves to a random cell,
                // mostly out of sight; half way between, it lies beside the way for a while.
                if (i % 10 == 0)
                    putFood({wide.HeadX + dx, wide.HeadY + dy});
                else if (i % 10 == 5)
                    putFood({wide.HeadX + dx + 2 * dy, wide.HeadY + dy + 2 * dx});
                // What the main window does after a move.
                const Cell tail = wide.Chain.front();
                const Cell eaten{wide.FoodX, wide.FoodY};
                const BoardPoint before = board.origin();
                const QRect markerBefore = board.foodMarker();
                const TickResult moved = wide.Tick();
                QVERIFY(moved != TickResult::Over);
                if (moved == TickResult::Moved)
                    board.updateCell(tail);
                board.followHead();
                if (moved == TickResult::Ate) {
                    board.updateCell(eaten);
                    board.updateCell({wide.FoodX, wide.FoodY});
                }
                board.updateCell({wide.HeadX, wide.HeadY});
                board.refreshFoodMarker();
                if (board.origin() == before)
                    continue;

                ++jumps;
                withFood += !board.cellRect({wide.FoodX, wide.FoodY}).isEmpty();
                withMarker += !markerBefore.isEmpty() && board.foodMarker() != markerBefore;
                painted.region = {};
                QCoreApplication::processEvents();
                const bool whole = painted.region == QRegion(board.rect());
                const BoardPoint shift{board.origin().x - before.x, board.origin().y - before.y};
                const std::int64_t pitch = square + gap;
                partial += !whole;
                // Away from the board's edges, where nothing stops it, the view jumps by whole
                // cells, so that the grid's lines stay where they were on the screen.
                const BoardPoint side = board.boardSize();
                const auto inside = [](std::int64_t a, std::int64_t b, std::int64_t view,
                                       std::int64_t full) {
                    return std::min(a, b) > 0 && std::max(a, b) < full - view;
                };
                if (byWholeCells && shift.x != 0 &&
                    inside(before.x, board.origin().x, board.width(), side.x)) {
                    ++inner;
                    QCOMPARE(shift.x % pitch, std::int64_t{0});
                }
                if (byWholeCells && shift.y != 0 &&
                    inside(before.y, board.origin().y, board.height(), side.y)) {
                    ++inner;
                    QCOMPARE(shift.y % pitch, std::int64_t{0});
                }
                QVERIFY2(whole || (ratio == std::floor(ratio) && shift.x % pitch == 0 &&
                                   shift.y % pitch == 0),
                         "only a jump by whole cells at a whole scale repaints a part");
                // What the window holds, against the view painted anew.
                QImage fresh = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QPaintDevice* held = board.backingStore()->paintDevice();
                QCOMPARE(held->devType(), int(QInternal::Image));
                QImage shown = static_cast<const QImage*>(held)
                                   ->copy(QRect(QPoint(0, 0), fresh.size()))
                                   .convertToFormat(QImage::Format_RGB32);
                fresh.setDevicePixelRatio(1);
                shown.setDevicePixelRatio(1);
                QVERIFY2(shown == fresh, qPrintable(QStringLiteral("jump %1 to %2, %3")
                                                        .arg(jumps)
                                                        .arg(board.origin().x)
                                                        .arg(board.origin().y)));
            }
        }
        // Most jumps painted in part where they can be, at least some painted whole.
        const bool parts = ratio == std::floor(ratio);
        if (parts && byWholeCells)
            QVERIFY2(partial >= jumps / 2, qPrintable(QStringLiteral("%1 of %2 jumps painted whole")
                                                          .arg(jumps - partial)
                                                          .arg(jumps)));
        if (!parts || !byWholeCells)
            QVERIFY(partial < jumps);
        if (!parts)
            QCOMPARE(partial, 0);
        // The course tried what it should: many jumps, with the food in sight, with the marker
        // moving and clear of the board's edges.
        QVERIFY2(
            jumps >= 20 && (!byWholeCells || (withFood >= 3 && withMarker >= 3 && inner >= 3)),
            qPrintable(QStringLiteral(
                           "%1 jumps, %2 with food, %3 moving the marker, %4 clear of the edges")
                           .arg(jumps)
                           .arg(withFood)
                           .arg(withMarker)
                           .arg(inner)));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CrispPaintTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CrispPaintTest.moc"
