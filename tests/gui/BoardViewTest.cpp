// The main window on an offscreen screen of 1024 by 768 pixels: a board that fits is shown whole
// as ever, a larger one through a view that fits the screen and follows the head.
#include "app/BoardView.h"
#include "HandFrameClock.h"
#include "Program.h"
#include "app/Application.h"
#include "app/Desktop.h"
#include "app/Unit1.h"
#include "bench/Course.h"
#include "store/SettingsFile.h"
#include "ui/Colors.h"
#include "ui/FramePaints.h"
#include "ui/StatusPanels.h"

#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPaintEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

using namespace vermo;

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

// The whole program started on a board of its own, clock stopped.
struct Program : test::Program {
    explicit Program(const store::SettingsRecord& settings)
        : test::Program(
              [&settings](const QString& folder) {
                  store::SaveSettingsFile(QDir(folder).filePath(QStringLiteral("vermo.set")),
                                          settings);
              },
              Stopped) {
        QCoreApplication::processEvents();
    }
};

store::SettingsRecord board(int columns, int rows, int square = 1, int gap = 1) {
    store::SettingsRecord r;
    r.BoardWidth = columns;
    r.BoardHeight = rows;
    r.SquareSize = square;
    r.SquaresDistance = gap;
    r.LinesColor = clBlue;
    r.VermoColor = 0x0000C800;
    r.FoodColor = clRed;
    r.GroundColor = clBlack;
    return r;
}

// The board pixels of n cells of one pixel with one-pixel gaps and the border of 3.
int side(int cells) {
    return 2 * 3 + 1 + 2 * cells;
}

// The height of the menu bar, which depends on the font.
int menuHeight() {
    static const int height = [] {
        Program p(board(25, 25));
        return p.Form1->menuBar()->height();
    }();
    return height;
}

struct PaintRecorder : QObject {
    QRegion painted;
    // The pixels painted, each once.
    std::int64_t area() const {
        std::int64_t sum = 0;
        for (const QRect& r : painted)
            sum += std::int64_t{r.width()} * r.height();
        return sum;
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

} // namespace

class BoardViewTest : public QObject {
    Q_OBJECT

    // Whether the whole window, frame included, lies in the screen's available area.
    static bool onScreen(const TForm1& f) {
        return f.screen()->availableGeometry().contains(f.frameGeometry());
    }

    // The head's square lies inside the view, clear of the bevel, and is painted there.
    static void checkHeadInSight(TForm1& f) {
        const BoardView& view = *f.Panel1;
        const QRect head = view.cellRect({f.game.HeadX, f.game.HeadY});
        const QRect inside = view.rect().adjusted(BoardView::BevelWidth, BoardView::BevelWidth,
                                                  -BoardView::BevelWidth, -BoardView::BevelWidth);
        QVERIFY2(inside.contains(head), qPrintable(QStringLiteral("head (%1, %2) at %3,%4")
                                                       .arg(f.game.HeadX)
                                                       .arg(f.game.HeadY)
                                                       .arg(head.x())
                                                       .arg(head.y())));
    }

    // What the window holds where the view lies is what the view shows painted anew.
    static bool shownEqualsPaintedAnew(TForm1& f) {
        const QPaintDevice* held = f.backingStore()->paintDevice();
        if (held->devType() != QInternal::Image)
            return false;
        const QImage fresh = f.Panel1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect place(f.Panel1->mapTo(&f, QPoint(0, 0)), fresh.size());
        return static_cast<const QImage*>(held)->copy(place).convertToFormat(
                   QImage::Format_RGB32) == fresh;
    }

private slots:
    void initTestCase() {
        QuietenPlatformNotes();
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(),
                 QRect(0, 0, ScreenWidth, ScreenHeight));
    }

    // The offscreen window frame is 2 pixels on each side.
    void boardAtTheScreensEdge_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("wholeWidth");
        QTest::addColumn<bool>("wholeHeight");
        const int widest = (ScreenWidth - 4 - 7) / 2;
        const int tallest = (ScreenHeight - 4 - menuHeight() - ui::StatusPanels::Height - 7) / 2;
        QTest::newRow("just inside, across") << widest << 25 << true << true;
        QTest::newRow("one column too wide") << widest + 1 << 25 << false << true;
        QTest::newRow("just inside, down") << 25 << tallest << true << true;
        QTest::newRow("one row too tall") << 25 << tallest + 1 << true << false;
        QTest::newRow("both ways too large") << 5000 << 3000 << false << false;
    }
    void boardAtTheScreensEdge() {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(bool, wholeWidth);
        QFETCH(bool, wholeHeight);
        Program p(board(columns, rows));
        TForm1& f = *p.Form1;
        QTRY_VERIFY(f.frameGeometry().width() <= ScreenWidth &&
                    f.frameGeometry().height() <= ScreenHeight);
        const QSize view = f.Panel1->size();
        QCOMPARE(f.centralWidget()->size(), QSize(view.width(), view.height() + 19));
        QCOMPARE(f.StatusBar1->geometry(), QRect(0, view.height(), view.width(), 19));
        // A board that fits is shown whole; one that does not, through the largest view.
        if (wholeWidth)
            QCOMPARE(view.width(), side(columns));
        else
            QCOMPARE(f.frameGeometry().width(), ScreenWidth);
        if (wholeHeight)
            QCOMPARE(view.height(), side(rows));
        else
            QCOMPARE(f.frameGeometry().height(), ScreenHeight);
        if (!wholeWidth || !wholeHeight)
            QTRY_VERIFY(onScreen(f));
        checkHeadInSight(f);
    }

    // Around a board of 3000 by 2000 cells of 3 pixels: the view moves with the head and never
    // lets it out of sight, a move while it stays still repaints only cells, and after every jump
    // the window holds what the view shows painted anew.
    void viewFollowsTheHeadOverACourse() {
        test::HandFrameClock clock;
        Program p(board(3000, 2000, 3, 1));
        TForm1& f = *p.Form1;
        Game& g = f.game;
        f.Frames->setClock(clock);
        const int pitch = 4;
        QVERIFY(f.Panel1->width() < 3000 * pitch);
        checkHeadInSight(f);
        const QSize view = f.Panel1->size();
        PaintRecorder recorder;
        f.Panel1->installEventFilter(&recorder);
        // The food far out of sight, its marker at the view's edge.
        f.Panel1->updateCell({g.FoodX, g.FoodY});
        g.FoodX = 1;
        g.FoodY = 1;
        f.Panel1->refreshFoodMarker();
        clock.frame();
        // Right to the edge, down, left a long way, up past the start.
        const struct {
            int direction;
            int moves;
        } course[] = {{Right, 1490}, {Down, 900}, {Left, 2990}, {Up, 1900}, {Right, 40}};
        BoardPoint lastOrigin = f.Panel1->origin();
        int viewMoves = 0;
        int partial = 0;
        for (const auto& leg : course) {
            g.Direction = leg.direction;
            for (int i = 0; i < leg.moves; ++i) {
                f.Timer1Timer();
                QVERIFY(!g.GameOver);
                checkHeadInSight(f);
                QCOMPARE(f.Panel1->size(), view);
                if (f.Panel1->origin() == lastOrigin)
                    continue;
                ++viewMoves;
                lastOrigin = f.Panel1->origin();
                recorder.painted = {};
                clock.frame();
                partial += recorder.painted != QRegion(f.Panel1->rect());
                QVERIFY2(shownEqualsPaintedAnew(f), qPrintable(QStringLiteral("jump %1 to %2, %3")
                                                                   .arg(viewMoves)
                                                                   .arg(lastOrigin.x)
                                                                   .arg(lastOrigin.y)));
            }
        }
        QCOMPARE((Cell{g.HeadX, g.HeadY}), (Cell{41, 1}));
        // The view jumps rather than creeps: over 7,320 moves it moved far fewer times, and but
        // where it stopped at the board's edges short of whole cells it repainted only what
        // changed.
        QVERIFY2(viewMoves > 10 && viewMoves < 100, qPrintable(QString::number(viewMoves)));
        QVERIFY2(partial >= viewMoves / 2,
                 qPrintable(QStringLiteral("%1 of %2 jumps in part").arg(partial).arg(viewMoves)));
        QCOMPARE(f.Panel1->origin().x, std::int64_t{0}); // the left edge was reached

        // A move that keeps the view still repaints the old tail and the new head alone.
        clock.frame();
        const BoardPoint before = f.Panel1->origin();
        const Cell tail = g.Chain.front();
        recorder.painted = {};
        f.Timer1Timer();
        QCOMPARE(f.Panel1->origin(), before);
        clock.frame();
        QTRY_VERIFY(!recorder.painted.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(recorder.painted,
                 QRegion(f.Panel1->cellRect(tail)) + f.Panel1->cellRect({g.HeadX, g.HeadY}));

        // Away from the edges, a move that shifts the view jumps by whole cells most of the view
        // ahead, leaving the head an eighth of the view from the edge behind it, and repaints only
        // what changed: nothing painted is moved, so the X server is never left copying a
        // scrolled region, and the grid's lines stay where they were on the screen.
        g.Direction = Right;
        while (f.Panel1->origin() == before) {
            f.Timer1Timer();
            QVERIFY(!g.GameOver);
        }
        while (f.Panel1->origin().x < 2 * view.width()) {
            f.Timer1Timer();
            QVERIFY(!g.GameOver);
        }
        const BoardPoint from = f.Panel1->origin();
        while (f.Panel1->origin() == from) {
            clock.frame();
            recorder.painted = {};
            f.Timer1Timer();
            QVERIFY(!g.GameOver);
        }
        const QRect head = f.Panel1->cellRect({g.HeadX, g.HeadY});
        QVERIFY2(head.left() >= view.width() / 8 && head.left() < view.width() / 8 + pitch,
                 qPrintable(QString::number(head.left())));
        QCOMPARE((f.Panel1->origin().x - from.x) % pitch, 0);
        QVERIFY(f.Panel1->origin().x - from.x > view.width() * 5 / 8);
        QCOMPARE(f.Panel1->origin().y, from.y);
        clock.frame();
        QTRY_VERIFY(!recorder.painted.isEmpty());
        QCoreApplication::processEvents();
        const std::int64_t area = recorder.area();
        QVERIFY2(area > 0 && area < view.width() * view.height() / 100,
                 qPrintable(QString::number(area)));
        QVERIFY(shownEqualsPaintedAnew(f));
        // What is on screen is the head, wherever the view now stands.
        const QImage image = f.Panel1->grab().toImage();
        QCOMPARE(QColor(image.pixel(head.center())), QColor(0, 200, 0));
    }

    // The demonstration course on a board far larger than the screen keeps its head in view.
    void demonstrationKeepsTheHeadInSight() {
        Program p(board(2000, 1500, 1, 1));
        TForm1& f = *p.Form1;
        QTest::keyClick(&f, Qt::Key_F5);
        f.Timer1->stop();
        QVERIFY(f.game.DemoMode);
        for (int i = 0; i < 6000; ++i) {
            f.Timer1Timer();
            if (f.game.GameOver)
                break;
            checkHeadInSight(f);
        }
        QVERIFY(!f.game.GameOver);
    }

    // A demonstration vermo grown to a block of columns wider than the view, as a long
    // demonstration leaves it: a jump by whole cells repaints only where the block's edges, the
    // head, the tail, the food and the board's border lie on a new spot, never the whole view, and
    // after every jump the window holds what the view shows painted anew, with frames a few moves
    // apart.
    void grownVermoJumpsPaintOnlyItsEdges() {
        test::HandFrameClock clock;
        Program p(board(1000, 1000, 1, 1));
        TForm1& f = *p.Form1;
        Game& g = f.game;
        f.Frames->setClock(clock);
        QTest::keyClick(&f, Qt::Key_F5);
        f.Timer1->stop();
        QVERIFY(g.DemoMode);
        bench::GrowAlongCourse(g, 300000);
        QCOMPARE(g.Length, 300000);
        f.Panel1->showHead();
        clock.frame();
        QCoreApplication::processEvents();
        const QSize view = f.Panel1->size();
        const int pitch = 2;
        PaintRecorder recorder;
        f.Panel1->installEventFilter(&recorder);
        BoardPoint origin = f.Panel1->origin();
        int wholeCellJumps = 0;
        bool onlyWholeCells = true; // every jump since the last frame
        bool jumped = false;
        for (int i = 1; i <= 3000; ++i) {
            f.Timer1Timer();
            QVERIFY(!g.GameOver);
            if (const BoardPoint now = f.Panel1->origin(); now != origin) {
                onlyWholeCells &=
                    (now.x - origin.x) % pitch == 0 && (now.y - origin.y) % pitch == 0;
                jumped = true;
                origin = now;
            }
            if (i % 3 != 0 || !jumped)
                continue;
            recorder.painted = {};
            clock.frame();
            QCoreApplication::processEvents();
            const std::int64_t area = recorder.area();
            const QString where =
                QStringLiteral("move %1, view at %2,%3").arg(i).arg(origin.x).arg(origin.y);
            QVERIFY2(shownEqualsPaintedAnew(f), qPrintable(where));
            if (std::exchange(onlyWholeCells, true)) {
                ++wholeCellJumps;
                QVERIFY2(area > 0 && area < std::int64_t{view.width()} * view.height() / 20,
                         qPrintable(QStringLiteral("%1 painted %2").arg(where).arg(area)));
            }
            jumped = false;
        }
        QVERIFY2(wholeCellJumps >= 6, qPrintable(QString::number(wholeCellJumps)));
    }

    // Food out of sight is shown by a marker at the view's edge on its side.
    void markerShowsTheWayToFoodOutOfSight_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<QString>("edge");
        QTest::newRow("far right") << 2000 << 0 << "right";
        QTest::newRow("far left") << -2000 << 0 << "left";
        QTest::newRow("far above") << 0 << -1500 << "top";
        QTest::newRow("far below, a little right") << 40 << 1500 << "bottom";
        QTest::newRow("in view") << 5 << 5 << "none";
    }
    void markerShowsTheWayToFoodOutOfSight() {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(QString, edge);
        Program p(board(5000, 4000, 1, 1));
        TForm1& f = *p.Form1;
        Game& g = f.game;
        g.FoodX = g.HeadX + dx;
        g.FoodY = g.HeadY + dy;
        f.Panel1->refreshFoodMarker();
        const QRect marker = f.Panel1->foodMarker();
        const QRect view = f.Panel1->rect();
        const int near = BoardView::BevelWidth + BoardView::MarkerSize + 2;
        if (edge == "none") {
            QVERIFY(marker.isEmpty());
            return;
        }
        QVERIFY(view.contains(marker));
        if (edge == "right")
            QVERIFY(marker.right() >= view.right() - near);
        if (edge == "left")
            QVERIFY(marker.left() <= near);
        if (edge == "top")
            QVERIFY(marker.top() <= near);
        if (edge == "bottom")
            QVERIFY(marker.bottom() >= view.bottom() - near);
        const QImage image = f.Panel1->grab().toImage();
        QCOMPARE(QColor(image.pixel(marker.center())), QColor(Qt::red));

        // Heading for the food, the view brings it into sight before the head gets there, and
        // the marker goes.
        g.Direction = std::abs(dx) > std::abs(dy) ? (dx > 0 ? Right : Left) : (dy > 0 ? Down : Up);
        const Cell target{g.FoodX, g.FoodY};
        int steps = 0;
        while (!f.Panel1->foodMarker().isEmpty()) {
            f.Timer1Timer();
            QVERIFY(++steps < std::max(std::abs(dx), std::abs(dy)));
        }
        QCOMPARE((Cell{g.FoodX, g.FoodY}), target);
        QVERIFY(view.contains(f.Panel1->cellRect(target)));
    }

    // The largest square board the settings take starts offscreen with its head in a view.
    void sixteenThousandSquareStarts() {
        Program p(board(16000, 16000, 1, 1));
        TForm1& f = *p.Form1;
        QCOMPARE(f.StatusBar1->text(3), QStringLiteral("Window Size: 16000 x 16000"));
        QCOMPARE(f.game.BoardWidth, 16000);
        QVERIFY(f.Panel1->width() <= ScreenWidth && f.Panel1->height() <= ScreenHeight);
        QTRY_VERIFY(onScreen(f));
        checkHeadInSight(f);
        f.game.Direction = Up;
        for (int i = 0; i < 3000; ++i) {
            f.Timer1Timer();
            checkHeadInSight(f);
        }
    }
};

int main(int argc, char** argv) {
    // A screen of known size; the frame margins stay on. Named from the working directory, since
    // the platform's options are split at colons, and a Windows path has one after its drive.
    QTemporaryDir config(QStringLiteral("screen-XXXXXX"));
    const QString path = config.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QStringLiteral("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, "
                                  "\"width\": %1, \"height\": %2}]}")
                       .arg(ScreenWidth)
                       .arg(ScreenHeight)
                       .toUtf8()) < 0)
        return 2;
    file.close();
    qputenv("QT_QPA_PLATFORM",
            ("offscreen:configfile=" + QDir::current().relativeFilePath(path)).toUtf8());
    vermo::Application app(argc, argv);
    BoardViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BoardViewTest.moc"
