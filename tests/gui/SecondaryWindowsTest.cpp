// The About and Help windows over the real main window, offscreen, driven by real key presses.
#include "Program.h"
#include "app/Application.h"
#include "ui/Centring.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

using namespace vermo;
using namespace vermo::test;

namespace {

// The rule written out: integer halves truncated toward zero, for a negative difference too.
int half(int difference) {
    return difference < 0 ? -(-difference / 2) : difference / 2;
}

QPoint centredOver(const QWidget* mainWindow, const QWidget* window) {
    const QRect outer = mainWindow->frameGeometry();
    const QRect own = window->frameGeometry();
    return {outer.x() + half(outer.width() - own.width()),
            outer.y() + half(outer.height() - own.height())};
}

// Gives a shown top-level widget these outer bounds.
void setOuter(QWidget* w, const QRect& outer) {
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    w->move(outer.topLeft());
    w->resize(outer.width() - (frame.width() - inner.width()),
              outer.height() - (frame.height() - inner.height()));
}

// Lays the main window out for a board of that many cells.
void boardOf(TForm1& f, int columns, int rows) {
    f.Timer1->stop();
    f.LayOutBoard(columns, rows, f.game.SquareSize, f.game.SquaresDistance);
    QCoreApplication::processEvents();
}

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

class SecondaryWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietOffscreenWarnings(); }

    void centringFollowsTheWorkedExamples_data() {
        QTest::addColumn<QRect>("mainOuter");
        QTest::addColumn<QSize>("windowOuter");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("odd differences: halves 86.5 and 200.5 truncated")
            << QRect(337, 116, 440, 510) << QSize(267, 109) << QPoint(423, 316);
        QTest::newRow("window wider than the main one: -67 / 2 is -33")
            << QRect(100, 100, 200, 300) << QSize(267, 109) << QPoint(67, 195);
        QTest::newRow("taller and wider: both halves toward zero")
            << QRect(50, 60, 101, 51) << QSize(200, 100) << QPoint(1, 36);
        QTest::newRow("off the screen, not clamped")
            << QRect(-500, -300, 440, 510) << QSize(261, 83) << QPoint(-411, -87);
    }
    void centringFollowsTheWorkedExamples() {
        QFETCH(QRect, mainOuter);
        QFETCH(QSize, windowOuter);
        QFETCH(QPoint, expected);
        QWidget mainWindow;
        mainWindow.show();
        setOuter(&mainWindow, mainOuter);
        QCOMPARE(mainWindow.frameGeometry(), mainOuter);
        QWidget window(&mainWindow, Qt::Dialog);
        window.winId();
        const QSize frame = window.frameGeometry().size() - window.size();
        window.setFixedSize(windowOuter - frame);

        ui::ShowCentred(&window, &mainWindow);
        QCOMPARE(window.frameGeometry(), QRect(expected, windowOuter));
        QVERIFY(window.isVisible());
        QVERIFY(!window.isModal());
        QVERIFY(mainWindow.isEnabled());
    }

    void aboutWindowHasItsDesign() {
        Program p;
        TForm2& w = *p.Form2;
        QVERIFY(!w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Author"));
        QCOMPARE(w.size(), QSize(261, 83));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w.Label1->geometry(), QRect(8, 8, 245, 13));
        QCOMPARE(w.Label2->geometry(), QRect(75, 29, 112, 13));
        QCOMPARE(w.Button1->geometry(), QRect(93, 50, 75, 25));
        QCOMPARE(w.Button1->text(), QStringLiteral("OK"));
        for (const QLabel* label : {w.Label1, w.Label2}) {
            QVERIFY(!label->text().isEmpty());
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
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
        QCOMPARE(w.Memo1->geometry(), QRect(8, 29, 265, 201));
        QCOMPARE(w.Button1->geometry(), QRect(103, 238, 75, 25));
        QCOMPARE(w.Button1->text(), QStringLiteral("OK"));
        QVERIFY(w.Memo1->isReadOnly());
        QCOMPARE(w.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        const QTextDocument* text = w.Memo1->document();
        QCOMPARE(text->blockCount(), 37);
        int line = 0;
        for (QTextBlock b = text->firstBlock(); b.isValid(); b = b.next(), ++line)
            QCOMPARE(b.text(), QString::fromLatin1(helpLines[line]));
        QCOMPARE(text->firstBlock().text().size(), 40);
    }

    // The commands place each window over the middle of the main window, wherever that is and
    // whichever is wider, and show it without blocking anything.
    void commandsCentreTheirWindows_data() {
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
        boardOf(f, columns, rows);
        f.move(337, 116);
        QWidget* window = key == Qt::Key_F1 ? static_cast<QWidget*>(p.Form2) : p.Form3;
        QTest::keyClick(&f, Qt::Key(key));
        QVERIFY(window->isVisible());
        // Measured once shown, so the window's frame counts from the first showing on.
        QCOMPARE(window->frameGeometry().topLeft(), centredOver(&f, window));
        if (columns < 25) { // the main window is the narrower one
            const int difference = f.frameGeometry().width() - window->frameGeometry().width();
            QVERIFY2(difference < 0, qPrintable(QString::number(difference)));
        }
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
        f.Timer1->stop();
        QWidget* window = key == Qt::Key_F1 ? static_cast<QWidget*>(p.Form2) : p.Form3;
        QTest::keyClick(&f, Qt::Key(key));
        QVERIFY(window->isVisible());
        window->move(0, 0);
        f.move(101, 57);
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
        QVERIFY(!w.isVisible());
        QVERIFY(p.Form1->isVisible());
        QVERIFY(p.Form1->Timer1->isActive());
        // Shown again, it is the same window with the focus on its button.
        QTest::keyClick(p.Form1.get(), Qt::Key_F1);
        QVERIFY(w.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), w.Button1);
    }

    // Escape closes the Help window whichever control has the focus.
    void helpWindowCloses_data() {
        QTest::addColumn<QString>("how");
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
            QTest::mouseClick(w.Memo1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
            QTRY_COMPARE(QApplication::focusWidget(), w.Memo1);
        }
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
        const QString before = w.Memo1->toPlainText();
        QTest::keyClick(w.Button1, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != w.Memo1);
        QTest::mouseClick(w.Memo1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(QApplication::focusWidget(), w.Memo1);
        QTest::keyClick(w.Memo1, Qt::Key_Tab);
        QTest::keyClick(w.Memo1, Qt::Key_Return);
        QTest::keyClicks(w.Memo1, QStringLiteral("xy"));
        QVERIFY(w.isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), w.Memo1);
        QCOMPARE(w.Memo1->toPlainText(), before);
    }

    // Hidden and shown again, or chosen twice, the Help window is where the player left it.
    void helpWindowKeepsItsScrollPositionAndFocus() {
        Program p;
        TForm3& w = *p.Form3;
        TForm1& f = *p.Form1;
        QTest::keyClick(&f, Qt::Key_H);
        QScrollBar* bar = w.Memo1->verticalScrollBar();
        QVERIFY(bar->maximum() > 5);
        QTest::mouseClick(w.Memo1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        bar->setValue(5);
        QTest::keyClick(&f, Qt::Key_H);
        QCOMPARE(bar->value(), 5);
        QTRY_COMPARE(QApplication::focusWidget(), w.Memo1);
        QTest::keyClick(w.Memo1, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QTest::keyClick(&f, Qt::Key_H);
        QVERIFY(w.isVisible());
        QCOMPARE(bar->value(), 5);
        QTRY_COMPARE(QApplication::focusWidget(), w.Memo1);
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
        const Cell head{f.game.HeadX, f.game.HeadY};
        QTRY_VERIFY_WITH_TIMEOUT((Cell{f.game.HeadX, f.game.HeadY}) != head, 2000);
        QVERIFY(f.Timer1->isActive());
    }

    void exitActsFromTheAboutWindow() {
        Program p;
        QTest::keyClick(p.Form1.get(), Qt::Key_F1);
        QTest::keyClick(p.Form2->Button1, Qt::Key_Q);
        QVERIFY(!p.Form1->isVisible());
    }
};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    SecondaryWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SecondaryWindowsTest.moc"
