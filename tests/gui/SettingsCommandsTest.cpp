// The Settings menu on the real main window, offscreen, its dialogs answered by real key presses.
#include "Program.h"
#include "app/Application.h"
#include "app/BoardView.h"
#include "ui/Colors.h"
#include "ui/PlainShortcuts.h"

#include <QScreen>
#include <QTest>
#include <limits>

using namespace vermo;
using namespace vermo::test;

namespace {

// The refusal texts are compared in full with what the dialog shows, so a change of wording in the
// program must be repeated here. The speed command has its own text, as it also has an upper
// limit.
const QString notPositive = "It is not an integer value or value is not positive!";
const QString outOfRange = "It is not an integer value or value is too big (small)!";
const QString tooLarge = "The board would be too large!";

// The fields between the bars must match the text that DialogScript records character for
// character, including the blank after the colon of the prompt.
QString heightQuery() {
    return "query|Window Size|Input New Window Height: |Input new window height|selected";
}
QString widthQuery() {
    return "query|Window Size|Input New Window Width: |Input new window width|selected";
}
QString message(const QString& text) {
    return "message|Vermo v1.4|" + text;
}

// The settings the commands may change, to see that a refused command changed none of them.
struct Settings {
    // The order of the members matters: settingsOf() and the expected defaults further down fill
    // this struct by position. Two swapped int members would still compile and would compare the
    // wrong values.
    int BorderWidth, SquareSize, SquaresDistance, BoardWidth, BoardHeight, PendingBoardWidth,
        PendingBoardHeight, Speed, interval;
    Color LinesColor, VermoColor, FoodColor, GroundColor;
    // The size of the window's content shows whether a refused command has laid out the window
    // again, even if the numbers in the game stayed the same.
    QSize client;
    bool operator==(const Settings&) const = default;
};
// The interval is read from the real timer and not worked out from Speed, so a speed that was
// stored without reaching the clock shows up as a difference.
Settings settingsOf(const TForm1& f) {
    const Game& g = f.game;
    return {g.BorderWidth,        g.SquareSize,
            g.SquaresDistance,    g.BoardWidth,
            g.BoardHeight,        g.PendingBoardWidth,
            g.PendingBoardHeight, g.Speed,
            f.Timer1->interval(), g.LinesColor,
            g.VermoColor,         g.FoodColor,
            g.GroundColor,        f.centralWidget()->size()};
}

// Paints the board panel into an image and reads one point of it, in the panel's own coordinates.
QColor pixel(TForm1& f, QPoint at) {
    return QColor(f.Panel1->grab().toImage().pixel(at));
}
// A setting may name a system colour, such as clHighlightText, which only becomes a real colour
// through a palette. The expected colour must therefore be resolved with the palette of the widget
// that is being checked.
QColor colorOf(Color c, const QWidget* w) {
    return ui::ToQColor(c, w->palette());
}
QPoint middle(TForm1& f, Cell c) {
    return f.Panel1->cellRect(c).center();
}

// Grows the vermo by two squares to the right of the start cell, with the clock stopped: cells
// (13, 13), (14, 13) and (15, 13), and puts the food on (3, 20).
void growTwo(TForm1& f) {
    // With the clock stopped, the direct calls to Timer1Timer() below are the only steps, so the
    // cells are the same in each run. Callers that need a running clock must start it again.
    f.Timer1->stop();
    Game& g = f.game;
    g.Direction = Right;
    for (int i = 0; i < 2; ++i) {
        // The food goes right in front of the head, so each step eats it and adds one square: the
        // head moves from 13 to 14 to 15 and the length grows from 1 to 3.
        g.FoodX = g.HeadX + 1;
        g.FoodY = g.HeadY;
        f.Timer1Timer();
    }
    // Parks the food away from row 13, on a known cell where the tests can look for its colour.
    g.FoodX = 3;
    g.FoodY = 20;
    // A failure here returns from this helper only. The calling test is marked as failed but runs
    // on.
    QCOMPARE(g.Length, 3);
}

} // namespace

// Each test builds its own Program, so no setting carries over from one test or data row to the
// next. A command is started by a key click, which comes back only after its dialogs are closed;
// that is why the script of answers must exist before the click.
class SettingsCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietOffscreenWarnings(); }

    void numberQueryTakesOnlyValuesInRange_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        // Zero can stand for a refusal because no command here accepts 0 as a value.
        QTest::addColumn<int>("taken"); // 0: refused
        QTest::addColumn<QString>("refusal");

        struct Command {
            const char* name;
            Qt::Key key;
            QString refusal;
            bool upTo1000;
        };
        // The first three commands accept any positive number that fits; speed alone stops at
        // 1000.
        const Command commands[] = {{"window height", Qt::Key_W, notPositive, false},
                                    {"gap", Qt::Key_S, notPositive, false},
                                    {"square size", Qt::Key_N, notPositive, false},
                                    {"speed", Qt::Key_P, outOfRange, true}};
        struct Text {
            const char* name;
            QString typed;
            int value;
        };
        // The value is what the text should be read as, with 0 for text that is no positive
        // integer. For example $1F is 1 * 16 + 15 = 31, and 2147483648 is one more than the
        // largest 32-bit int.
        const Text texts[] = {
            {"starting text left as it is", QString(), 0},
            {"zero", "0", 0},
            {"negative", "-3", 0},
            {"letters", "abc", 0},
            {"number followed by a letter", "12x", 0},
            {"leading blank", " 7", 7},
            {"hexadecimal after $", "$1F", 31},
            {"hexadecimal after 0x", "0x10", 16},
            {"beyond 32 bits", "2147483648", 0},
            {"1000", "1000", 1000},
            {"1001", "1001", 1001},
        };
        for (const Command& c : commands)
            for (const Text& t : texts) {
                // Applies the limit of the command to the value of the text: 1001 stays 1001 for
                // the gap but becomes 0, a refusal, for the speed, while 1000 is taken by both.
                const int taken = c.upTo1000 && t.value > 1000 ? 0 : t.value;
                QTest::addRow("%s: %s", c.name, t.name)
                    << int(c.key) << t.typed << taken << (taken ? QString() : c.refusal);
            }
        // The lower end of the speed range, which gives the longest interval: 1000 - 1 + 1 = 1000.
        QTest::newRow("speed: 1") << int(Qt::Key_P) << "1" << 1 << QString();
    }
    void numberQueryTakesOnlyValuesInRange() {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(int, taken);
        QFETCH(QString, refusal);
        Program p;
        TForm1& f = *p.Form1;
        // A length of 3 lets the checks below tell a game that went on (still 3) from a new game
        // (back to 1).
        growTwo(f);
        const Settings before = settingsOf(f);
        const QString speedText = p.status(2);
        const QString sizeText = p.status(3);

        // The second answer serves whichever dialog comes next: the width query after a good
        // height, or the message after a refusal. For an accepted gap, square size or speed it
        // stays unused, and the count of seen dialogs proves that no second one came.
        DialogScript script({Type(typed), Type("20")});
        QTest::keyClick(&f, Qt::Key(key));

        const QMap<int, QString> query{
            {Qt::Key_W, heightQuery()},
            {Qt::Key_S, "query|Squares Distance|Input New Squares Distance: |Input new squares "
                        "distance|selected"},
            {Qt::Key_N, "query|Vermo Width|Input New Vermo Width: |Input new vermo width|selected"},
            {Qt::Key_P, "query|Speed Level|Input New Speed: |Input new speed from 1 to "
                        "1000|selected"}};
        // A refusal shows the query and then the message, and must leave the settings, the status
        // texts and the running game as they were.
        if (!taken) {
            QCOMPARE(script.seen, QStringList({query[key], message(refusal)}));
            QVERIFY(settingsOf(f) == before);
            QCOMPARE(p.status(2), speedText);
            QCOMPARE(p.status(3), sizeText);
            QCOMPARE(f.game.Length, 3);
            return;
        }
        Game& g = f.game;
        switch (key) {
        case Qt::Key_W:
            // Only the window size command asks twice and starts a new game, hence the length of
            // 1. The width of 20 comes from the second answer of the script.
            QCOMPARE(script.seen, QStringList({heightQuery(), widthQuery()}));
            QCOMPARE(g.BoardHeight, taken);
            QCOMPARE(g.BoardWidth, 20);
            QCOMPARE(p.status(3), QStringLiteral("Window Size: %1 x 20").arg(taken));
            QCOMPARE(g.Length, 1);
            break;
        case Qt::Key_S:
            QCOMPARE(script.seen, QStringList({query[key]}));
            QCOMPARE(g.SquaresDistance, taken);
            QCOMPARE(g.Length, 3);
            break;
        case Qt::Key_N:
            QCOMPARE(script.seen, QStringList({query[key]}));
            QCOMPARE(g.SquareSize, taken);
            QCOMPARE(g.Length, 3);
            break;
        case Qt::Key_P:
            QCOMPARE(script.seen, QStringList({query[key]}));
            QCOMPARE(g.Speed, taken);
            // A higher speed means a shorter interval: 1000 gives 1, and 31 gives 970. The added 1
            // keeps the interval above zero at full speed.
            QCOMPARE(f.Timer1->interval(), 1000 - taken + 1);
            QCOMPARE(p.status(2), QStringLiteral("Speed: %1").arg(taken));
            QCOMPARE(g.Length, 3);
            break;
        }
    }

    void windowSizeStartsANewGameOnTheNewBoard() {
        Program p;
        TForm1& f = *p.Form1;
        growTwo(f);
        // The game is paused first so that the checks at the end can show that the new game clears
        // the pause and starts the clock.
        f.Pause1Click();
        DialogScript script({Type("10"), Type("20")});
        QTest::keyClick(&f, Qt::Key_W);
        QCOMPARE(script.seen, QStringList({heightQuery(), widthQuery()}));
        const Game& g = f.game;
        // The status text puts the height first, as the queries do, while the Cell and QSize
        // values below put the width first.
        QCOMPARE(p.status(3), QStringLiteral("Window Size: 10 x 20"));
        QCOMPARE(g.BoardWidth, 20);
        QCOMPARE(g.BoardHeight, 10);
        QCOMPARE(g.PendingBoardWidth, 20);
        QCOMPARE(g.PendingBoardHeight, 10);
        // The head starts at half the board plus one, in whole numbers: 20 / 2 + 1 = 11 across and
        // 10 / 2 + 1 = 6 down.
        QCOMPARE((Cell{g.HeadX, g.HeadY}), (Cell{11, 6}));
        QCOMPARE(g.Length, 1);
        QCOMPARE(g.Score, 0);
        QCOMPARE(p.status(0), QStringLiteral("Length: 1"));
        QCOMPARE(p.status(1), QStringLiteral("Score: 0"));
        QVERIFY(!g.Paused);
        QVERIFY(f.Timer1->isActive());
        // A cell takes 17 pixels, 14 for the square and 3 for the gap. The 9 is two borders of 3
        // and one more gap of 3. The content is 19 pixels higher than the board, so it is 349 by
        // 198 here.
        QCOMPARE(f.centralWidget()->size(), QSize(9 + 17 * 20, 9 + 17 * 10 + 19));
    }

    // Cancel, a refused height and a board too large each end the command with nothing changed.
    void windowSizeRefusedChangesNothing_data() {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("cancel at the height")
            << QList<Answer>{Escape()} << QStringList{heightQuery()};
        // The height was valid when it was entered, but it may not be stored before the width is
        // accepted too. The comparison of the settings covers the pending sizes as well, so a
        // half-applied command is noticed.
        QTest::newRow("cancel at the width, after a good height")
            << QList<Answer>{Type("10"), Escape()} << QStringList{heightQuery(), widthQuery()};
        QTest::newRow("height 0: message, no width asked")
            << QList<Answer>{Type("0"), Enter()}
            << QStringList{heightQuery(), message(notPositive)};
        QTest::newRow("width refused")
            << QList<Answer>{Type("10"), Type("-1"), Enter()}
            << QStringList{heightQuery(), widthQuery(), message(notPositive)};
        // Regression: a board beyond memory or beyond a window's largest side crashed the game.
        QTest::newRow("board too large for memory")
            << QList<Answer>{Type("100000"), Type("100000"), Enter()}
            << QStringList{heightQuery(), widthQuery(), message(tooLarge)};
        // Both numbers are valid by themselves, the width being the largest 32-bit int, so the
        // refusal has to come from the size of the whole board.
        QTest::newRow("one row too long for memory")
            << QList<Answer>{Type("1"), Type("2147483647"), Enter()}
            << QStringList{heightQuery(), widthQuery(), message(tooLarge)};
    }
    void windowSizeRefusedChangesNothing() {
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, seen);
        Program p;
        TForm1& f = *p.Form1;
        growTwo(f);
        const Settings before = settingsOf(f);
        DialogScript script(answers);
        QTest::keyClick(&f, Qt::Key_W);
        QCOMPARE(script.seen, seen);
        QVERIFY(settingsOf(f) == before);
        QCOMPARE(p.status(3), QStringLiteral("Window Size: 25 x 25"));
        QCOMPARE(f.game.Length, 3);
    }

    // Regression: a square size or gap whose board overflowed a window's largest side crashed.
    // Any size is taken now: the window shows the board through a view that fits the screen.
    void hugeSquareSizeOrGapIsShownThroughAView_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("square size") << int(Qt::Key_N);
        QTest::newRow("gap") << int(Qt::Key_S);
    }
    void hugeSquareSizeOrGapIsShownThroughAView() {
        QFETCH(int, key);
        // Adding the other part of the cell, a gap of 3 or a square of 14, to this value no longer
        // fits in an int, so the command must lay out the board with wider numbers.
        const int value = std::numeric_limits<int>::max();
        Program p;
        TForm1& f = *p.Form1;
        growTwo(f);
        // Enter would close a message if one appeared. The check for exactly one dialog then fails
        // with a clear result instead of leaving the test waiting.
        DialogScript script({Type(QString::number(value)), Enter()});
        QTest::keyClick(&f, Qt::Key(key));
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(key == Qt::Key_N ? f.game.SquareSize : f.game.SquaresDistance, value);
        // The frame is measured with its title bar and edges, against the part of the screen that
        // is free for windows.
        const QRect room = f.screen()->availableGeometry();
        QVERIFY(f.frameGeometry().width() <= room.width());
        QVERIFY(f.frameGeometry().height() <= room.height());
        // The game goes on and the board paints around the head.
        f.Timer1Timer();
        QVERIFY(!f.grab().isNull());
    }

    void squareSizeAndGapKeepEverySquareOnItsCell_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QSize>("board");
        QTest::addColumn<QPoint>("headAt"); // top left of the head's square, cell (15, 13)
        // A cell now takes 20 + 3 = 23 pixels, so the board is 25 * 23 + 9 = 584. Cell 15 has 14
        // cells before it and starts after the border of 3 and a gap of 3, which gives 328 across;
        // row 13 gives 282 down.
        QTest::newRow("square size 20")
            << int(Qt::Key_N) << "20" << QSize(584, 584) << QPoint(23 * 14 + 6, 23 * 12 + 6);
        // A cell now takes 14 + 1 = 15 pixels and the fixed part shrinks to 3 + 3 + 1 = 7, so the
        // board is 25 * 15 + 7 = 382 and the first cell starts at 4.
        QTest::newRow("gap 1") << int(Qt::Key_S) << "1" << QSize(382, 382)
                               << QPoint(15 * 14 + 4, 15 * 12 + 4);
    }
    void squareSizeAndGapKeepEverySquareOnItsCell() {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QSize, board);
        QFETCH(QPoint, headAt);
        Program p;
        TForm1& f = *p.Form1;
        growTwo(f);
        // growTwo() left the clock stopped; it must run here for the check that the command does
        // not stop it.
        f.Timer1->start();
        DialogScript script({Type(typed)});
        QTest::keyClick(&f, Qt::Key(key));
        // The game went on in place: no new game, and the clock still runs.
        QVERIFY(f.Timer1->isActive());
        // Stopped again before any pixel is read, so that the vermo cannot move between the
        // picture and the checks.
        f.Timer1->stop();
        QCOMPARE(f.game.Length, 3);
        QCOMPARE(f.Panel1->size(), board);
        QCOMPARE(f.centralWidget()->size(), board + QSize(0, 19));
        QCOMPARE(f.Panel1->cellRect({15, 13}).topLeft(), headAt);

        const QImage image = f.Panel1->grab().toImage();
        QCOMPARE(image.size(), board);
        const QColor vermo = colorOf(f.game.VermoColor, f.Panel1);
        for (const Cell c : f.game.Chain)
            QCOMPARE(QColor(image.pixel(middle(f, c))), vermo);
        QCOMPARE(QColor(image.pixel(middle(f, {3, 20}))), colorOf(clRed, f.Panel1));
        // Where the squares were before, now ground (the cells there are free).
        const Geometry old{3, 14, 3};
        // Half a square of 14 leads from the start of the old cell to its middle. Cell 3 began at
        // 6 + 2 * 17 = 40, so the point is 47 across, and cell 20 gives 336 down. With squares of
        // 20 that point lies in cell (2, 15), with a gap of 1 in cell (3, 23); neither holds food
        // or vermo.
        const QPoint oldFood(int(old.cellStart(3)) + 7, int(old.cellStart(20)) + 7);
        const QPoint oldTail(int(old.cellStart(13)) + 7, int(old.cellStart(13)) + 7);
        QCOMPARE(QColor(image.pixel(oldFood)), colorOf(f.game.GroundColor, f.Panel1));
        if (key == Qt::Key_N) // with gap 1 the old tail's middle is now the gap beside the tail
            QCOMPARE(QColor(image.pixel(oldTail)), colorOf(f.game.GroundColor, f.Panel1));
        // The grid follows: its last line lies in the gap behind the last cell.
        const int lastLine = int(f.game.geometry().lineAt(25));
        QCOMPARE(QColor(image.pixel(lastLine, board.height() / 3)),
                 colorOf(f.game.LinesColor, f.Panel1));
    }

    void colourCommands_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QColor>("chosen"); // invalid: OK on the colour the dialog opened on
        QTest::addColumn<QString>("what");
        // The colours differ from those the game starts with, so a command that does nothing
        // cannot pass an OK row.
        const QColor green(0, 255, 0), teal(0x12, 0x80, 0x80), grey(0x40, 0x40, 0x40);
        QTest::newRow("lines, OK") << int(Qt::Key_L) << true << green << "lines";
        QTest::newRow("lines, Cancel") << int(Qt::Key_L) << false << green << "lines";
        QTest::newRow("food, OK") << int(Qt::Key_F) << true << teal << "food";
        QTest::newRow("food, Cancel") << int(Qt::Key_F) << false << teal << "food";
        QTest::newRow("vermo, OK") << int(Qt::Key_A) << true << green << "vermo";
        QTest::newRow("vermo, OK on the system colour")
            << int(Qt::Key_A) << true << QColor() << "vermo";
        QTest::newRow("vermo, Cancel") << int(Qt::Key_A) << false << green << "vermo";
        QTest::newRow("ground, OK") << int(Qt::Key_B) << true << grey << "ground";
        QTest::newRow("ground, Cancel") << int(Qt::Key_B) << false << grey << "ground";
    }
    void colourCommands() {
        QFETCH(int, key);
        QFETCH(bool, ok);
        QFETCH(QColor, chosen);
        QFETCH(QString, what);
        Program p;
        TForm1& f = *p.Form1;
        growTwo(f);
        Game& g = f.game;
        // A reference into the game, so that it shows the new value after the command. The old
        // value has to be copied before the key is pressed.
        Color& setting = what == "lines"   ? g.LinesColor
                         : what == "food"  ? g.FoodColor
                         : what == "vermo" ? g.VermoColor
                                           : g.GroundColor;
        const Color before = setting;
        const QColor shownBefore = colorOf(before, f.Panel1);
        // The points rely on the default layout. The gap before the first cell covers pixels 3 to
        // 5, with the grid line in the middle at 4; (5, 5) is in the same gap but beside the
        // lines, so it shows plain ground. Food and vermo are looked up on the cells that
        // growTwo() filled.
        const QPoint where = what == "lines"   ? QPoint(4, 200)
                             : what == "food"  ? middle(f, {3, 20})
                             : what == "vermo" ? middle(f, {14, 13})
                                               : QPoint(5, 5);
        QCOMPARE(pixel(f, where), shownBefore);

        DialogScript script({ok ? (chosen.isValid() ? Choose(chosen) : Enter()) : Escape()});
        QTest::keyClick(&f, Qt::Key(key));
        // The dialog must open on the colour as it appears on the board, with a system colour
        // already resolved to its red, green and blue.
        QCOMPARE(script.seen, QStringList({"colour|" + shownBefore.name()}));
        const QColor now = ok ? (chosen.isValid() ? chosen : shownBefore) : shownBefore;
        // OK stores a fixed colour, even when the dialog was left on the system colour it opened
        // with. Cancel must keep the original setting, including its link to the system colour.
        QCOMPARE(setting, ok ? ui::FromQColor(now) : before);
        QCOMPARE(pixel(f, where), now);
        if (what == "vermo") {
            const QImage image = f.Panel1->grab().toImage();
            // The first check looked at the middle square only; here the whole chain must have the
            // new colour.
            for (const Cell c : g.Chain)
                QCOMPARE(QColor(image.pixel(middle(f, c))), now);
        }
    }

    void defaultSettingsRestoreEverythingAndStartANewGame_data() {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("demo");
        QTest::newRow("while running") << false << false;
        QTest::newRow("while paused: the pause ends") << true << false;
        QTest::newRow("in the demonstration, which stays on") << false << true;
    }
    void defaultSettingsRestoreEverythingAndStartANewGame() {
        QFETCH(bool, paused);
        QFETCH(bool, demo);
        Program p;
        TForm1& f = *p.Form1;
        Game& g = f.game;
        if (demo)
            QTest::keyClick(&f, Qt::Key_F5);
        f.Timer1->stop();
        g.BorderWidth = 5;
        g.SquareSize = 20;
        g.SquaresDistance = 1;
        // The board size is set through the pending values, which the new game started below takes
        // over.
        g.PendingBoardWidth = 30;
        g.PendingBoardHeight = 12;
        f.New1Click();
        g.Speed = 5;
        // The fields were written directly, past the commands, so the clock and the panel's
        // colours have to be brought in line by hand.
        f.Timer1->setInterval(g.TimerInterval());
        g.LinesColor = 0x00123456;
        g.VermoColor = 0x00654321;
        g.FoodColor = 0x00ABCDEF;
        g.GroundColor = clWhite;
        f.Panel1->refreshColors();
        f.Timer1->stop();
        if (!demo)
            growTwo(f);
        // The clock runs before the optional pause, so that F3 pauses a game in progress.
        f.Timer1->start();
        if (paused)
            QTest::keyClick(&f, Qt::Key_F3);

        // An empty script: the command must do its work without asking anything.
        DialogScript script({});
        QTest::keyClick(&f, Qt::Key_D);
        QVERIFY(script.seen.isEmpty());

        // The values stand in the order of the members of Settings. The interval follows from the
        // speed, 1000 - 900 + 1 = 101, and the size from the layout: 25 * 17 + 9 = 434 across, and
        // 19 more down.
        const Settings defaults{3,
                                14,
                                3,
                                25,
                                25,
                                25,
                                25,
                                900,
                                101,
                                clBlue,
                                clHighlightText,
                                clRed,
                                clBlack,
                                QSize(434, 453)};
        QVERIFY(settingsOf(f) == defaults);
        QCOMPARE(p.status(2), QStringLiteral("Speed: 900"));
        QCOMPARE(p.status(3), QStringLiteral("Window Size: 25 x 25"));
        QCOMPARE(p.status(1), QStringLiteral("Score: 0"));
        QCOMPARE(g.Length, 1);
        QCOMPARE(g.DemoMode, demo);
        QCOMPARE(f.Demonstration1->isChecked(), demo);
        QVERIFY(!g.Paused);
        QCOMPARE(ui::PlainShortcuts::caption(f.Pause1), QStringLiteral("Pause"));
        QVERIFY(f.Timer1->isActive());
        f.Timer1->stop();
        // Moves the food to a known cell, away from the head in the middle of the board, so that
        // its colour can be checked at a fixed place.
        g.FoodX = 1;
        g.FoodY = 1;
        QCOMPARE(pixel(f, QPoint(5, 5)), QColor(Qt::black));
        QCOMPARE(pixel(f, QPoint(4, 200)), QColor(Qt::blue));
        QCOMPARE(pixel(f, middle(f, {1, 1})), QColor(Qt::red));
        QCOMPARE(pixel(f, middle(f, {g.HeadX, g.HeadY})), colorOf(clHighlightText, f.Panel1));
    }

    // A stopped clock stays stopped: the new pace starts with the unpause.
    void speedWhilePausedTakesEffectAtTheUnpause() {
        Program p;
        TForm1& f = *p.Form1;
        QTest::keyClick(&f, Qt::Key_F3);
        DialogScript script({Type("1000")});
        QTest::keyClick(&f, Qt::Key_P);
        QCOMPARE(script.seen.size(), 1);
        // The new interval is already set on the stopped timer, 1000 - 1000 + 1 = 1, but setting
        // it must not start the clock.
        QCOMPARE(f.Timer1->interval(), 1);
        QVERIFY(!f.Timer1->isActive());
        QCOMPARE(p.status(2), QStringLiteral("Speed: 1000"));
        QTest::keyClick(&f, Qt::Key_F3);
        QVERIFY(f.Timer1->isActive());
        QCOMPARE(f.Timer1->interval(), 1);
    }

    // The dialogs do not stop the clock: the vermo moves while the query is open, and the value
    // is applied to the game as it stands when the query closes.
    void clockRunsWhileAQueryIsOpen() {
        Program p;
        TForm1& f = *p.Form1;
        QTest::keyClick(&f, Qt::Key_F5); // the autopilot never runs into a wall
        QSet<QPair<int, int>> headCells;
        // This answer runs while the query is open. Waiting with qWait() keeps events flowing, so
        // the timer can tick. At the starting interval of 101 ms the three moves to a fourth cell
        // take about a third of a second; the loop gives up after 200 waits of 10 ms, so a stopped
        // clock fails the test instead of hanging it.
        DialogScript script({[&](QWidget* dialog) {
            for (int i = 0; i < 200 && headCells.size() < 4; ++i) {
                // The set ignores a cell it already holds, so its size grows only when the head
                // has moved to a new cell.
                headCells.insert({f.game.HeadX, f.game.HeadY});
                QTest::qWait(10);
            }
            Type("500")(dialog);
        }});
        QTest::keyClick(&f, Qt::Key_P);
        QCOMPARE(script.seen.size(), 1);
        QVERIFY(headCells.size() >= 4);
        QCOMPARE(f.game.Speed, 500);
        QCOMPARE(f.Timer1->interval(), 501);
        QVERIFY(f.Timer1->isActive());
    }
};

// The tests need the program's own application object, and it must exist before any window is
// built. The result of qExec() becomes the exit code, which is 0 only if no test failed.
int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    SettingsCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SettingsCommandsTest.moc"
