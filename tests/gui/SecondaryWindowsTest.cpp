// The About and Help windows over the real main window, offscreen, driven by real key presses.
#include "Program.h"
#include "app/Application.h"
#include "scores/ScoreTableModel.h"
#include "ui/Centring.h"
#include "ui/MessageBox.h"
#include "ui/TextQuery.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>

using namespace vermo;
using namespace vermo::test;

namespace {

// The rule written out: integer halves truncated toward zero, for a negative difference too.
int half(int difference) {
    // C++ integer division already truncates toward zero, so both branches agree with a plain
    // difference / 2; negating first just makes the rule explicit. -67 becomes -(67 / 2) = -33,
    // where rounding down would give -34.
    return difference < 0 ? -(-difference / 2) : difference / 2;
}

// Works on outer bounds, frame included, for both widgets, so the window's frame must already be
// known when this is called. With a main window at x 337, 440 wide, and a window 267 wide, x is
// 337 + half(173) = 337 + 86 = 423.
QPoint centredOver(const QWidget* mainWindow, const QWidget* window) {
    const QRect outer = mainWindow->frameGeometry();
    const QRect own = window->frameGeometry();
    return {outer.x() + half(outer.width() - own.width()),
            outer.y() + half(outer.height() - own.height())};
}

// Gives a shown top-level widget these outer bounds.
void setOuter(QWidget* w, const QRect& outer) {
    // Both rectangles are read before anything moves, because their difference in size is the
    // frame's thickness. QWidget::move places the outer corner while resize sets the inner size,
    // so the frame has to be taken off the size but not off the position.
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    w->move(outer.topLeft());
    w->resize(outer.width() - (frame.width() - inner.width()),
              outer.height() - (frame.height() - inner.height()));
}

// Lays the main window out for a board of that many cells.
void boardOf(TForm1& f, int columns, int rows) {
    // With the timer stopped no tick can move the game on while the test measures positions.
    f.Timer1->stop();
    // Only the cell counts change; the square size and spacing stay as the game has them.
    f.LayOutBoard(columns, rows, f.game.SquareSize, f.game.SquaresDistance);
    // Delivers the pending resize and layout events, so callers can read the new bounds at once.
    QCoreApplication::processEvents();
}

// The expected help text, one entry for each of the 37 text blocks, compared by index. Spaces
// count: the title has 26 in front of its 14 characters, and the line ending in "Your " keeps its
// trailing space.
const char* const helpLines[] = {
    "                          THE VERMO V1.4",
    "",
    "",
    "Rules:",
    "",
    "You must move the vermo to eat the food. The",
    "vermo will grow when you will eat the food. Your ",
    "task is to eat so much food as you can. You can't",
    "move the vermo through the wall or through itself.",
    "",
    "",
    "Controls:",
    "",
    "Up        - Key \"UP\"",
    "DOWN - Key \"DOWN\"",
    "LEFT    - Key \"LEFT\"",
    "RIGHT - Key \"RIGHT\"",
    "",
    "",
    "Settings:",
    "",
    "You may change many settings such as size and",
    "color of different objects and vermo speed.",
    "",
    "",
    "Scores:",
    "",
    "Your score is counted with the next formula:",
    "SCORE = SPEED * (LENGTH - 1);",
    "You may press F4 to see the list of the best scores.",
    "",
    "",
    "Recommendations:",
    "",
    "Do not change files \"vermo.sco\" and \"vermo.set\"!",
    "Tell me about different bags in a game to destroy it.",
    "Do not press \"reset\" during the game.",
};

} // namespace

// Qt Test runs the private slots as test cases; a slot whose name ends in _data fills the table
// for the case of the same name, which then runs once per row. The class has no data members, so
// cases pass nothing to one another through it: each builds its own Program or bare widgets and
// drops them at its end. Q_OBJECT inside a .cpp file is why the .moc file is included at the
// bottom.
class SecondaryWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test recognises this slot by its name and calls it once, before the first case.
    void initTestCase() { QuietOffscreenWarnings(); }

    // The expected points are written out as numbers rather than computed with half(), so this
    // table checks the rule independently of the helper above.
    void centringFollowsTheWorkedExamples_data() {
        QTest::addColumn<QRect>("mainOuter");
        QTest::addColumn<QSize>("windowOuter");
        QTest::addColumn<QPoint>("expected");
        // 440 - 267 = 173 gives 86 and 510 - 109 = 401 gives 200, so the corner is (337 + 86, 116
        // + 200) = (423, 316).
        QTest::newRow("odd differences: halves 86.5 and 200.5 truncated")
            << QRect(337, 116, 440, 510) << QSize(267, 109) << QPoint(423, 316);
        // x is 100 - 33 = 67; rounding down would give 66. y has a positive difference, 300 - 109
        // = 191, so 100 + 95 = 195.
        QTest::newRow("window wider than the main one: -67 / 2 is -33")
            << QRect(100, 100, 200, 300) << QSize(267, 109) << QPoint(67, 195);
        // 101 - 200 = -99 gives -49 and 51 - 100 = -49 gives -24, so the corner is (50 - 49, 60 -
        // 24) = (1, 36).
        QTest::newRow("taller and wider: both halves toward zero")
            << QRect(50, 60, 101, 51) << QSize(200, 100) << QPoint(1, 36);
        // 440 - 261 = 179 gives 89 and 510 - 83 = 427 gives 213, so the corner is (-500 + 89, -300
        // + 213). Negative coordinates must come through unchanged.
        QTest::newRow("off the screen, not clamped")
            << QRect(-500, -300, 440, 510) << QSize(261, 83) << QPoint(-411, -87);
    }
    void centringFollowsTheWorkedExamples() {
        QFETCH(QRect, mainOuter);
        QFETCH(QSize, windowOuter);
        QFETCH(QPoint, expected);
        QWidget mainWindow;
        // Shown before it is measured, because setOuter needs the real frame to work out the inner
        // size.
        mainWindow.show();
        setOuter(&mainWindow, mainOuter);
        // Checks the setup itself: if the main window did not get these bounds, the expected
        // points below would mean nothing.
        QCOMPARE(mainWindow.frameGeometry(), mainOuter);
        // Declared after its parent, so it is destroyed first; the parent would otherwise try to
        // delete a child that lives on the stack.
        QWidget window(&mainWindow, Qt::Dialog);
        // Asking for winId() creates the native window without showing it, so that the frame can
        // be measured before ShowCentred is called.
        window.winId();
        const QSize frame = window.frameGeometry().size() - window.size();
        // The row gives the outer size, while setFixedSize takes the inner one, so the frame is
        // subtracted.
        window.setFixedSize(windowOuter - frame);

        ui::ShowCentred(&window, &mainWindow);
        // Compares position and size together: centring must move the window and leave its size
        // alone.
        QCOMPARE(window.frameGeometry(), QRect(expected, windowOuter));
        QVERIFY(window.isVisible());
        QVERIFY(!window.isModal());
        QVERIFY(mainWindow.isEnabled());
    }

    void aboutWindowHasItsDesign() {
        Program p;
        TForm2& w = *p.Form2;
        // The window object exists from the program's start but stays hidden until its command is
        // chosen.
        QVERIFY(!w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Author"));
        QCOMPARE(w.size(), QSize(261, 83));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w.Label1->geometry(), QRect(8, 8, 245, 13));
        QCOMPARE(w.Label2->geometry(), QRect(75, 29, 112, 13));
        QCOMPARE(w.Button1->geometry(), QRect(93, 50, 75, 25));
        QCOMPARE(w.Button1->text(), QStringLiteral("OK"));
        for (const QLabel* label : {w.Label1, w.Label2}) {
            QVERIFY(!label->text().isEmpty());
            // Measures the text in the font really in use; a wider font or a longer text would be
            // cut off at the label's fixed width.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
            // As plain text, a character such as < in the label is shown and not read as markup.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QVERIFY(w.Label1->text().contains(QStringLiteral("Vermo")));
    }

    void helpWindowHasItsDesignAndText() {
        Program p;
        TForm3& w = *p.Form3;
        QCOMPARE(w.windowTitle(), QStringLiteral("Help"));
        QCOMPARE(w.size(), QSize(281, 271));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.Label1->geometry(), QRect(71, 8, 139, 13));
        QCOMPARE(w.Label1->text(), QStringLiteral("Please, read this text for help:"));
        QCOMPARE(w.Memo1()->geometry(), QRect(8, 29, 265, 201));
        QCOMPARE(w.Button1->geometry(), QRect(103, 238, 75, 25));
        QCOMPARE(w.Button1->text(), QStringLiteral("OK"));
        QVERIFY(w.Memo1()->isReadOnly());
        QCOMPARE(w.Memo1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        const QTextDocument* text = w.Memo1()->document();
        // Must come before the loop: a failed QCOMPARE leaves the test, so helpLines is not
        // indexed past its 37 entries.
        QCOMPARE(text->blockCount(), 37);
        int line = 0;
        for (QTextBlock b = text->firstBlock(); b.isValid(); b = b.next(), ++line)
            QCOMPARE(b.text(), QString::fromLatin1(helpLines[line]));
        // 26 leading spaces plus the 14 characters of "THE VERMO V1.4"; a trimmed title line would
        // have 14.
        QCOMPARE(text->firstBlock().text().size(), 40);
    }

    // The title line takes the first line's place alone, whether the text box exists yet or not.
    void titleLineReplacesOnlyTheFirstLine_data() {
        QTest::addColumn<bool>("built");
        QTest::newRow("before the text box is built") << false;
        QTest::newRow("after") << true;
    }
    void titleLineReplacesOnlyTheFirstLine() {
        QFETCH(bool, built);
        QWidget mainWindow;
        // Declared after mainWindow so that it is destroyed before its parent.
        TForm3 w(&mainWindow);
        // Calling Memo1() here makes the text box exist before the title is set. In the other row
        // the title is set first and has to survive until the box is built.
        if (built)
            w.Memo1();
        w.setTitleLine(QStringLiteral("Title"));
        const QTextDocument* text = w.Memo1()->document();
        QCOMPARE(text->blockCount(), 37);
        QCOMPARE(text->firstBlock().text(), QStringLiteral("Title"));
        // Starts at 1 because block 0 now holds the new title; the remaining 36 lines must match
        // the original text.
        int line = 1;
        for (QTextBlock b = text->firstBlock().next(); b.isValid(); b = b.next(), ++line)
            QCOMPARE(b.text(), QString::fromLatin1(helpLines[line]));
    }

    // The commands place each window over the middle of the main window, wherever that is and
    // whichever is wider, and show it without blocking anything.
    void commandsCentreTheirWindows_data() {
        // The board's size in cells is what sets the main window's width: 25 by 25 leaves it at
        // its design size, while 5 and 1 columns make it narrower than the window being shown.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("About at the design's place") << int(Qt::Key_F1) << 25 << 25;
        QTest::newRow("Help at the design's place") << int(Qt::Key_H) << 25 << 25;
        QTest::newRow("Help over a narrower main window") << int(Qt::Key_H) << 5 << 5;
        QTest::newRow("About over a narrower main window") << int(Qt::Key_F1) << 1 << 1;
    }
    void commandsCentreTheirWindows() {
        QFETCH(int, key);
        QFETCH(int, columns);
        QFETCH(int, rows);
        Program p;
        TForm1& f = *p.Form1;
        // The layout and the move come before the key press, since the command centres over the
        // bounds the main window has at that moment.
        boardOf(f, columns, rows);
        f.move(337, 116);
        // Form2 and Form3 have unrelated pointer types, so one side is cast to the common base to
        // let the conditional expression compile.
        QWidget* window = key == Qt::Key_F1 ? static_cast<QWidget*>(p.Form2) : p.Form3;
        QTest::keyClick(&f, Qt::Key(key));
        QVERIFY(window->isVisible());
        // Measured once shown, so the window's frame counts from the first showing on.
        QCOMPARE(window->frameGeometry().topLeft(), centredOver(&f, window));
        if (columns < 25) { // the main window is the narrower one
            // Proves that the narrow rows really reach a negative difference; without this they
            // could pass without testing the truncation toward zero.
            const int difference = f.frameGeometry().width() - window->frameGeometry().width();
            QVERIFY2(difference < 0, qPrintable(QString::number(difference)));
        }
        // Activation arrives through events, so the check is retried and not made once.
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QVERIFY(!window->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(f.isEnabled());
    }

    // Choosing the command again re-centres over where the main window is now, and raises it.
    void showingAnOpenWindowAgainReCentresIt_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("About") << int(Qt::Key_F1);
        QTest::newRow("Help") << int(Qt::Key_H);
    }
    void showingAnOpenWindowAgainReCentresIt() {
        QFETCH(int, key);
        Program p;
        TForm1& f = *p.Form1;
        // Keeps the game from running on, and perhaps ending in a message box, during the waits
        // below.
        f.Timer1->stop();
        QWidget* window = key == Qt::Key_F1 ? static_cast<QWidget*>(p.Form2) : p.Form3;
        QTest::keyClick(&f, Qt::Key(key));
        QVERIFY(window->isVisible());
        // Moves the window off its centred place so that the second showing has something to
        // correct.
        window->move(0, 0);
        f.move(101, 57);
        // Takes the activation away from the window; otherwise the last check would hold even if
        // the command did not bring it back.
        f.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &f);
        // The key pressed in the open window itself, as the shortcuts act from there too.
        QTest::keyClick(window, Qt::Key(key));
        QCOMPARE(window->frameGeometry().topLeft(), centredOver(&f, window));
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }

    // Escape closes the About window through its OK button, which has the focus there; Enter,
    // Space, a click and the close box close it too. The window is only hidden.
    void aboutWindowCloses_data() {
        // The names steer the chain of conditions in the test; "close box" is the one left to the
        // final else, so a new name needs its own branch there.
        QTest::addColumn<QString>("how");
        for (const char* how : {"Escape", "Enter", "Space", "click", "close box"})
            QTest::newRow(how) << how;
    }
    void aboutWindowCloses() {
        QFETCH(QString, how);
        Program p;
        TForm2& w = *p.Form2;
        QTest::keyClick(p.Form1.get(), Qt::Key_F1);
        QVERIFY(w.isVisible());
        // The keys below are sent to QApplication::focusWidget(), which can be null until the
        // window is active, so the test waits for the button first.
        QTRY_COMPARE(QApplication::focusWidget(), w.Button1);
        if (how == "Escape")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (how == "Enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (how == "Space")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        else if (how == "click")
            QTest::mouseClick(w.Button1, Qt::LeftButton);
        else
            QVERIFY(w.close());
        // Closing hides this window and nothing more: the main window stays open and the game's
        // timer keeps running.
        QVERIFY(!w.isVisible());
        QVERIFY(p.Form1->isVisible());
        QVERIFY(p.Form1->Timer1->isActive());
        // Shown again, it is the same window with the focus on its button.
        QTest::keyClick(p.Form1.get(), Qt::Key_F1);
        // The reference w is still valid after the closing, which shows that the window was hidden
        // and not deleted.
        QVERIFY(w.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), w.Button1);
    }

    // Escape closes the Help window whichever control has the focus.
    void helpWindowCloses_data() {
        QTest::addColumn<QString>("how");
        // Tells whether the text is clicked first, so that the closing is tried from both
        // controls.
        QTest::addColumn<bool>("inText");
        QTest::newRow("Escape on the button") << "Escape" << false;
        QTest::newRow("Escape in the text") << "Escape" << true;
        QTest::newRow("Enter on the button") << "Enter" << false;
        QTest::newRow("click on the button") << "click" << false;
        QTest::newRow("close box") << "close box" << true;
    }
    void helpWindowCloses() {
        QFETCH(QString, how);
        QFETCH(bool, inText);
        Program p;
        TForm3& w = *p.Form3;
        QTest::keyClick(p.Form1.get(), Qt::Key_H);
        QVERIFY(w.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), w.Button1);
        if (inText) {
            // A text edit is a scroll area and takes its mouse events on the viewport, while the
            // focus goes to the edit itself.
            QTest::mouseClick(w.Memo1()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
            QTRY_COMPARE(QApplication::focusWidget(), w.Memo1());
        }
        // Read after the optional click, so Escape goes to the button or to the text as the row
        // asks.
        QWidget* focus = QApplication::focusWidget();
        if (how == "Escape")
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (how == "Enter")
            QTest::keyClick(focus, Qt::Key_Return);
        else if (how == "click")
            QTest::mouseClick(w.Button1, Qt::LeftButton);
        else
            QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(p.Form1->Timer1->isActive());
    }

    // Tab never leads into the text; the text takes Tab and Enter without changing.
    void helpTextIsNoTabStopAndStaysAsItIs() {
        Program p;
        TForm3& w = *p.Form3;
        QTest::keyClick(p.Form1.get(), Qt::Key_H);
        const QString before = w.Memo1()->toPlainText();
        // Tab is sent from the button, where the focus starts; the text must not be the next stop,
        // although a click still reaches it.
        QTest::keyClick(w.Button1, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != w.Memo1());
        QTest::mouseClick(w.Memo1()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(QApplication::focusWidget(), w.Memo1());
        // Three kinds of input a text box might act on: Tab could move the focus or insert a
        // character, Enter could break the line or press the OK button, and letters could be typed
        // in. The checks below rule out all of these.
        QTest::keyClick(w.Memo1(), Qt::Key_Tab);
        QTest::keyClick(w.Memo1(), Qt::Key_Return);
        QTest::keyClicks(w.Memo1(), QStringLiteral("xy"));
        QVERIFY(w.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), w.Memo1());
        QCOMPARE(w.Memo1()->toPlainText(), before);
    }

    // Hidden and shown again, or chosen twice, the Help window is where the player left it.
    void helpWindowKeepsItsScrollPositionAndFocus() {
        Program p;
        TForm3& w = *p.Form3;
        TForm1& f = *p.Form1;
        QTest::keyClick(&f, Qt::Key_H);
        QScrollBar* bar = w.Memo1()->verticalScrollBar();
        // A scroll bar limits setValue to its maximum, so the position 5 used below needs a range
        // larger than that.
        QVERIFY(bar->maximum() > 5);
        QTest::mouseClick(w.Memo1()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        bar->setValue(5);
        // Chosen while the window is still open: neither the scroll position nor the focus in the
        // text may be reset.
        QTest::keyClick(&f, Qt::Key_H);
        QCOMPARE(bar->value(), 5);
        QTRY_COMPARE(QApplication::focusWidget(), w.Memo1());
        // The second round hides the window before the command, since being shown again is another
        // way to lose the position.
        QTest::keyClick(w.Memo1(), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QTest::keyClick(&f, Qt::Key_H);
        QVERIFY(w.isVisible());
        QCOMPARE(bar->value(), 5);
        QTRY_COMPARE(QApplication::focusWidget(), w.Memo1());
        int helpWindows = 0;
        for (const QWidget* top : QApplication::topLevelWidgets())
            helpWindows += top->isVisible() && top->windowTitle() == QLatin1String("Help");
        QCOMPARE(helpWindows, 1);
    }

    // Neither window stops the game.
    void gameGoesOnWhileTheWindowsAreOpen() {
        Program p;
        TForm1& f = *p.Form1;
        QTest::keyClick(&f, Qt::Key_F5); // the autopilot keeps the vermo alive
        QTest::keyClick(&f, Qt::Key_F1);
        QTest::keyClick(&f, Qt::Key_H);
        QVERIFY(p.Form2->isVisible());
        QVERIFY(p.Form3->isVisible());
        // Noted after both windows are open, so any later change of the head shows that the game
        // moved while they were showing.
        const Cell head{f.game.HeadX, f.game.HeadY};
        // Waits up to two seconds for a tick to move the head. The extra parentheses keep the
        // comma inside the braces from splitting the macro's arguments.
        QTRY_VERIFY_WITH_TIMEOUT((Cell{f.game.HeadX, f.game.HeadY}) != head, 2000);
        QVERIFY(f.Timer1->isActive());
    }

    // Every push button takes Enter and Space when it has the focus, and Escape closes as each
    // window or dialog says: About and Help hide, a query cancels, a message box closes.
    void focusedButtonsTakeEnterAndSpace_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        // The first word of the name selects the window, its button and the key that opens it;
        // addRow also builds the row's title from it.
        for (const char* where : {"About OK", "Help OK"}) {
            QTest::addRow("%s, Enter", where) << where << int(Qt::Key_Return);
            QTest::addRow("%s, Space", where) << where << int(Qt::Key_Space);
            QTest::addRow("%s, Escape", where) << where << int(Qt::Key_Escape);
        }
    }
    void focusedButtonsTakeEnterAndSpace() {
        QFETCH(QString, where);
        QFETCH(int, key);
        Program p;
        QWidget* window =
            where.startsWith(QLatin1String("About")) ? static_cast<QWidget*>(p.Form2) : p.Form3;
        QPushButton* button =
            where.startsWith(QLatin1String("About")) ? p.Form2->Button1 : p.Form3->Button1;
        QTest::keyClick(p.Form1.get(),
                        where.startsWith(QLatin1String("About")) ? Qt::Key_F1 : Qt::Key_H);
        // Waits for the button to have the focus by itself: the test does not set it, so a window
        // that opened with the focus elsewhere fails here.
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key(key));
        QVERIFY(!window->isVisible());
    }

    void dialogButtonsTakeEnterAndSpace_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // The value InputQuery must return: true for the OK button and false for Cancel and for
        // Escape.
        QTest::addColumn<bool>("accepted");
        QTest::newRow("query OK, Enter") << "OK" << int(Qt::Key_Return) << true;
        QTest::newRow("query OK, Space") << "OK" << int(Qt::Key_Space) << true;
        QTest::newRow("query Cancel, Enter") << "Cancel" << int(Qt::Key_Return) << false;
        QTest::newRow("query Cancel, Space") << "Cancel" << int(Qt::Key_Space) << false;
        QTest::newRow("query, Escape in the edit box") << "" << int(Qt::Key_Escape) << false;
    }
    void dialogButtonsTakeEnterAndSpace() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(bool, accepted);
        Program p({}, Program::Stopped);
        // Handed over before InputQuery is called, because that call returns its answer only once
        // the dialog has been closed, and closing it is this function's job.
        whenModal([&](QWidget* dialog) {
            auto* query = dynamic_cast<ui::TextQuery*>(dialog);
            // The edit box is the target unless a button's caption matches the row's name.
            QWidget* target = query->Edit;
            for (QPushButton* b : query->findChildren<QPushButton*>())
                if (b->text().remove(QLatin1Char('&')) == button)
                    target = b;
            target->setFocus();
            QTest::keyClick(target, Qt::Key(key));
        });
        QString text = QStringLiteral("25");
        QCOMPARE(ui::InputQuery(p.Form1.get(), QStringLiteral("Window Size"),
                                QStringLiteral("Enter the width:"), text),
                 accepted);
    }

    void messageBoxOkTakesEnterAndSpace_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void messageBoxOkTakesEnterAndSpace() {
        QFETCH(int, key);
        Program p({}, Program::Stopped);
        // Set inside the handler and checked after ShowMessage returns, because a failed QVERIFY
        // in the lambda would leave the lambda alone and not the test.
        bool answered = false;
        whenModal([&](QWidget* box) {
            QAbstractButton* ok = qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok);
            ok->setFocus();
            // The key goes to the button either way; whether it had the focus is what counts.
            answered = QTest::qWaitFor([ok] { return QApplication::focusWidget() == ok; });
            QTest::keyClick(ok, Qt::Key(key));
        });
        ui::ShowMessage(p.Form1.get(), QStringLiteral("Vermo v1.4"), QStringLiteral("Game Over!"));
        QVERIFY(answered);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A message box leaves room for its whole caption beside the title bar's buttons.
    void messageBoxIsAsWideAsItsCaption() {
        Program p({}, Program::Stopped);
        int width = 0;
        whenModal([&](QWidget* box) {
            // Read while the box is open, before the key closes it.
            width = box->width();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // The text is much shorter than the caption, so the width cannot come from the message
        // itself.
        ui::ShowMessage(p.Form1.get(), QStringLiteral("Vermo v1.4"), QStringLiteral("Hi"));
        QFont title = QApplication::font("QMdiSubWindowTitleBar");
        title.setBold(true);
        const QFontMetrics m(title);
        // The caption, and an icon and three buttons each at least a line of that font square.
        QVERIFY2(width >= m.horizontalAdvance(QStringLiteral("Vermo v1.4")) + 4 * (m.height() + 8),
                 qPrintable(QString::number(width)));
    }

    // The query opens centred on the screen by its outer bounds, wherever the main window is.
    void textQueryOpensCentredOnTheScreen() {
        Program p({}, Program::Stopped);
        TForm1& f = *p.Form1;
        // Puts the main window in the screen's corner, so that its centre and the screen's centre
        // can be told apart.
        f.move(0, 0);
        QRect opened;
        whenModal([&](QWidget* query) {
            // The dialog's bounds are copied out while it is open; Escape then closes it so that
            // the key press below can return.
            opened = query->frameGeometry();
            QTest::keyClick(query, Qt::Key_Escape);
        });
        QTest::keyClick(&f, Qt::Key_W);
        // A default QRect is null, so this fails if no query appeared at all.
        QVERIFY(!opened.isNull());
        // The available area leaves out panels and taskbars, and its origin need not be (0, 0);
        // hence screen.x() and screen.y() in the sum.
        const QRect screen = f.screen()->availableGeometry();
        QCOMPARE(opened.topLeft(), QPoint(screen.x() + half(screen.width() - opened.width()),
                                          screen.y() + half(screen.height() - opened.height())));
        // Not where centring over the main window would put it.
        const QRect main = f.frameGeometry();
        QVERIFY(opened.topLeft() != QPoint(main.x() + half(main.width() - opened.width()),
                                           main.y() + half(main.height() - opened.height())));
    }

    // Cancel, by button or Escape, gives the text back as it was before the query, however it
    // was edited; only OK gives the edited text.
    void queryGivesBackTheEditedTextOnlyOnOk_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("after");
        QTest::newRow("OK after typing") << "OK" << true << "Bob";
        QTest::newRow("Cancel after typing") << "Cancel" << false << "Ann";
        QTest::newRow("Escape after typing") << "Escape" << false << "Ann";
    }
    void queryGivesBackTheEditedTextOnlyOnOk() {
        QFETCH(QString, how);
        QFETCH(bool, accepted);
        QFETCH(QString, after);
        Program p({}, Program::Stopped);
        whenModal([&](QWidget* dialog) {
            auto* query = dynamic_cast<ui::TextQuery*>(dialog);
            // The starting text is replaced, not added to: "Ann" becomes "Bob" and not "AnnBob",
            // as the next line checks.
            QTest::keyClicks(query->Edit, QStringLiteral("Bob"));
            QCOMPARE(query->Edit->text(), QStringLiteral("Bob"));
            if (how == "Escape") {
                QTest::keyClick(query->Edit, Qt::Key_Escape);
                return;
            }
            auto* buttons = query->findChild<QDialogButtonBox*>();
            // The button is looked up by its standard role, so its caption and position do not
            // matter.
            QTest::mouseClick(
                buttons->button(how == "OK" ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                Qt::LeftButton);
        });
        QString text = QStringLiteral("Ann");
        QCOMPARE(ui::InputQuery(p.Form1.get(), QStringLiteral("Congratulations!!!"),
                                QStringLiteral("Name:"), text),
                 accepted);
        // InputQuery works on the caller's string, so both its return value and what is left in
        // that string are checked.
        QCOMPARE(text, after);
    }

    // The name typed into a query and cancelled is not what the next query of the game-over
    // procedure starts with.
    void nameQueryAfterCancelStartsAsBefore() {
        Program p({}, Program::Stopped);
        Game& g = p.Form1->game;
        // Sets up a game that ends at the next tick: a vermo of one cell at (1, 1), heading Up out
        // of the board. HeadX, HeadY and Chain have to describe the same cell.
        g.Score = 9500;
        g.HeadX = 1;
        g.HeadY = 1;
        g.Chain = {{1, 1}};
        g.Direction = Up;
        const Answer typeBobThenCancel = [](QWidget* dialog) {
            auto* query = dynamic_cast<ui::TextQuery*>(dialog);
            QTest::keyClicks(query->Edit, QStringLiteral("Bob"));
            QTest::mouseClick(
                query->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                Qt::LeftButton);
        };
        // The answers are used in the order the dialogs appear: the game-over message, the query
        // typed into and cancelled, the message asking for a name, and the second query, which
        // gets "Zoe".
        DialogScript script({Enter(), typeBobThenCancel, Enter(), Type(QStringLiteral("Zoe"))});
        // Runs one tick directly, without waiting for the timer; the whole chain of dialogs is
        // over when it returns.
        p.Form1->Timer1Timer();
        const QString prompt = QStringLiteral("You have the best score! Please, enter your name: ");
        // The two query entries are identical, which is the point of the test: "Bob" would show up
        // in the last one if the cancelled text had been kept.
        QCOMPARE(
            script.seen,
            (QStringList{QStringLiteral("message|Vermo v1.4|Game Over!\nYour Score: 9500"),
                         QStringLiteral("query|Congratulations!!!|%1||selected").arg(prompt),
                         QStringLiteral("message|Vermo v1.4|Enter your name!"),
                         QStringLiteral("query|Congratulations!!!|%1||selected").arg(prompt)}));
        // The score table stores a line as name=score, and the new entry stands first.
        QCOMPARE(p.Form4->Scores->table().Lines().front(), QByteArray("Zoe=9500"));
    }

    // The edit box holds 255 characters, an emoji or an accented letter being one each, and cuts
    // only between whole characters.
    void queryCutsBetweenWholeCharacters_data() {
        // One character short of the limit, so what is typed next decides whether the text fits.
        const QString a254(254, QLatin1Char('a'));
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units
        const QString eAcute = QStringLiteral("e\u0301");            // e and a combining accent
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // 255 characters but 256 UTF-16 units, so a limit counted in units would refuse this emoji
        // or cut it in half.
        QTest::newRow("emoji as the 255th character, typed") << a254 << emoji << a254 + emoji;
        // The 255 places are already taken, so the emoji is refused whole and not kept as one half
        // of its pair.
        QTest::newRow("emoji as the 256th character, typed")
            << a254 + QLatin1Char('b') << emoji << a254 + QLatin1Char('b');
        QTest::newRow("letter after an emoji at the limit")
            << a254 + emoji << QStringLiteral("c") << a254 + emoji;
        // The letter and its combining accent are two code points, and 254 + 2 = 256 passes the
        // limit. Both are dropped; keeping the bare e would change the letter.
        QTest::newRow("accented letter that would pass the limit") << a254 << eAcute << a254;
        // Nothing is typed here: the starting text itself is cut, to 255 emoji, which is 510
        // UTF-16 units.
        QTest::newRow("300 emoji to start with")
            << emoji.repeated(300) << QString() << emoji.repeated(255);
    }
    void queryCutsBetweenWholeCharacters() {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Program p({}, Program::Stopped);
        ui::TextQuery query(p.Form1.get(), QStringLiteral("Congratulations!!!"),
                            QStringLiteral("Name:"), start);
        // Moves the cursor to the end and clears any selection; otherwise the typed character
        // could replace the starting text.
        query.Edit->end(false);
        if (!typed.isEmpty())
            // As a keyboard or input method delivers it: the whole character in one event.
            QTest::sendKeyEvent(QTest::Click, query.Edit, Qt::Key_unknown, typed, Qt::NoModifier);
        QCOMPARE(query.Edit->text(), kept);
        // A cut inside an emoji would leave a lone surrogate, which is not valid UTF-16.
        QVERIFY(query.Edit->text().isValidUtf16());
    }

    // The start makes the main window's native window only, as a bare window does; a secondary
    // window gets its own at its first showing, and no widget inside a window ever gets one.
    void nativeWindowsAreMadeOnlyWhenShown() {
        Program p({}, Program::Stopped);
        // Lists the widgets that have a native window at the moment, child widgets marked
        // "inside", so that one made by accident changes the list.
        const auto native = [] {
            QStringList names;
            for (QWidget* w : QApplication::allWidgets())
                if (w->internalWinId())
                    names << (w->isWindow()
                                  ? w->windowTitle()
                                  : QStringLiteral("inside ") + w->window()->windowTitle());
            // allWidgets() promises no order, so the names are sorted before they are compared.
            names.sort();
            return names;
        };
        QCOMPARE(native(), QStringList{QStringLiteral("Vermo v1.4")});
        QTest::keyClick(p.Form1.get(), Qt::Key_F1);
        QTest::keyClick(p.Form1.get(), Qt::Key_F4);
        QCOMPARE(native(), (QStringList{QStringLiteral("Author"), QStringLiteral("High Scores"),
                                        QStringLiteral("Vermo v1.4")}));
        // The box has a native window while it is open; the list being the same afterwards shows
        // that it left none behind.
        whenModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        ui::ShowMessage(p.Form1.get(), QStringLiteral("Vermo v1.4"), QStringLiteral("Hi"));
        QCOMPARE(native(), (QStringList{QStringLiteral("Author"), QStringLiteral("High Scores"),
                                        QStringLiteral("Vermo v1.4")}));
    }

    // The key is pressed on the About window's button, so this passes only if the exit command is
    // reachable from a secondary window as well as from the main one.
    void exitActsFromTheAboutWindow() {
        Program p;
        QTest::keyClick(p.Form1.get(), Qt::Key_F1);
        QTest::keyClick(p.Form2->Button1, Qt::Key_Q);
        QVERIFY(!p.Form1->isVisible());
    }
};

// The application object must exist before any widget and outlive them all, so it is created
// first. qExec returns the number of failed tests, which becomes the exit code: 0 means that
// everything passed.
int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    SecondaryWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SecondaryWindowsTest.moc"
