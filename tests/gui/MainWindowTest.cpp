// The real main window, offscreen, driven by real key presses.
#include "../store/StoreTestSupport.h"
#include "Program.h"
#include "app/Application.h"
#include "app/BoardView.h"
#include "app/Desktop.h"
#include "app/Unit1.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreTable.h"
#include "scores/ScoreTableModel.h"
#include "scores/Unit4.h"
#include "store/Scrambler.h"
#include "store/SettingsFile.h"
#include "ui/Colors.h"
#include "ui/FramePaints.h"
#include "ui/PlainShortcuts.h"
#include "ui/StatusPanels.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace vermo;
using test::Program;
using test::whenModal;

// Drives the program's real main window with simulated key presses and direct calls, and checks
// the game's state, the painted pixels, the status texts and the data files that remain on disk. A
// test that needs the program builds its own, if need be with a callback that fills the data
// folder before the start reads it, and then works through the form. Where the running timer would
// disturb a result, the test stops it and makes the moves by calling the timer's handler. Painting
// is checked by an event filter on the board, and files by comparing the folder before the start
// with the folder after the close.
Q_DECLARE_METATYPE(store::support::NotAFile)

namespace {

// The widget's own palette goes into the conversion, so the expected color is resolved for the
// widget whose pixels are compared. QColor::rgb() gives full alpha, as QImage::pixel() does for an
// opaque image.
QRgb rgb(std::uint32_t color, const QWidget* w) {
    return ui::ToQColor(color, w->palette()).rgb();
}

// Collects what the board is asked to paint.
struct PaintRecorder : QObject {
    QRegion painted;
    // The regions are joined, so the record tells which pixels were painted but not how often or
    // in what order. Returning false lets the widget still paint. A grab() of the watched widget
    // also sends a paint event and would add the whole board, so compare the record before
    // grabbing.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// Throws out of the handler while Qt delivers a posted event, so the error has to be caught around
// the delivery for the run to go on. Events of other types take the usual path.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("board lost");
        return QObject::event(e);
    }
};

} // namespace

// QTest runs the private slots in the order they stand and finds a test's rows by name, in the
// slot with _data added, so both must be renamed together. No game or file carries over from one
// test to the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietenPlatformNotes(); }

    void firstStartShowsTheDesign() {
        Program p;
        // A side of the board is cells * (square + distance) + distance + 6: with squares of 14
        // and a distance of 3 that is 25 * 17 + 3 + 6 = 434. The status bar adds 19 to the height,
        // giving 453.
        QCOMPARE(p.Form1->centralWidget()->size(), QSize(434, 453));
        QCOMPARE(p.Form1->Panel1->size(), QSize(434, 434));
        QCOMPARE(p.Form1->windowTitle(), QStringLiteral("Vermo v1.4"));
        QCOMPARE(p.status(0), QStringLiteral("Length: 1"));
        QCOMPARE(p.status(1), QStringLiteral("Score: 0"));
        QCOMPARE(p.status(2), QStringLiteral("Speed: 900"));
        QCOMPARE(p.status(3), QStringLiteral("Window Size: 25 x 25"));
        QCOMPARE(p.Form1->StatusBar1->height(), 19);
        QCOMPARE(p.Form1->StatusBar1->y(), 434);
        // The interval is 1001 less the speed level, so level 900 waits 101 ms.
        QCOMPARE(p.Form1->Timer1->interval(), 101);
        QCOMPARE(p.Form1->Timer1->timerType(), Qt::PreciseTimer);
        QVERIFY(p.Form1->Timer1->isActive());
        const Game& g = p.Form1->game;
        // The first square stands at half the board plus one in whole numbers: 25 / 2 + 1 = 13
        // each way.
        QCOMPARE((Cell{g.HeadX, g.HeadY}), (Cell{13, 13}));
        // The food's cell is checked by range, not by place. Cells count from 1, so 25 is the last
        // one and 0 would be off the board.
        QVERIFY(g.FoodX >= 1 && g.FoodX <= 25 && g.FoodY >= 1 && g.FoodY <= 25);
        QCOMPARE(p.Form3->Memo1()->document()->firstBlock().text(),
                 QString(26, QLatin1Char(' ')) + QStringLiteral("THE VERMO V1.4"));
    }

    void statusPanelsHaveTheirWidths() {
        Program p;
        const ui::StatusPanels* bar = p.Form1->StatusBar1;
        // Widths are measured from one panel's left edge to the next one's, so any gap between
        // them counts as part of the width. The fourth panel has no neighbor to measure against
        // and is left out.
        QCOMPARE(bar->panelRect(1).left() - bar->panelRect(0).left(), 100);
        QCOMPARE(bar->panelRect(2).left() - bar->panelRect(1).left(), 105);
        QCOMPARE(bar->panelRect(3).left() - bar->panelRect(2).left(), 80);
    }

    void helpTitleLineIsRightAligned_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        // "THE " and the ten characters of the title make 14, so 26 spaces bring the line to 40.
        QTest::newRow("short title padded to 40")
            << "Vermo v1.4" << QString(26, ' ') + "THE VERMO V1.4";
        // 4 + 36 is exactly 40, the border case where the padding comes to nothing.
        QTest::newRow("36 characters need no padding")
            << QString(36, 'a') << "THE " + QString(36, 'A');
        // The line is 54 characters here, so the padding has to stop at zero instead of going
        // negative.
        QTest::newRow("longer title is not cut") << QString(50, 'b') << "THE " + QString(50, 'B');
    }
    void helpTitleLineIsRightAligned() {
        QFETCH(QString, title);
        QFETCH(QString, line);
        QCOMPARE(HelpTitleLine(title.toStdString()), line);
    }

    // The pixels follow from a step of 17 per cell. Grid lines lie at 4, 21 and so on up to 4 + 25
    // * 17 = 429, and a cell's square begins 2 pixels after its line. The thirteenth square thus
    // covers 4 + 12 * 17 + 2 = 210 to 223.
    void boardImageShowsGridAndFirstSquare_data() {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first vertical line") << QPoint(4, 200) << "lines";
        QTest::newRow("second vertical line") << QPoint(21, 100) << "lines";
        QTest::newRow("last vertical line, last pixel") << QPoint(429, 428) << "lines";
        QTest::newRow("first horizontal line") << QPoint(300, 4) << "lines";
        QTest::newRow("last horizontal line, last pixel") << QPoint(428, 429) << "lines";
        // A line is drawn up to its end point but not on it. The last vertical and the last
        // horizontal line would meet at 429, 429, so that pixel keeps the ground color while 428
        // on either line is painted.
        QTest::newRow("end points stay unpainted") << QPoint(429, 429) << "ground";
        QTest::newRow("gap beside a line") << QPoint(5, 5) << "ground";
        QTest::newRow("beyond the last line") << QPoint(430, 200) << "ground";
        QTest::newRow("first square's lit corner") << QPoint(210, 210) << "light";
        QTest::newRow("first square's face") << QPoint(216, 216) << "vermo";
        QTest::newRow("first square's shaded corner") << QPoint(223, 223) << "dark";
        QTest::newRow("lowered bevel, top left") << QPoint(0, 0) << "dark";
        QTest::newRow("lowered bevel, bottom right") << QPoint(433, 433) << "light";
    }
    void boardImageShowsGridAndFirstSquare() {
        QFETCH(QPoint, pixel);
        QFETCH(QString, expected);
        Program p;
        TForm1& f = *p.Form1;
        // A move between here and the grab would take the square off the pixels the rows look at.
        f.Timer1->stop();
        // Keep the food off the first square so its face shows.
        f.game.FoodX = 1;
        f.game.FoodY = 25;
        const QImage image = f.Panel1->grab().toImage();
        const QPalette& pal = f.Panel1->palette();
        // The last branch takes any name the others do not match, so a new kind of expected color
        // needs a branch of its own or it is compared with the dark one.
        const QRgb want = expected == "lines"    ? rgb(f.game.LinesColor, f.Panel1)
                          : expected == "ground" ? rgb(f.game.GroundColor, f.Panel1)
                          : expected == "vermo"  ? rgb(f.game.VermoColor, f.Panel1)
                          : expected == "light"  ? pal.color(QPalette::Light).rgb()
                                                 : pal.color(QPalette::Dark).rgb();
        QCOMPARE(QColor(image.pixel(pixel)), QColor(want));
    }

    void tinyBoardGridHasTwoLinesEachWay() {
        Program p;
        TForm1& f = *p.Form1;
        f.Timer1->stop();
        // The pending size takes effect with the next new game, so it is set before New1Click and
        // not followed by a resize here.
        f.game.PendingBoardWidth = 1;
        f.game.PendingBoardHeight = 1;
        f.New1Click();
        // The new game starts the timer again, so it has to be stopped a second time.
        f.Timer1->stop();
        // One cell gives 17 + 3 + 6 = 26 pixels each way.
        QCOMPARE(f.Panel1->size(), QSize(26, 26));
        f.game.Chain.clear(); // paint the grid alone
        const QImage image = f.Panel1->grab().toImage();
        const QRgb lines = rgb(f.game.LinesColor, f.Panel1);
        // With one cell the lines stand at 4 and 21, and each runs over pixels 4 to 20. The corner
        // at 21, 21 is the end point of two lines and stays free, as checked below.
        for (int t = 4; t <= 20; ++t) {
            QCOMPARE(image.pixel(4, t), lines);
            QCOMPARE(image.pixel(21, t), lines);
            QCOMPARE(image.pixel(t, 4), lines);
            QCOMPARE(image.pixel(t, 21), lines);
        }
        QVERIFY(image.pixel(21, 21) != lines);
        QVERIFY(image.pixel(12, 12) != lines);
    }

    void plainKeysFireCommandsAndModifiedKeysDoNot() {
        Program p;
        TForm1& f = *p.Form1;
        // Pausing first makes the later check telling: a plain F2 or F3 would turn the caption
        // back to "Pause", so "Unpause" shows that neither modified key got through.
        QTest::keyClick(&f, Qt::Key_F3);
        QCOMPARE(ui::PlainShortcuts::caption(f.Pause1), QStringLiteral("Unpause"));
        QTest::keyClick(&f, Qt::Key_F2, Qt::ShiftModifier);
        QTest::keyClick(&f, Qt::Key_F3, Qt::ControlModifier);
        QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
        QTest::keyClick(&f, Qt::Key_Q, Qt::AltModifier);
        QCOMPARE(ui::PlainShortcuts::caption(f.Pause1), QStringLiteral("Unpause"));
        QVERIFY(f.isVisible());
        // The data folder starts without this file and closing writes it, so its absence confirms
        // that neither modified Q closed the program.
        QVERIFY(!QFile::exists(p.dataFile("vermo.set")));
    }

    void qClosesTheProgramAndWritesTheSettings() {
        Program p;
        QTest::keyClick(p.Form1.get(), Qt::Key_Q);
        QVERIFY(!p.Form1->isVisible());
        // The close writes the settings although the run changed none, because the folder held no
        // settings file to begin with. Compare onlyWhatChangedIsWritten, where an unchanged file
        // that was loaded is left alone.
        QVERIFY(QFile::exists(p.dataFile("vermo.set")));
    }

    void shortcutsActFromTheHelpWindow() {
        Program p;
        p.Form3->show();
        p.Form3->activateWindow();
        // The key goes to the text widget of another window, yet has to reach the main window's
        // command. F3 comes before Q because Q closes the main window.
        QTest::keyClick(p.Form3->Memo1(), Qt::Key_F3);
        QCOMPARE(ui::PlainShortcuts::caption(p.Form1->Pause1), QStringLiteral("Unpause"));
        QTest::keyClick(p.Form3->Memo1(), Qt::Key_Q);
        QVERIFY(!p.Form1->isVisible());
    }

    void shortcutKeyTypesIntoAnOpenModalDialog() {
        Program p;
        QInputDialog dialog(p.Form1.get());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QLineEdit* edit = dialog.findChild<QLineEdit*>();
        QVERIFY(edit);
        // show() does not block, so the test waits until Qt counts the dialog as the active modal
        // window before it types.
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        QTest::keyClick(edit, Qt::Key_Q);
        QTest::keyClick(edit, Qt::Key_F3);
        // The letter must land in the edit as text, and F3 leaves no trace there. The two checks
        // below show that neither key also ran its command behind the dialog.
        QCOMPARE(edit->text(), QStringLiteral("q"));
        QVERIFY(p.Form1->isVisible());
        QCOMPARE(ui::PlainShortcuts::caption(p.Form1->Pause1), QStringLiteral("Pause"));
    }

    void menuShowsEveryCommandWithItsKey() {
        Program p;
        const QList<QPair<QAction*, QString>> items{
            {p.Form1->New1, "New\tF2"},
            {p.Form1->Pause1, "Pause\tF3"},
            {p.Form1->HighScores1, "High Scores...\tF4"},
            {p.Form1->Demonstration1, "Demonstration\tF5"},
            {p.Form1->Exit1, "Exit\tQ"},
            {p.Form1->WindowSize1, "Window Size...\tW"},
            {p.Form1->Squaresdistance1, "Squares Distance...\tS"},
            {p.Form1->VermoWidth1, "Vermo Width...\tN"},
            {p.Form1->SpeedLevel1, "Speed Level...\tP"},
            {p.Form1->LinesColor1, "Lines Color...\tL"},
            {p.Form1->FoodColor1, "Food Color...\tF"},
            {p.Form1->VermoColor1, "Vermo Color...\tA"},
            {p.Form1->GroundColor1, "Background Color...\tB"},
            {p.Form1->DefaultSettings1, "Default Settings\tD"},
            {p.Form1->Help2, "Help...\tH"},
            {p.Form1->About1, "About...\tF1"},
        };
        for (const auto& [action, shown] : items) {
            QString text = action->text();
            // Drops the marks of the access keys as a menu shows them. Of a doubled "&&" the first
            // is kept, because another one follows it, and the second goes, which leaves the one
            // "&" the user sees.
            text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            QCOMPARE(text, shown);
        }
        // actions() also counts separators, so these numbers hold for menus without any. 5 + 9 + 2
        // are the 16 entries of the list above, so a command added to a menu but not to the list
        // fails here.
        QCOMPARE(p.Form1->Game1->actions().size(), 5);
        QCOMPARE(p.Form1->Settings1->actions().size(), 9);
        QCOMPARE(p.Form1->Help1->actions().size(), 2);
    }

    void newPauseAndDemonstrationByKeys() {
        Program p;
        TForm1& f = *p.Form1;
        QTest::keyClick(&f, Qt::Key_F3);
        QVERIFY(!f.Timer1->isActive());
        QCOMPARE(ui::PlainShortcuts::caption(f.Pause1), QStringLiteral("Unpause"));

        // Eat once so that New has something to reset.
        f.game.Paused = false;
        // With the food one cell ahead in the direction of travel, the single call below is sure
        // to eat. Only the flag was cleared by hand: the timer still stands and the caption still
        // says "Unpause".
        f.game.Direction = Right;
        f.game.FoodX = f.game.HeadX + 1;
        f.game.FoodY = f.game.HeadY;
        f.Timer1Timer();
        QCOMPARE(p.status(0), QStringLiteral("Length: 2"));
        // One food at speed level 900 brings 900 points.
        QCOMPARE(p.status(1), QStringLiteral("Score: 900"));
        // The game is paused again so that F2 has to lift the pause as well as reset length and
        // score: the caption returns to "Pause" and the timer runs.
        f.game.Paused = true;

        QTest::keyClick(&f, Qt::Key_F2);
        QCOMPARE(ui::PlainShortcuts::caption(f.Pause1), QStringLiteral("Pause"));
        QVERIFY(f.Timer1->isActive());
        QCOMPARE(p.status(0), QStringLiteral("Length: 1"));
        QCOMPARE(p.status(1), QStringLiteral("Score: 0"));

        QTest::keyClick(&f, Qt::Key_F5);
        QVERIFY(f.Demonstration1->isChecked());
        QVERIFY(f.game.DemoMode);
        // The demonstration sets off downward, and its low row is 24 on a board of 25 rows.
        QCOMPARE(f.game.Direction, int(Down));
        QCOMPARE(f.game.DemoLowRow, 24);
        // Up must leave the direction alone, since the demonstration steers for itself.
        QTest::keyClick(&f, Qt::Key_Up);
        QCOMPARE(f.game.Direction, int(Down));

        QTest::keyClick(&f, Qt::Key_F5);
        QVERIFY(!f.Demonstration1->isChecked());
        QVERIFY(!f.game.DemoMode);
        QVERIFY(f.Timer1->isActive());
    }

    void arrowKeysSteerOneQuarterTurnPerMove() {
        Program p;
        TForm1& f = *p.Form1;
        f.Timer1->stop();
        f.game.Direction = Right;
        // A reversal is refused, even with a length of 1, and does not use up the turn: Up still
        // works right after it.
        QTest::keyClick(&f, Qt::Key_Left);
        QCOMPARE(f.game.Direction, int(Right));
        QTest::keyClick(&f, Qt::Key_Up);
        // This Left would be a proper quarter turn from Up, but the turn of this move is spent.
        // The move made by Timer1Timer gives it back, and the same key then works.
        QTest::keyClick(&f, Qt::Key_Left);
        QCOMPARE(f.game.Direction, int(Up));
        f.Timer1Timer();
        QTest::keyClick(&f, Qt::Key_Left);
        QCOMPARE(f.game.Direction, int(Left));
    }

    // The window sees arrow keys before whichever of its widgets has the focus, and they go no
    // further.
    void arrowKeysSteerWhateverWidgetHasTheFocus() {
        Program p;
        TForm1& f = *p.Form1;
        f.Timer1->stop();
        auto* edit = new QLineEdit(QStringLiteral("abc"), f.Client);
        edit->show();
        edit->setFocus();
        edit->setCursorPosition(1);
        // Makes sure the edit really has the focus; without it the cursor check below would prove
        // nothing.
        QCOMPARE(f.focusWidget(), edit);
        f.game.Direction = Right;
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(f.game.Direction, int(Up));
        // The turn is spent by now, so this key cannot steer, yet it must still be kept from the
        // edit. Had it arrived there, the cursor would have gone from 1 to 0.
        QTest::keyClick(edit, Qt::Key_Left);
        QCOMPARE(edit->cursorPosition(), 1);
        // X belongs to no command, so it passes through to the edit and is inserted at the cursor:
        // "abc" becomes "axbc".
        QTest::keyClick(edit, Qt::Key_X);
        QCOMPARE(edit->text(), QStringLiteral("axbc"));
    }

    // Arrow keys in an open menu move through the menu and must not steer.
    void arrowKeysInAnOpenMenuAreTheMenus() {
        Program p;
        TForm1& f = *p.Form1;
        f.Timer1->stop();
        f.game.Direction = Right;
        // popup() returns at once, unlike exec(), so the test itself can send keys to the open
        // menu.
        f.Game1->popup(f.mapToGlobal(QPoint(0, 0)));
        QTRY_VERIFY(QApplication::activePopupWidget() == f.Game1);
        QTest::keyClick(f.Game1, Qt::Key_Down);
        QTest::keyClick(f.Game1, Qt::Key_Up);
        QCOMPARE(f.game.Direction, int(Right));
        // The direction alone could hide a key that was taken and undone. A turn that is still
        // unspent shows that no arrow reached the game.
        QVERIFY(f.game.CanSteer);
        f.Game1->close();
    }

    // A move repaints the cells it changed and nothing else of the board.
    void moveRepaintsOnlyTheCellsItChanged_data() {
        QTest::addColumn<bool>("eats");
        QTest::newRow("plain move: old tail and new head") << false;
        QTest::newRow("eating: old food, new food and new head") << true;
    }
    void moveRepaintsOnlyTheCellsItChanged() {
        QFETCH(bool, eats);
        Program p;
        TForm1& f = *p.Form1;
        f.Timer1->stop();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The window's first full paint has to be over before the recorder is installed, or it
        // would be counted as the move's.
        QCoreApplication::processEvents();
        f.game.Direction = Right;
        const Cell start{f.game.HeadX, f.game.HeadY};
        const Cell ahead{start.x + 1, start.y};
        f.game.FoodX = eats ? ahead.x : 1;
        f.game.FoodY = eats ? ahead.y : 1;
        PaintRecorder recorder;
        f.Panel1->installEventFilter(&recorder);
        f.Timer1Timer();
        // The move only asks for a repaint, which comes with a later frame, so the test waits for
        // it. The events processed after that give any surplus paint the chance to show up in the
        // record.
        QTRY_VERIFY(!recorder.painted.isEmpty());
        QCoreApplication::processEvents();
        // The cell ahead changes in both rows. On eating, the tail stays where it is, so the start
        // cell is not repainted but the new food's cell is. The food's coordinates are read after
        // the move and so name the new place.
        QRegion expected = f.Panel1->cellRect(ahead);
        if (eats)
            expected += f.Panel1->cellRect({f.game.FoodX, f.game.FoodY});
        else
            expected += f.Panel1->cellRect(start);
        QCOMPARE(recorder.painted, expected);
    }

    // A new game on the same board repaints the last game's cells and the new ones, not the whole
    // board, and what the screen then shows is what a full repaint draws.
    void newGameRepaintsOnlyTheCellsItChanged() {
        Program p;
        TForm1& f = *p.Form1;
        f.Timer1->stop();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.game.Direction = Right;
        f.game.FoodX = f.game.HeadX + 1;
        f.game.FoodY = f.game.HeadY;
        f.Panel1->update(); // the food was moved by hand
        for (int i = 0; i < 3; ++i)
            f.Timer1Timer();
        QTRY_VERIFY(!f.Frames->waiting()); // the frame that paints the three moves
        // Collected before F2, while the chain and the food are still those of the old game. The
        // new game's head and food can be added only after the key press.
        QRegion expected;
        for (const Cell c : f.game.Chain)
            expected += f.Panel1->cellRect(c);
        expected += f.Panel1->cellRect({f.game.FoodX, f.game.FoodY});
        PaintRecorder recorder;
        f.Panel1->installEventFilter(&recorder);

        QTest::keyClick(&f, Qt::Key_F2);
        QTRY_VERIFY(!recorder.painted.isEmpty());
        QCoreApplication::processEvents();

        expected += f.Panel1->cellRect({f.game.HeadX, f.game.HeadY});
        expected += f.Panel1->cellRect({f.game.FoodX, f.game.FoodY});
        QCOMPARE(recorder.painted, expected);
        const QPoint at = f.Panel1->mapTo(&f, QPoint(0, 0));
        // The screen's copy holds what the partial repaints left there, whereas the board's grab()
        // draws it anew. Both are brought to one pixel format so that the comparison sees just the
        // colors.
        const QImage shown =
            f.screen()
                ->grabWindow(f.winId(), at.x(), at.y(), f.Panel1->width(), f.Panel1->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, f.Panel1->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void gameOverStopsTheClockAndPauseDoesNothing() {
        Program p;
        TForm1& f = *p.Form1;
        // The head and the chain must name the same cell. From column 1 a move to the left leaves
        // the board and ends the game.
        f.game.HeadX = 1;
        f.game.Chain = {{1, 13}};
        f.game.Direction = Left;
        const QString length = p.status(0);
        // The game over message; a score of 0 asks for nothing more.
        whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
        // The call does not return until the message is closed, which is why the key press for it
        // was arranged beforehand.
        f.Timer1Timer();
        QVERIFY(f.game.GameOver);
        QVERIFY(!f.Timer1->isActive());
        // After the end F3 must neither change the caption nor start the timer, which would set a
        // finished game moving again.
        QTest::keyClick(&f, Qt::Key_F3);
        QCOMPARE(ui::PlainShortcuts::caption(f.Pause1), QStringLiteral("Pause"));
        QVERIFY(!f.Timer1->isActive());
        QCOMPARE(p.status(0), length);
    }

    // At the top speed a firing of the clock after the window was held up makes the moves it owes
    // at once, each a whole move, up to the bound; the count runs on the system's clock.
    void firingAfterAStallMakesTheMovesOwed() {
        store::SettingsRecord fast;
        // The start cell is 60 / 2 + 1 = 31, so 16 moves end at column 47. On the usual 25 columns
        // they would run from 13 into the wall.
        fast.BoardWidth = 60;
        fast.Speed = 1000;
        Program p(
            [&](const QString& dir) {
                QVERIFY(store::SaveSettingsFile(dir + "/vermo.set", fast));
            },
            Program::Stopped);
        TForm1& f = *p.Form1;
        Game& g = f.game;
        g.Direction = Right;
        // The food lies far from row 13, so none of the moves eats and the length stays 1.
        g.FoodX = 1;
        g.FoodY = 1;
        QCOMPARE((Cell{g.HeadX, g.HeadY}), (Cell{31, 13}));
        QTest::qWait(40); // more than 16 moves' time at 1 ms
        // About 40 moves are due by now, and the bound cuts them off. The handler returns the
        // number it made.
        QCOMPARE(f.Timer1Fired(), GameClock::MaxMovesPerEvent);
        QCOMPARE((Cell{g.HeadX, g.HeadY}), (Cell{31 + GameClock::MaxMovesPerEvent, 13}));
        QCOMPARE(g.Length, 1);
        QCOMPARE(int(g.Chain.size()), 1);
        // The head's cell is marked on the board and the one just before it is free again, so the
        // moves made in a batch also cleared up behind them.
        QCOMPARE(g.Board.at(31 + GameClock::MaxMovesPerEvent, 13), std::uint8_t{1});
        QCOMPARE(g.Board.at(31 + GameClock::MaxMovesPerEvent - 1, 13), std::uint8_t{0});
    }

    void vermoMovesOnItsOwnClock() {
        Program p;
        const Game& g = p.Form1->game;
        const Cell start{g.HeadX, g.HeadY};
        QTRY_VERIFY_WITH_TIMEOUT((Cell{g.HeadX, g.HeadY}) != start, 2000);
    }

    void newGameFollowsThePendingSize() {
        Program p;
        TForm1& f = *p.Form1;
        f.game.PendingBoardWidth = 10;
        f.game.PendingBoardHeight = 5;
        f.game.SquareSize = 20;
        f.game.SquaresDistance = 1;
        QTest::keyClick(&f, Qt::Key_F2);
        // 10 * (20 + 1) + 1 + 6 = 217 wide, and 5 * 21 + 1 + 6 = 112 high plus 19 for the status
        // bar. The head goes to 10 / 2 + 1 = 6 and 5 / 2 + 1 = 3.
        QCOMPARE(f.centralWidget()->size(), QSize(217, 131));
        QCOMPARE((Cell{f.game.HeadX, f.game.HeadY}), (Cell{6, 3}));
    }

    void errorInAHandlerIsShownAndTheRunGoesOn() {
        Program p;
        Thrower thrower;
        QString shownText, shownTitle;
        whenModal([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shownText = box->text();
                shownTitle = box->windowTitle();
                // The error's text is shown as plain text, so markup characters in it appear as
                // they are.
                QCOMPARE(box->textFormat(), Qt::PlainText);
            }
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // Waiting runs the event loop, which is where the posted event is delivered and throws.
        QTRY_COMPARE(shownText, QStringLiteral("board lost"));
        QCOMPARE(shownTitle, QStringLiteral("Vermo v1.4"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The head is noted after the message is gone, so a change from here on shows that the
        // game's timer outlived the error.
        const Cell head{p.Form1->game.HeadX, p.Form1->game.HeadY};
        QTRY_VERIFY_WITH_TIMEOUT((Cell{p.Form1->game.HeadX, p.Form1->game.HeadY}) != head, 2000);
    }

    // A settings file the game could not run with must not stop the start: what it cannot take
    // keeps its value, and so does everything after it.
    void unplayableSettingsKeepTheirValues_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QSize>("client");
        // 1000 columns are wider than the offscreen screen's 800 pixels: the window, 2 pixels of
        // frame on each side, shows them through a view.
        QTest::newRow("board too large to build")
            << QByteArray("3 1000 300000 3 14 1 0 0 0 0\n") << "Speed: 900"
            << "Window Size: 25 x 1000" << QSize(796, 453);
        // The board size comes before the refused 0 and is taken: 30 * 17 + 9 = 519 and 20 * 17 +
        // 9 + 19 = 368. The speed level 1 comes after it and is not, so 900 stays.
        QTest::newRow("square without size")
            << QByteArray("3 30 20 3 0 1 0 0 0 0\n") << "Speed: 900"
            << "Window Size: 20 x 30" << QSize(519, 368);
        QTest::newRow("speed level 0") << QByteArray("3 30 20 3 14 0 0 0 0 0\n") << "Speed: 900"
                                       << "Window Size: 20 x 30" << QSize(519, 368);
        // The refused number is the columns, so the rows behind it are not taken either, though 20
        // alone would be playable.
        QTest::newRow("empty board") << QByteArray("3 0 20 3 14 1 0 0 0 0\n") << "Speed: 900"
                                     << "Window Size: 25 x 25" << QSize(434, 453);
    }
    void unplayableSettingsKeepTheirValues() {
        QFETCH(QByteArray, text);
        QFETCH(QString, speed);
        QFETCH(QString, size);
        QFETCH(QSize, client);
        Program p(
            [&](const QString& dir) { QVERIFY(store::ScrambleFile(dir + "/vermo.set", text)); });
        QCOMPARE(p.status(2), speed);
        QCOMPARE(p.status(3), size);
        QCOMPARE(p.Form1->centralWidget()->size(), client);
        // The colors come last in the file, where they are 0. Blue is the start value and shows
        // that reading had stopped before them.
        QCOMPARE(p.Form1->game.LinesColor, clBlue);
        QVERIFY(p.Form1->Timer1->isActive());
    }

    // Something other than a regular file under a data file's name is neither read at start nor
    // written, followed or replaced at close; the game runs on its start values meanwhile, and
    // the other data file is still written as usual.
    void foreignEntryUnderADataFileNameStaysAsItWas_data() {
        using store::support::NotAFile;
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<NotAFile>("entry");
        // Two file names with seven kinds of entry each make 14 rows.
        for (const char* fileName : {"vermo.set", "vermo.sco"}) {
            const auto row = [&](const char* what, NotAFile entry) {
                QTest::addRow("%s %s", fileName, what) << QString::fromLatin1(fileName) << entry;
            };
            row("link to a sound file", NotAFile::LinkToFile);
            row("dangling link", NotAFile::DanglingLink);
            row("link to a directory", NotAFile::LinkToDirectory);
            row("fifo", NotAFile::Fifo);
            row("socket", NotAFile::Socket);
            row("device", NotAFile::Device);
            row("directory", NotAFile::Directory);
        }
    }
    void foreignEntryUnderADataFileNameStaysAsItWas() {
        using store::support::NotAFile;
        QFETCH(QString, fileName);
        QFETCH(NotAFile, entry);
        if (!store::support::CanPlace(entry))
            QSKIP("this system makes no such entry");
        const bool settings = fileName == QLatin1String("vermo.set");
        const QString otherName =
            settings ? QStringLiteral("vermo.sco") : QStringLiteral("vermo.set");
        QStringList before;
        bool placed = false;
        Program p([&](const QString& dir) {
            const QString path = dir + QLatin1Char('/') + fileName;
            placed = store::support::Place(entry, path);
            // What a followed link would find: settings far from the start values, or a table
            // other than the default one.
            if (placed && entry == NotAFile::LinkToFile)
                placed = settings ? store::ScrambleFile(QFile::symLinkTarget(path),
                                                        "3 30 20 3 14 1 0 0 0 0\n")
                                  : SaveScoreFile(QFile::symLinkTarget(path),
                                                  ScoreTable({"Followed=99999"}).Text());
            // Taken at the end of the setup and after the entry is in place, so the later
            // comparison shows that the start itself altered nothing in the folder.
            before = store::support::Snapshot(dir);
        });
        // A device node can fail for lack of privilege, which shows only on trying and is no
        // failure of the program. For the other kinds a failed setup fails the test below.
        if (!placed && entry == NotAFile::Device)
            QSKIP("making a device node needs a privilege this run does not have");
        QVERIFY(placed);
        // The file behind the link asks for speed level 1 and a size of 20 x 30, so the start
        // values here show that the link was not followed.
        QCOMPARE(p.status(2), QStringLiteral("Speed: 900"));
        QCOMPARE(p.status(3), QStringLiteral("Window Size: 25 x 25"));
        QCOMPARE(p.Form4->Scores->table().Lines(), ScoreTable::DefaultLines());
        QCOMPARE(p.Form4->ValueListEditor1()->model()->rowCount(), 10);
        QCOMPARE(store::support::Snapshot(p.dir.path()), before);

        p.Form1->close();
        // The close writes the other data file, and leaves everything else as it found it: the
        // entry, whatever it leads to, and no new file beside them.
        QVERIFY(store::RegularFileAt(p.dataFile(otherName.toLatin1().constData())));
        QStringList after = store::support::Snapshot(p.dir.path());
        // The other file's line is new since the first snapshot and is taken out before comparing.
        // The space after the name keeps a longer name that begins the same way in the list.
        after.removeIf(
            [&](const QString& line) { return line.startsWith(otherName + QLatin1Char(' ')); });
        QCOMPARE(after, before);
    }

    // A last-write time at the very first moment of 1970 still names the day of the key, so the
    // settings come back and the close keeps them.
    void settingsWrittenAtTheFirstMomentOf1970ComeBack() {
        const QByteArray text = "3 30 20 3 14 1 0 0 0 0\n";
        Program p([&](const QString& dir) {
            const store::Calendar then{QLocale::system(),
                                       [] { return QDateTime::fromSecsSinceEpoch(0); }};
            QVERIFY(store::ScrambleFile(dir + "/vermo.set", text, then));
        });
        // The start value is 900, so a 1 can come only from the file.
        QCOMPARE(p.status(2), QStringLiteral("Speed: 1"));
        p.Form1->close();
        // A file that cannot be read back gives an empty text, which differs from the expected
        // one, so the failure shows as a plain mismatch.
        QCOMPARE(store::UnscrambleFile(p.dataFile("vermo.set")).value_or(QByteArray()), text);
    }

    // A change of locale and back across days: a data file written under C one day, a start and
    // a close under another locale the next day, a start under C: every byte back. Once the
    // start wrote the file anew under the other locale's key for that day, and the close wrote
    // it again, so the first locale's key no longer fitted and the player's data were gone.
    void dataFilesComeBackAcrossDaysAndLocales_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QLocale>("other");
        for (const char* file : {"vermo.set", "vermo.sco"}) {
            QTest::addRow("%s: C, en_US the next day, C", file)
                << QString::fromLatin1(file) << QLocale(QLocale::English, QLocale::UnitedStates);
            QTest::addRow("%s: C, de_DE the next day, C", file)
                << QString::fromLatin1(file) << QLocale(QLocale::German, QLocale::Germany);
        }
    }
    void dataFilesComeBackAcrossDaysAndLocales() {
        QFETCH(QString, fileName);
        QFETCH(QLocale, other);
        const bool settings = fileName == QLatin1String("vermo.set");
        const auto on = [](const QLocale& locale, const QDateTime& moment) {
            // The moment is captured by value, because the calendar calls the inner function long
            // after this one has returned.
            return store::Calendar{locale, [moment] { return moment; }};
        };
        const QDateTime firstDay(QDate(2026, 3, 8), QTime(21, 0));
        const QDateTime nextDay(QDate(2026, 3, 9), QTime(9, 30));
        const QByteArray text =
            settings ? QByteArray("3 30 20 3 14 1 0 0 0 0\n") : QByteArray("Ann=9500\nBob=9400\n");

        // The bytes and the last-write time travel together, since the day of the key is taken
        // from that time. A copy with a fresh time could no longer be read.
        struct Disk {
            QByteArray bytes;
            QDateTime written;
        };
        QTemporaryDir origin;
        const QString first = origin.filePath(fileName);
        QVERIFY(store::ScrambleFile(first, text, on(QLocale::c(), firstDay)));
        const auto read = [](const QString& path) {
            QFile f(path);
            return Disk{f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(),
                        QFileInfo(path).lastModified()};
        };
        const Disk written = read(first);
        // One run in a folder holding the file as it stands, under a calendar; gives the file as
        // the run left it.
        const auto run = [&](const Disk& disk, const store::Calendar& cal,
                             const std::function<void(test::Program&)>& check) {
            Disk left;
            test::Program p(
                [&](const QString& dir) {
                    QFile f(dir + QLatin1Char('/') + fileName);
                    // The flush has to come before the time is set: bytes still buffered would be
                    // written later and move the last-write time to now.
                    QVERIFY(f.open(QIODevice::WriteOnly) &&
                            f.write(disk.bytes) == disk.bytes.size() && f.flush());
                    QVERIFY(f.setFileTime(disk.written, QFileDevice::FileModificationTime));
                },
                test::Program::Stopped, [&](test::Program& q) { q.Form1->Calendar = cal; });
            check(p);
            p.Form1->close();
            // Read while the program object still exists, since the data folder belongs to it.
            left = read(p.dataFile(fileName.toLatin1().constData()));
            return left;
        };

        // Nothing is checked inside this run. What counts is that a start and a close under the
        // other locale leave both the time and the bytes alone, whether or not that locale could
        // read the file.
        const Disk afterOther = run(written, on(other, nextDay), [](test::Program&) {});
        QCOMPARE(afterOther.written, written.written);
        QCOMPARE(afterOther.bytes, written.bytes);
        const Disk back = run(afterOther, on(QLocale::c(), nextDay), [&](test::Program& p) {
            if (settings) {
                QCOMPARE(p.status(2), QStringLiteral("Speed: 1"));
                QCOMPARE(p.status(3), QStringLiteral("Window Size: 20 x 30"));
            } else {
                QCOMPARE(p.Form4->Scores->table().Lines(), (QList<QByteArray>{"Ann=9500", "Bob=9400"}));
            }
        });
        QCOMPARE(back.written, written.written);
        QCOMPARE(back.bytes, written.bytes);
        // The file first written, which no run has touched, also reads back under the next day's
        // calendar: the day of reading does not matter, the day of writing does.
        QCOMPARE(store::UnscrambleFile(first, on(QLocale::c(), nextDay)).value_or(QByteArray()), text);
    }

    // A data file that the run changed is written at close; one it left as it found it is not.
    void onlyWhatChangedIsWritten_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("change");
        QTest::newRow("settings changed") << "vermo.set" << true;
        QTest::newRow("settings as loaded") << "vermo.set" << false;
        QTest::newRow("a score entered") << "vermo.sco" << true;
        QTest::newRow("the table as loaded") << "vermo.sco" << false;
    }
    void onlyWhatChangedIsWritten() {
        QFETCH(QString, fileName);
        QFETCH(bool, change);
        // Both files are set up as of yesterday, so one written again at today's close falls under
        // another day and differs from the first snapshot.
        const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
        const store::Calendar then{QLocale::system(), [=] { return yesterday; }};
        QStringList before;
        test::Program p(
            [&](const QString& dir) {
                QVERIFY(store::SaveSettingsFile(dir + "/vermo.set", store::SettingsRecord{}, then));
                QVERIFY(SaveScoreFile(dir + "/vermo.sco", ScoreTable().Text(), then));
                before = store::support::Snapshot(dir);
            },
            test::Program::Stopped);
        // The change is made directly in the game's state, so the close has to notice it by
        // itself.
        if (change && fileName == QLatin1String("vermo.set"))
            p.Form1->game.Speed = 1;
        if (change && fileName == QLatin1String("vermo.sco"))
            p.Form4->Scores->SetRow(10, "Zoe", "950");
        p.Form1->close();
        const QStringList after = store::support::Snapshot(p.dir.path());
        const QString file = fileName + QLatin1Char(' ');
        const QString other = (fileName == QLatin1String("vermo.set") ? "vermo.sco " : "vermo.set ");
        // The file the row does not name must stay the same in all four rows, so a change to one
        // file does not cause the other to be written.
        QCOMPARE(after.filter(other), before.filter(other));
        // The lines differ exactly when the row made a change, so this one check covers both a
        // missing write and a needless one.
        QCOMPARE(after.filter(file) != before.filter(file), change);
    }

    // Both ends of the speed levels come back, each with its interval: the lowest waits a second,
    // the top one a millisecond.
    void savedSettingsComeBackAtTheNextStart_data() {
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("the lowest speed level")
            << 1 << "Speed: 1" << 1000
            << QByteArray("3 30 20 3 14 1 16711680 255 -2147483634 -2147483630\n");
        QTest::newRow("the top speed level")
            << 1000 << "Speed: 1000" << 1
            << QByteArray("3 30 20 3 14 1000 16711680 255 -2147483634 -2147483630\n");
    }
    void savedSettingsComeBackAtTheNextStart() {
        QFETCH(int, speed);
        QFETCH(QString, shown);
        QFETCH(int, interval);
        QFETCH(QByteArray, expected);
        store::SettingsRecord saved;
        // Three fields differ from the record's start values. The remaining numbers in the
        // expected text are those start values, so changing one of them means changing both rows.
        saved.BoardWidth = 30;
        saved.BoardHeight = 20;
        saved.Speed = speed;
        Program p([&](const QString& dir) {
            QVERIFY(store::SaveSettingsFile(dir + "/vermo.set", saved));
        });
        TForm1& f = *p.Form1;
        QCOMPARE(p.status(2), shown);
        QCOMPARE(p.status(3), QStringLiteral("Window Size: 20 x 30"));
        // Spelled out as two frames of 3 pixels, one distance of 3 and 17 per cell, with the
        // status bar's 19 added to the height: 519 by 368.
        QCOMPARE(f.centralWidget()->size(), QSize(2 * 3 + 3 + 17 * 30, 2 * 3 + 3 + 17 * 20 + 19));
        QCOMPARE(f.Timer1->interval(), interval);
        QVERIFY(f.Timer1->isActive());
        // The pending size follows the loaded one, so the next new game keeps the board instead of
        // going back to 25 by 25.
        QCOMPARE(f.game.PendingBoardWidth, 30);
        QCOMPARE(f.game.PendingBoardHeight, 20);

        f.close();
        QFile file(p.dataFile("vermo.set"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        // Scrambling keeps the length: one byte on disk for each byte of text.
        QCOMPARE(onDisk.size(), expected.size());
        for (char c : onDisk)
            QVERIFY(static_cast<unsigned char>(c) >= 0x80);
        // Every byte on disk has its high bit set, so none is plain ASCII. The cast in that loop
        // matters where char is signed: such a byte would be negative there and fail the
        // comparison.
        QCOMPARE(store::UnscrambleFile(p.dataFile("vermo.set")).value_or(QByteArray()), expected);
    }
};

// The application object has to exist before any widget is made, and so before the tests run. The
// result of qExec is the number of failed tests, so the process ends with 0 only if none failed.
int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
