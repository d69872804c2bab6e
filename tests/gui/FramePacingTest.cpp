// The board and the status bar paint on the screen's clock, here a frame clock moved by hand:
// what the moves between two frames changed is painted once, at the next frame, and nothing
// without one.
#include "HandFrameClock.h"
#include "Program.h"
#include "app/Application.h"
#include "app/BoardView.h"
#include "app/Desktop.h"
#include "app/Unit1.h"
#include "ui/FramePaints.h"
#include "ui/StatusPanels.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QTest>
#include <functional>
#include <vector>

using namespace vermo;

namespace {

// Every paint a widget is given, one region each, but those of a grab.
struct Paints : QObject {
    std::vector<QRegion> regions;
    bool grabbing = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !grabbing)
            regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

// What the window holds of the board, against the board painted anew from the game's state.
bool boardShowsTheGame(BoardView& board, Paints& paints) {
    paints.grabbing = true;
    QImage fresh = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
    paints.grabbing = false;
    const QPaintDevice* held = board.backingStore()->paintDevice();
    if (held->devType() != int(QInternal::Image))
        return false;
    const QPoint at = board.mapTo(board.window(), QPoint(0, 0));
    QImage shown = static_cast<const QImage*>(held)
                       ->copy(QRect(at, fresh.size()))
                       .convertToFormat(QImage::Format_RGB32);
    fresh.setDevicePixelRatio(1);
    shown.setDevicePixelRatio(1);
    return shown == fresh;
}

// The program with its clock stopped, on frames moved by hand, everything asked so far painted.
struct Fixture {
    test::HandFrameClock clock;
    test::Program p{{}, test::Program::Stopped};
    TForm1& f = *p.Form1;
    Paints board, status;

    Fixture() {
        f.Frames->setClock(clock);
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.game.Direction = Right;
        f.game.FoodX = 1;
        f.game.FoodY = 1;
        f.Panel1->refreshColors(); // the food was moved by hand: the whole board
        QCoreApplication::processEvents();
        clock.frame();
        f.Panel1->installEventFilter(&board);
        f.StatusBar1->installEventFilter(&status);
    }
};

} // namespace

class FramePacingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietenPlatformNotes(); }

    // Five moves, one of them eating, between two frames: one paint of the board at the frame,
    // over the cells of every move, and one of the status bar; none before it.
    void movesBetweenFramesArePaintedOnceAtTheNextFrame() {
        Fixture x;
        TForm1& f = x.f;
        // The cells each move changed: the old tail and the new head, and on eating the new
        // food's cell.
        std::vector<Cell> cells;
        for (int i = 0; i < 5; ++i) {
            const bool eats = i == 2;
            if (eats) {
                f.Panel1->updateCell({f.game.FoodX, f.game.FoodY}); // moved by hand
                f.game.FoodX = f.game.HeadX + 1;
                f.game.FoodY = f.game.HeadY;
            } else {
                cells.push_back(f.game.Chain.front());
            }
            QCOMPARE(f.Timer1Timer(), eats ? TickResult::Ate : TickResult::Moved);
            cells.push_back({f.game.HeadX, f.game.HeadY});
            if (eats)
                cells.push_back({f.game.FoodX, f.game.FoodY});
        }
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QVERIFY2(x.board.regions.empty() && x.status.regions.empty(), "painted without a frame");

        QVERIFY(x.clock.frame());
        QCoreApplication::processEvents();
        QCOMPARE(x.board.regions.size(), std::size_t{1});
        QCOMPARE(x.status.regions.size(), std::size_t{1});
        for (const Cell c : cells)
            QVERIFY2(x.board.regions[0].contains(f.Panel1->cellRect(c)),
                     qPrintable(QStringLiteral("cell %1, %2 left out").arg(c.x).arg(c.y)));
        QVERIFY(boardShowsTheGame(*f.Panel1, x.board));
        // Nothing more is owed.
        QVERIFY(!x.clock.frame());
    }

    // A move shows at the very next frame, and the board then shows exactly the game.
    void aMoveShowsAtTheNextFrame() {
        Fixture x;
        TForm1& f = x.f;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(f.Timer1Timer() != TickResult::Over);
            QVERIFY2(!boardShowsTheGame(*f.Panel1, x.board), "the move showed before its frame");
            QVERIFY(x.clock.frame());
            QCOMPARE(x.board.regions.size(), std::size_t(i + 1));
            QVERIFY(boardShowsTheGame(*f.Panel1, x.board));
        }
    }

    // A frame of many moves joins the cells that lie together, and paints few pixels it was not
    // asked for: two spots far apart on one line, as a food's marker moving along the view's
    // edge, and a head and a tail in one column, stay apart.
    void aFrameJoinsOnlyWhatLiesTogether() {
        QWidget window;
        window.resize(1000, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Paints paints;
        window.installEventFilter(&paints);
        test::HandFrameClock clock;
        ui::FramePaints frames(&window);
        frames.setClock(clock);

        std::vector<QRect> asked;
        for (int x = 0; x < 24; x += 2) // a run of one-pixel cells along a row
            asked.emplace_back(x, 500, 1, 1);
        asked.emplace_back(100, 4, 7, 7); // a marker's old and new place
        asked.emplace_back(600, 4, 7, 7);
        asked.emplace_back(300, 20, 1, 1); // a tail and a head in one column
        asked.emplace_back(300, 900, 1, 1);
        for (const QRect& r : asked)
            frames.update(&window, r);
        QVERIFY(clock.frame());
        QCoreApplication::processEvents();
        QCOMPARE(paints.regions.size(), std::size_t{1});
        const QRegion& painted = paints.regions[0];
        qint64 area = 0;
        for (const QRect& r : painted)
            area += qint64(r.width()) * r.height();
        for (const QRect& r : asked)
            QVERIFY(painted.contains(r));
        // The run as one rectangle of 23 pixels, the marker's two places, the two cells.
        QCOMPARE(area, qint64{23 + 2 * 49 + 2});
        QCOMPARE(painted.rectCount(), 5);
    }

    // A paused game asks for no frame and paints nothing, however often the timer would fire.
    void aPausedGamePaintsNothing() {
        Fixture x;
        TForm1& f = x.f;
        QTest::keyClick(&f, Qt::Key_F3);
        QVERIFY(f.game.Paused);
        x.clock.frame(); // what the pause itself changed, if anything
        x.board.regions.clear();
        x.status.regions.clear();
        QTest::qWait(30);
        QCOMPARE(f.Timer1Fired(), 0);
        QVERIFY(!x.clock.frame());
        QCoreApplication::processEvents();
        QVERIFY(x.board.regions.empty());
        QVERIFY(x.status.regions.empty());
    }
};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    FramePacingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FramePacingTest.moc"
