// What assistive technology reads from the real windows, through Qt's accessibility interfaces.
#include "Program.h"
#include "app/Application.h"
#include "app/BoardView.h"
#include "app/Desktop.h"
#include "app/Unit1.h"
#include "scores/Unit4.h"
#include "ui/Announcement.h"
#include "ui/MessageBox.h"
#include "ui/StatusPanels.h"
#include "ui/TextQuery.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace vermo;
using test::Program;
using test::whenModal;

namespace {

QAccessibleInterface* face(QObject* object) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(object);
    if (!i)
        qFatal("no accessible interface");
    return i;
}

QString nameOf(QObject* object) {
    return face(object)->text(QAccessible::Name);
}

QString descriptionOf(QObject* object) {
    return face(object)->text(QAccessible::Description);
}

// The names of an interface's direct children with the given role.
QStringList childNames(QAccessibleInterface* parent, QAccessible::Role role) {
    QStringList names;
    for (int k = 0; k < parent->childCount(); ++k)
        if (QAccessibleInterface* child = parent->child(k); child && child->role() == role)
            names << child->text(QAccessible::Name);
    return names;
}

// What assistive technology is told: the text of every notification as it shows, in order, marked
// when its window was not active. On the
// windowless platform Qt's accessibility is never active, so its own event hook sees nothing; a
// notification's show is what makes Qt send the event, and the AT-SPI check sees the events
// themselves.
class Notifications : public QObject {
public:
    Notifications() { qApp->installEventFilter(this); }
    ~Notifications() override { qApp->removeEventFilter(this); }

    // What was said since the last call, once the events waiting now and those they post (an
    // activation that releases a message, then the message) have been handled, and the messages
    // that wait for their turn have had it.
    QStringList said() {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        // The game stands still meanwhile, as it did between the steps that moved it.
        std::vector<std::unique_ptr<QSignalBlocker>> still;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<TForm1*>(widget))
                still.push_back(std::make_unique<QSignalBlocker>(form->Timer1));
        for (QDeadlineTimer turns(3000); announcing() && !turns.hasExpired();)
            QTest::qWait(10);
        return std::exchange(heard, {});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(watched);
                i && i->role() == QAccessible::Notification)
                // Said into an inactive window, it would be cut off by what a screen reader
                // says as the window becomes active.
                heard << (static_cast<QWidget*>(watched)->isActiveWindow() ? QString()
                                                                           : "inactive: ") +
                             i->text(QAccessible::Name);
        return false;
    }

private:
    static bool announcing() {
        for (QWidget* widget : QApplication::allWidgets())
            for (QObject* child : widget->children())
                if (auto* a = dynamic_cast<ui::Announcement*>(child); a && a->waiting())
                    return true;
        return false;
    }

    QStringList heard;
};

// The vermo heading right and the food out of its way.
void HeadingRight(TForm1& f) {
    f.game.Direction = Right;
    f.game.FoodX = 1;
    f.game.FoodY = 1;
}

// The window active with what its start said heard, the vermo heading right.
bool Settled(TForm1& f, Notifications& notifications) {
    if (!QTest::qWaitForWindowActive(&f))
        return false;
    notifications.said();
    HeadingRight(f);
    return true;
}

// The main window active again once a dialog has closed, as a window manager makes it; the
// windowless platform does not.
bool FocusBack(TForm1& f) {
    f.activateWindow();
    return QTest::qWaitForWindowActive(&f);
}

const QString aboutLines =
    QStringLiteral("Vermo v1.4, a game of the Vermo project.\nBugs: issue tracker");

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietenPlatformNotes(); }

    void mainWindowBoardAndStatusBarAreNamed() {
        Program p({}, Program::Stopped);
        TForm1& f = *p.Form1;
        QCOMPARE(nameOf(&f), QStringLiteral("Vermo v1.4"));
        QCOMPARE(face(&f)->role(), QAccessible::Window);
        QCOMPARE(nameOf(f.Panel1), QStringLiteral("Board"));
        QCOMPARE(descriptionOf(f.Panel1),
                 QStringLiteral("25 columns by 25 rows, length 1, score 0"));
        QCOMPARE(face(f.StatusBar1)->role(), QAccessible::StatusBar);
        QCOMPARE(nameOf(f.StatusBar1),
                 QStringLiteral("Length: 1, Score: 0, Speed: 900, Window Size: 25 x 25"));
    }

    void menusAndTheirCommandsAreNamed() {
        Program p({}, Program::Stopped);
        TForm1& f = *p.Form1;
        QAccessibleInterface* bar = face(f.menuBar());
        QCOMPARE(bar->role(), QAccessible::MenuBar);
        QVERIFY(!bar->text(QAccessible::Name).isEmpty());
        QCOMPARE(childNames(bar, QAccessible::MenuItem), (QStringList{"Game", "Settings", "Help"}));
        const QList<QPair<QMenu*, QStringList>> menus{
            {f.Game1, {"Game", "New", "Pause", "High Scores...", "Demonstration", "Exit"}},
            {f.Settings1,
             {"Settings", "Window Size...", "Squares Distance...", "Vermo Width...",
              "Speed Level...", "Lines Color...", "Food Color...", "Vermo Color...",
              "Background Color...", "Default Settings"}},
            {f.Help1, {"Help", "Help...", "About..."}},
        };
        for (const auto& [menu, names] : menus) {
            QCOMPARE(nameOf(menu), names.front());
            QCOMPARE(face(menu)->role(), QAccessible::PopupMenu);
            // An item reads its caption, then the key that fires it.
            const QStringList items = childNames(face(menu), QAccessible::MenuItem);
            QCOMPARE(items.size(), names.size() - 1);
            for (int k = 0; k < items.size(); ++k)
                QVERIFY2(items[k].startsWith(names[k + 1] + QLatin1Char('\t')),
                         qPrintable(items[k]));
        }
    }

    // The board's description follows the size, the length and the score, and is left alone
    // by a plain move: Qt announces every description it is given, even an equal one, so a
    // move must not hand it a new string.
    void boardDescriptionChangesWithTheGameNotWithEveryMove() {
        Program p({}, Program::Stopped);
        TForm1& f = *p.Form1;
        const QString before = f.Panel1->accessibleDescription();
        QCOMPARE(before, QStringLiteral("25 columns by 25 rows, length 1, score 0"));
        HeadingRight(f);
        f.Timer1Timer();
        f.Timer1Timer();
        QVERIFY(f.Panel1->accessibleDescription().isSharedWith(before));

        f.game.FoodX = f.game.HeadX + 1;
        f.game.FoodY = f.game.HeadY;
        f.Timer1Timer();
        QCOMPARE(descriptionOf(f.Panel1),
                 QStringLiteral("25 columns by 25 rows, length 2, score 900"));
        QCOMPARE(nameOf(f.StatusBar1),
                 QStringLiteral("Length: 2, Score: 900, Speed: 900, Window Size: 25 x 25"));

        f.game.PendingBoardWidth = 10;
        f.game.PendingBoardHeight = 5;
        QTest::keyClick(&f, Qt::Key_F2);
        QCOMPARE(descriptionOf(f.Panel1),
                 QStringLiteral("10 columns by 5 rows, length 1, score 0"));
    }

    void messageBoxReadsCaptionTextAndButton() {
        Program p({}, Program::Stopped);
        QString name, button;
        QStringList texts;
        whenModal([&](QWidget* box) {
            name = nameOf(box);
            texts = childNames(face(box), QAccessible::StaticText);
            const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
            if (buttons.size() == 1)
                button = nameOf(buttons.front());
            QTest::keyClick(box, Qt::Key_Return);
        });
        ui::ShowMessage(p.Form1.get(), QStringLiteral("Vermo v1.4"),
                        QStringLiteral("It is not an integer value or value is not positive!"));
        QCOMPARE(name, QStringLiteral("Vermo v1.4"));
        QVERIFY(
            texts.contains(QStringLiteral("It is not an integer value or value is not positive!")));
        QCOMPARE(button, QStringLiteral("OK"));
    }

    void textQueryNamesItsEditBoxByThePrompt() {
        Program p({}, Program::Stopped);
        QString dialog, edit;
        QStringList buttons;
        whenModal([&](QWidget* modal) {
            auto* query = static_cast<ui::TextQuery*>(modal);
            dialog = nameOf(query);
            edit = nameOf(query->Edit);
            for (QAbstractButton* b : query->findChildren<QAbstractButton*>())
                buttons << nameOf(b);
            QTest::keyClick(query->Edit, Qt::Key_Escape);
        });
        QString text = QStringLiteral("25");
        QVERIFY(!ui::InputQuery(p.Form1.get(), QStringLiteral("Window Size"),
                                QStringLiteral("Enter the number of columns:"), text));
        QCOMPARE(dialog, QStringLiteral("Window Size"));
        QCOMPARE(edit, QStringLiteral("Enter the number of columns:"));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Cancel", "OK"}));
    }

    // The first game is told once the window is active, so that a screen reader says the window
    // first and does not cut the news off.
    void startTellsTheFirstGameOnceTheWindowIsActive() {
        Notifications notifications;
        Program p({}, Program::Stopped);
        QVERIFY(QTest::qWaitForWindowActive(p.Form1.get()));
        QCOMPARE(notifications.said(), QStringList{"New game, 25 columns by 25 rows"});
    }

    // Each command says what it did, once, as one notification; plain moves and steering say
    // nothing at all.
    void gameTellsWhatHappens_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("said");
        const QString newGame = QStringLiteral("New game, 25 columns by 25 rows");
        QTest::newRow("plain moves") << "move move" << QStringList();
        QTest::newRow("steering and a move") << "up move" << QStringList();
        QTest::newRow("food eaten") << "eat" << QStringList{"Score 900, length 2"};
        QTest::newRow("food eaten twice")
            << "eat eat" << QStringList{"Score 900, length 2", "Score 1800, length 3"};
        // Faster than anyone could listen: only the last score is said.
        QTest::newRow("food eaten four times in one turn") << "eat4" << QStringList{"Score 3600, length 5"};
        QTest::newRow("food, then a plain move")
            << "eat move" << QStringList{"Score 900, length 2"};
        QTest::newRow("new game") << "F2" << QStringList{newGame};
        QTest::newRow("new game on a new board size")
            << "resize F2" << QStringList{"New game, 10 columns by 5 rows"};
        QTest::newRow("new game on a board of one row")
            << "resize21 F2" << QStringList{"New game, 2 columns by 1 row"};
        QTest::newRow("pause") << "F3" << QStringList{"Paused"};
        QTest::newRow("pause and go on") << "F3 F3" << QStringList{"Paused", "Unpaused"};
        QTest::newRow("pause after the game is over")
            << "over F3" << QStringList{"Ran into the wall"};
        QTest::newRow("demonstration on") << "F5" << QStringList{"Demonstration on\n" + newGame};
        QTest::newRow("demonstration on and off")
            << "F5 F5"
            << QStringList{"Demonstration on\n" + newGame, "Demonstration off\n" + newGame};
        QTest::newRow("new speed") << "speed" << QStringList{"Speed: 500"};
        QTest::newRow("default settings after a new speed")
            << "speed D" << QStringList{"Speed: 500", "Speed: 900\n" + newGame};
        QTest::newRow("default settings at the default speed") << "D" << QStringList{newGame};
        QTest::newRow("into the wall") << "over" << QStringList{"Ran into the wall"};
        QTest::newRow("into itself")
            << "eat4 up move left move down unscored over"
            << QStringList{"Score 3600, length 5", "Ran into itself"};
        QTest::newRow("About opens") << "F1" << QStringList{aboutLines};
        QTest::newRow("About opens again after it closed")
            << "F1 escape F1" << QStringList{aboutLines, aboutLines};
    }
    void gameTellsWhatHappens() {
        QFETCH(QString, script);
        QFETCH(QStringList, said);
        Notifications notifications;
        Program p({}, Program::Stopped);
        TForm1& f = *p.Form1;
        QVERIFY(Settled(f, notifications));

        QStringList heard;
        for (const QString& step : script.split(QLatin1Char(' '))) {
            if (step == "move") {
                f.Timer1Timer();
            } else if (step == "up") {
                QTest::keyClick(&f, Qt::Key_Up);
            } else if (step == "eat" || step == "eat4") {
                for (int k = step == "eat" ? 1 : 4; k > 0; --k) {
                    f.game.FoodX = f.game.HeadX + 1;
                    f.game.FoodY = f.game.HeadY;
                    f.Timer1Timer();
                }
                // Out of the way, wherever the last food went.
                f.game.FoodX = 1;
                f.game.FoodY = 1;
            } else if (step == "left") {
                QTest::keyClick(&f, Qt::Key_Left);
            } else if (step == "down") {
                QTest::keyClick(&f, Qt::Key_Down);
            } else if (step == "resize") {
                f.game.PendingBoardWidth = 10;
                f.game.PendingBoardHeight = 5;
            } else if (step == "unscored") {
                // Too low for the high scores, which would ask for a name.
                f.game.Score = 0;
            } else if (step == "resize21") {
                f.game.PendingBoardWidth = 2;
                f.game.PendingBoardHeight = 1;
            } else if (step == "over") {
                // The vermo goes on until it runs into something; the message is answered.
                whenModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
                while (!f.game.GameOver)
                    f.Timer1Timer();
                QVERIFY(FocusBack(f));
            } else if (step == "speed") {
                whenModal([](QWidget* modal) {
                    auto* query = static_cast<ui::TextQuery*>(modal);
                    query->Edit->setText(QStringLiteral("500"));
                    QTest::keyClick(query->Edit, Qt::Key_Return);
                });
                QTest::keyClick(&f, Qt::Key_P);
                QVERIFY(FocusBack(f));
            } else if (step == "escape") {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else {
                const QKeySequence key(step);
                QTest::keyClick(&f, Qt::Key(key[0].key()));
                if (step == "F1")
                    QVERIFY(QTest::qWaitForWindowActive(p.Form2));
            }
            heard << notifications.said();
        }
        QCOMPARE(heard, said);
    }

    // The whole text, title line included, as the window shows it.
    void helpWindowReadsItsWholeText() {
        Notifications notifications;
        Program p({}, Program::Stopped);
        QVERIFY(QTest::qWaitForWindowActive(p.Form1.get()));
        notifications.said();
        QTest::keyClick(p.Form1.get(), Qt::Key_H);
        QVERIFY(QTest::qWaitForWindowActive(p.Form3));
        const QStringList said = notifications.said();
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.front(), p.Form3->Memo1()->toPlainText());
        QVERIFY(said.front().startsWith(
            QStringLiteral("                          THE VERMO V1.4\n\n\nRules:\n")));
        QVERIFY(said.front().endsWith(QStringLiteral("Do not press \"reset\" during the game.")));
    }

    // The game-over message box is an alert, which a screen reader reads whole as it opens; what
    // the vermo ran into is said once the main window is active again, so that neither cuts the
    // other off.
    void gameOverIsAnAlert() {
        Notifications notifications;
        Program p({}, Program::Stopped);
        TForm1& f = *p.Form1;
        QVERIFY(Settled(f, notifications));
        QString role, text;
        whenModal([&](QWidget* box) {
            role = face(box)->role() == QAccessible::AlertMessage ? "alert" : "other";
            text = qobject_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        while (!f.game.GameOver)
            f.Timer1Timer();
        QVERIFY(FocusBack(f));
        QCOMPARE(role, QStringLiteral("alert"));
        QCOMPARE(text, QStringLiteral("Game Over!\nYour Score: 0"));
        QCOMPARE(notifications.said(), QStringList{"Ran into the wall"});
    }

    // Every secondary window and each of its controls has a name; labels and buttons are read
    // by what they show.
    void secondaryWindowsAreNamed() {
        Program p({}, Program::Stopped);
        for (QWidget* window : {static_cast<QWidget*>(p.Form2), static_cast<QWidget*>(p.Form3),
                                static_cast<QWidget*>(p.Form4)}) {
            QVERIFY(!nameOf(window).isEmpty());
            const QList<QWidget*> controls =
                window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            QVERIFY(!controls.isEmpty());
            for (QWidget* control : controls) {
                // Notifications are named by the messages they carry.
                if (face(control)->role() == QAccessible::Notification)
                    continue;
                QVERIFY2(!nameOf(control).isEmpty(), control->metaObject()->className());
                if (auto* label = qobject_cast<QLabel*>(control))
                    QCOMPARE(nameOf(label), label->text());
                if (auto* button = qobject_cast<QAbstractButton*>(control))
                    QCOMPARE(nameOf(button), button->text());
            }
        }
    }
};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AccessibilityTest.moc"
