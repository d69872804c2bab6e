// The High Scores window and the end of a game, on the real windows offscreen, with the real
// message boxes and name query answered by simulated keys.
#include "../store/StoreTestSupport.h"
#include "Program.h"
#include "app/Application.h"
#include "app/Desktop.h"
#include "app/Unit1.h"
#include "scores/FinishGame.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreFileLoader.h"
#include "scores/ScoreTableModel.h"
#include "scores/Unit4.h"
#include "store/Scrambler.h"
#include "store/TextMode.h"
#include "ui/Announcement.h"
#include "ui/StatusPanels.h"
#include "ui/TextQuery.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <atomic>
#include <functional>
#include <memory>
#include <new>

using namespace vermo;

namespace {

using Lines = QList<QByteArray>;

// The whole program with its clock stopped unless a test wants the vermo to move, so no game ends
// behind a test's back. `prepare` gets the score file's path; `beforeShow` the High Scores window
// before the start loads the file into it.
struct Program : test::Program {
    explicit Program(const std::function<void(const QString&)>& prepare = {}, Clock clock = Stopped,
                     const std::function<void(TForm4&)>& beforeShow = {})
        : test::Program(
              [&prepare](const QString& folder) {
                  if (prepare)
                      prepare(QDir(folder).filePath(QStringLiteral("vermo.sco")));
              },
              clock,
              [&beforeShow](test::Program& p) {
                  if (beforeShow)
                      beforeShow(*p.Form4);
              }) {}

    QString scoreFile() const { return dir.filePath(QStringLiteral("vermo.sco")); }
    Lines table() const { return Form4->Scores->table().Lines(); }
    QString cell(int row, int column) const {
        const QAbstractItemModel* m = Form4->ValueListEditor1()->model();
        return m->data(m->index(row, column)).toString();
    }
    // Where the window must stand: centred on the main window's outer bounds, the halves
    // truncated toward zero.
    QPoint centred() const {
        const QRect main = Form1->frameGeometry();
        const QRect own = Form4->frameGeometry();
        return {main.x() + (main.width() - own.width()) / 2,
                main.y() + (main.height() - own.height()) / 2};
    }
    // The file on disk decoded under its own last-write date, with LF for each CR LF.
    QByteArray decodedFile() const {
        return store::UnscrambleFile(scoreFile()).value_or("<unreadable>");
    }
    // The vermo in the top left corner heading up into the wall, where the autopilot would
    // steer it too.
    void headForTheWall(int score) {
        Game& g = Form1->game;
        g.Score = score;
        g.HeadX = 1;
        g.HeadY = 1;
        g.Chain = {{1, 1}};
        g.Direction = Up;
    }
};

// Answers the modal dialogs in turn as they open, and writes down what each one said.
//   "ok"       Return: OK in a message box, OK in the name query with the text as it stands
//   "cancel"   Escape
//   "type:X"   types X over the selected text of the query, then Return
class Player : public QObject {
public:
    explicit Player(QStringList script) : script(std::move(script)) {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, &Player::answer);
        poll->start(5);
    }

    QStringList seen;
    // Runs as each dialog opens, before it is answered.
    std::function<void(QWidget*)> onOpen;

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->property("answered").toBool())
            return;
        modal->setProperty("answered", true);
        if (onOpen)
            onOpen(modal);
        QWidget* target = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << QStringLiteral("box %1: %2").arg(box->windowTitle(), box->text());
        } else if (auto* query = dynamic_cast<ui::TextQuery*>(modal)) {
            const QLineEdit* edit = query->Edit;
            seen << QStringLiteral("query %1: %2[%3]%4")
                        .arg(query->windowTitle(), query->Prompt->text(), edit->text(),
                             edit->selectedText() == edit->text() ? "" : " not all selected");
            target = query->Edit;
        } else {
            seen << QStringLiteral("unexpected %1").arg(modal->metaObject()->className());
        }
        // A dialog nobody expected still gets an answer, so the test ends and reports it.
        const QString step =
            script.isEmpty() ? QStringLiteral("type:unscripted") : script.takeFirst();
        if (step == QLatin1String("cancel")) {
            QTest::keyClick(target, Qt::Key_Escape);
            return;
        }
        if (step.startsWith(QLatin1String("type:")))
            typeText(target, step.mid(5));
        QTest::keyClick(target, Qt::Key_Return);
    }

    // Key by key, letters beyond ASCII included, as a keyboard layout would send them.
    static void typeText(QWidget* target, const QString& text) {
        for (const QChar c : text) {
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
        }
    }

    QStringList script;
};

const QString kTitle = QStringLiteral("Vermo v1.4");

QString Box(const QString& text) {
    return QStringLiteral("box %1: %2").arg(kTitle, text);
}
// The prompts of the name query, as the player reads them.
const char* const kGood = "You have a good score! Please, enter your name: ";
const char* const kVeryGood = "You have a very good score! Please, enter your name: ";
const char* const kOneOfTheBest = "You have one of the best scores! Please, enter your name: ";
const char* const kTheBest = "You have the best score! Please, enter your name: ";

QString Query(const char* prompt, const QString& text = {}) {
    return QStringLiteral("query Congratulations!!!: %1[%2]").arg(QLatin1String(prompt), text);
}
QString GameOver(int score) {
    return Box(QStringLiteral("Game Over!\nYour Score: %1").arg(score));
}

Lines Default() {
    return ScoreTable::DefaultLines();
}

// The default table with a new row at `rank` and the last row gone.
Lines Entered(int rank, const QByteArray& line) {
    Lines lines = Default();
    lines.insert(rank - 1, line);
    lines.removeLast();
    return lines;
}

// Holds a load in the background at one of its steps until `over` says so. A load that is not in
// the background would hold the whole test; it is let go after a while, and the test then fails
// on what it finds.
void Hold(const std::function<bool()>& over) {
    QDeadlineTimer enough(10000);
    while (!over() && !enough.hasExpired())
        QThread::msleep(1);
}

// Loads in the background and holds the load until `release`; a test that fails meanwhile lets
// it go at its close.
void HoldInBackground(TForm4& form, const std::atomic<bool>& release) {
    form.Loader->backgroundFrom = 0;
    form.Loader->gate = [&release, loader = form.Loader.get()](ScoreLoadStep step) {
        if (step == ScoreLoadStep::Split)
            Hold([&] { return release || loader->stopRequested(); });
        return true;
    };
}

// The lines each ended by LF, as the file decodes.
QByteArray Joined(const Lines& lines) {
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + '\n';
    return text;
}

} // namespace

class ScoresTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietenPlatformNotes(); }

    void windowIsLaidOutAsDesigned() {
        Program p;
        TForm4* w = p.Form4;
        QCOMPARE(w->windowTitle(), QStringLiteral("High Scores"));
        QCOMPARE(w->size(), QSize(216, 282));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(
            !(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w->Label1->text(), QStringLiteral("List of the best players:"));
        // The designed 108 x 13 at 54,8, widened about its centre when the font is wider.
        const QRect label = w->Label1->geometry();
        QCOMPARE(label.y(), 8);
        QVERIFY(label.width() >= 108 && label.height() >= 13);
        QCOMPARE(label.x(), 54 + (108 - label.width()) / 2);
        QVERIFY(label.width() >= w->Label1->fontMetrics().horizontalAdvance(w->Label1->text()));
        QCOMPARE(w->Button1->text(), QStringLiteral("OK"));
        QCOMPARE(w->Button1->geometry(), QRect(70, 249, 75, 25));

        QTableView* grid = w->ValueListEditor1();
        QCOMPARE(grid->geometry(), QRect(8, 29, 200, 212));
        QCOMPARE(grid->model()->rowCount(), w->Scores->rowCount());
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Player"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Score"));
        // Cells of 130 and 64 by 18 pixels, each with its one-pixel grid line, which the view
        // counts inside the column and the row.
        QCOMPARE(grid->columnWidth(0), 130 + 1);
        QCOMPARE(grid->columnWidth(1), 64 + 1);
        QCOMPARE(grid->horizontalHeader()->height(), 18 + 1);
        QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
        QVERIFY(grid->verticalHeader()->isHidden());
        for (int row = 0; row < 10; ++row)
            QCOMPARE(grid->rowHeight(row), 18 + 1);
        QVERIFY(grid->showGrid());
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void showsTheTenDefaultRowsInFull() {
        Program p;
        QTest::keyClick(p.Form1.get(), Qt::Key_F4);
        QVERIFY(QTest::qWaitForWindowExposed(p.Form4));
        QTableView* grid = p.Form4->ValueListEditor1();
        QCOMPARE(grid->model()->rowCount(), 10);
        QCOMPARE(p.cell(0, 0), QStringLiteral("Player1"));
        QCOMPARE(p.cell(0, 1), QStringLiteral("9000"));
        QCOMPARE(p.cell(9, 0), QStringLiteral("Player10"));
        QCOMPARE(p.cell(9, 1), QStringLiteral("900"));
        // The title row and ten rows fill the grid, all ten in full, without scrolling.
        QCOMPARE(grid->rowAt(0), 0);
        const int bottom = grid->rowViewportPosition(9) + grid->rowHeight(9);
        QVERIFY(bottom <= grid->viewport()->height());
        QVERIFY(bottom > grid->viewport()->height() - grid->rowHeight(9) / 2);
    }

    void cellsCannotBeEdited() {
        Program p;
        QTest::keyClick(p.Form1.get(), Qt::Key_F4);
        QTableView* grid = p.Form4->ValueListEditor1();
        const QRect cell = grid->visualRect(grid->model()->index(2, 0));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(grid, Qt::Key_X);
        QVERIFY(!grid->findChild<QLineEdit*>());
        QCOMPARE(p.table(), Default());
    }

    void tabGoesFromTheGridToOkAndBack() {
        Program p;
        QTest::keyClick(p.Form1.get(), Qt::Key_F4);
        p.Form4->ValueListEditor1()->setFocus();
        QTest::keyClick(p.Form4->ValueListEditor1(), Qt::Key_Tab);
        QCOMPARE(p.Form4->focusWidget(), p.Form4->Button1);
        QTest::keyClick(p.Form4->Button1, Qt::Key_Backtab);
        QCOMPARE(p.Form4->focusWidget(), p.Form4->ValueListEditor1());
    }

    void openedCentredWithOkFocusedAndClosedEveryWay_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK button") << "ok";
        // The player meets these right after typing a name and pressing Enter.
        QTest::newRow("Enter on the OK button") << "enter";
        QTest::newRow("keypad Enter on the OK button") << "keypad enter";
        QTest::newRow("Space on the OK button") << "space";
        QTest::newRow("Escape on the OK button") << "escape on button";
        QTest::newRow("Escape on the grid") << "escape on grid";
        QTest::newRow("close box") << "close";
    }
    void openedCentredWithOkFocusedAndClosedEveryWay() {
        QFETCH(QString, how);
        Program p;
        TForm4* w = p.Form4;
        QTest::keyClick(p.Form1.get(), Qt::Key_F4);
        QVERIFY(w->isVisible());
        QCOMPARE(w->frameGeometry().topLeft(), p.centred());
        QCOMPARE(w->focusWidget(), w->Button1);

        if (how == "ok") {
            QTest::mouseClick(w->Button1, Qt::LeftButton);
        } else if (how == "enter" || how == "keypad enter" || how == "space") {
            const Qt::Key key = how == "enter"   ? Qt::Key_Return
                                : how == "space" ? Qt::Key_Space
                                                 : Qt::Key_Enter;
            QTest::keyClick(w->focusWidget(), key,
                            how == "keypad enter" ? Qt::KeypadModifier : Qt::NoModifier);
        } else if (how == "close") {
            w->close();
        } else {
            QWidget* target =
                how == "escape on grid" ? static_cast<QWidget*>(w->ValueListEditor1()) : w->Button1;
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
        }
        QVERIFY(w->isHidden());
        QCOMPARE(w->parent(), p.Form1.get()); // hidden, not destroyed

        // Shown again: centred again over wherever the main window went, OK focused again.
        p.Form1->move(p.Form1->pos() + QPoint(37, -21));
        w->ValueListEditor1()->setFocus();
        QTest::keyClick(p.Form1.get(), Qt::Key_F4);
        QVERIFY(w->isVisible());
        QCOMPARE(w->frameGeometry().topLeft(), p.centred());
        QCOMPARE(w->focusWidget(), w->Button1);
    }

    // A main window narrower and lower than the table: the differences are negative and the
    // halves truncate toward zero; nothing is clamped to the screen.
    void centringTruncatesTowardZero() {
        Program p;
        TForm1& f = *p.Form1;
        bool odd = false;
        for (int columns = 1; columns <= 2 && !odd; ++columns) {
            f.LayOutBoard(columns, 1, f.game.SquareSize, f.game.SquaresDistance);
            f.adjustSize();
            QCoreApplication::processEvents();
            odd = (f.frameGeometry().width() - p.Form4->frameGeometry().width()) % 2 != 0;
        }
        const QRect main = f.frameGeometry();
        const QRect own = p.Form4->frameGeometry();
        QVERIFY(main.width() < own.width());
        QVERIFY(odd);
        f.move(5, 5);
        QTest::keyClick(&f, Qt::Key_F4);
        // The window's frame is known once it is on screen.
        const int dx = f.frameGeometry().width() - p.Form4->frameGeometry().width();
        QCOMPARE(p.Form4->frameGeometry().x(), f.frameGeometry().x() + (dx + 1) / 2);
        QCOMPARE(p.Form4->frameGeometry().topLeft(), p.centred());
    }

    void f4ActsFromTheHighScoresWindowAndReloadsNothing() {
        Program p([](const QString& path) {
            QVERIFY(SaveScoreFile(path, Joined(Lines{"Ann=500", "Bob=400"})));
        });
        QCOMPARE(p.table(), (Lines{"Ann=500", "Bob=400"}));
        QTest::keyClick(p.Form1.get(), Qt::Key_F4);
        // The table changes in memory and the file on disk changes too; showing reads neither.
        p.Form4->Scores->SetRow(2, "Cy", "450");
        QVERIFY(SaveScoreFile(p.scoreFile(), Joined(Default())));
        p.Form1->move(p.Form1->pos() + QPoint(11, 13));
        QTest::keyClick(p.Form4->Button1, Qt::Key_F4);
        QVERIFY(p.Form4->isVisible());
        QCOMPARE(p.Form4->frameGeometry().topLeft(), p.centred());
        QCOMPARE(p.table(), (Lines{"Ann=500", "Cy=450"}));
        QCOMPARE(p.cell(1, 0), QStringLiteral("Cy"));
        // The column widths outlive a table loaded from a file.
        QCOMPARE(p.Form4->ValueListEditor1()->columnWidth(0), 130 + 1);
        QCOMPARE(p.Form4->ValueListEditor1()->columnWidth(1), 64 + 1);
    }

    void gameOverReportsAndEntersTheScore_data() {
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<Lines>("table");
        QTest::addColumn<int>("rank"); // 0: the score does not enter
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<Lines>("after");
        const auto enters = [](const char* name, int score, int rank, const char* prompt) {
            QTest::newRow(name) << score << false << Default() << rank
                                << QString::fromLatin1(prompt)
                                << Entered(rank, "Zoe=" + QByteArray::number(score));
        };
        enters("1800 takes the tenth row", 1800, 10, kGood);
        enters("5000 ranks sixth", 5000, 6, kVeryGood);
        enters("6300 ties Player4 and goes below", 6300, 5, kVeryGood);
        enters("7300 ranks third", 7300, 3, kOneOfTheBest);
        enters("9001 ranks first", 9001, 1, kTheBest);
        enters("rank 7 is a good score", 3601, 7, kGood);
        enters("rank 6 is a very good score", 4501, 6, kVeryGood);
        enters("rank 4 is a very good score", 6301, 4, kVeryGood);
        enters("rank 3 is one of the best", 7201, 3, kOneOfTheBest);
        enters("rank 2 is one of the best", 8101, 2, kOneOfTheBest);
        const auto stays = [](const char* name, int score, bool demo, const Lines& table) {
            QTest::newRow(name) << score << demo << table << 0 << QString() << table;
        };
        stays("900 equals the tenth row", 900, false, Default());
        stays("0 does not enter", 0, false, Default());
        stays("a demonstration only reports", 5000, true, Default());
        for (const char* tenth : {"Player10=abc", "Player10=0", "Player10=-5"}) {
            Lines t = Default();
            t[9] = tenth;
            stays(tenth, 5000, false, t);
        }
        // Once a failure to read row 10; now simply no tenth row to beat.
        stays("a short table takes no score", 5000, false, Lines{"A=3000", "B=2000", "C=1000"});
        // A line without "=" is all score. Reading it once wrote it back as "=" and its text.
        Lines bare = Default();
        bare[6] = "3600";
        QTest::newRow("a line without equals sign is ranked and stays as it is")
            << 5000 << false << bare << 6 << QString::fromLatin1(kVeryGood)
            << Lines{"Player1=9000", "Player2=8100", "Player3=7200", "Player4=6300",
                     "Player5=5400", "Zoe=5000",     "Player6=4500", "3600",
                     "Player8=2700", "Player9=1800"};
    }
    void gameOverReportsAndEntersTheScore() {
        QFETCH(int, score);
        QFETCH(bool, demo);
        QFETCH(Lines, table);
        QFETCH(int, rank);
        QFETCH(QString, prompt);
        QFETCH(Lines, after);
        Program p;
        TForm1& f = *p.Form1;
        p.Form4->Scores->setLines(table);
        f.game.DemoMode = demo;
        p.headForTheWall(score);
        const QString lengthText = f.StatusBar1->text(0);
        Player player({"ok", "type:Zoe"});

        f.Timer1Timer();

        QStringList expected{demo ? Box(QStringLiteral("Game Over!\nScore: %1").arg(score))
                                  : GameOver(score)};
        if (rank)
            expected << Query(prompt.toLatin1().constData());
        QCOMPARE(player.seen, expected);
        QCOMPARE(p.table(), after);
        QCOMPARE(p.Form4->isVisible(), rank != 0);
        if (rank) {
            QCOMPARE(p.cell(rank - 1, 0), QStringLiteral("Zoe"));
            QCOMPARE(p.Form4->frameGeometry().topLeft(), p.centred());
            QCOMPARE(p.Form4->focusWidget(), p.Form4->Button1);
            // Told once the table shows it, after what a screen reader says of the window.
            QTRY_COMPARE(p.Form4->Announcer->said(),
                         QStringLiteral("Place %1 in the high scores").arg(rank));
        }
        // The game stays over with its clock stopped and its last position on the board.
        QVERIFY(f.game.GameOver);
        QVERIFY(!f.Timer1->isActive());
        QCOMPARE(f.game.Chain.size(), std::size_t(1));
        QCOMPARE(f.game.Chain.back(), (Cell{1, 1}));
        QCOMPARE(f.StatusBar1->text(0), lengthText);
        QTest::qWait(250);
        QVERIFY(!f.Timer1->isActive());
        QCOMPARE(f.game.Chain.back(), (Cell{1, 1}));

        // The close saves the rows as they stand, each line's bytes as they are.
        f.close();
        QCOMPARE(p.decodedFile(), Joined(after));
    }

    // A row the score does not beat ends nothing: every row up to the first is looked at, and
    // each one beaten moves down past the row that bubbles up.
    void rankingPassLooksAtEveryRow() {
        Program p;
        Lines table = Default();
        table[8] = "Odd=abc";
        p.Form4->Scores->setLines(table);
        p.headForTheWall(5000);
        Player player({"ok", "type:Zoe"});
        p.Form1->Timer1Timer();
        QCOMPARE(player.seen, (QStringList{GameOver(5000), Query(kGood)}));
        QCOMPARE(p.table(), (Lines{"Player1=9000", "Player2=8100", "Player3=7200", "Player4=6300",
                                   "Player5=5400", "Odd=abc", "Zoe=5000", "Player7=3600",
                                   "Player8=2700", "Player10=900"}));
    }

    // A logout or a signal while the name is asked for closes the game there. The table was once
    // reordered before the query, so the close saved the old tenth row at the new score's rank.
    void closeWhileTheNameIsAskedForSavesTheTableAsItWas() {
        Program p;
        p.headForTheWall(5000);
        Player player({"ok", "type:Zoe"});
        player.onOpen = [&p](QWidget* dialog) {
            if (dynamic_cast<ui::TextQuery*>(dialog))
                p.Form1->close();
        };
        p.Form1->Timer1Timer();
        QCOMPARE(player.seen, (QStringList{GameOver(5000), Query(kVeryGood)}));
        QCOMPARE(p.decodedFile(), Joined(Default()));
        QCOMPARE(p.table(), Entered(6, "Zoe=5000"));
    }

    void nameIsAskedForUntilOneCanBeStored_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QByteArray>("row");
        const QString impossible = Box(QStringLiteral("Impossible name!"));
        const QString enter = Box(QStringLiteral("Enter your name!"));
        QTest::newRow("empty, a space, Cancel, then a name")
            << QStringList{"ok", "ok", "ok", "type: ", "ok", "cancel", "ok", "type:Zo\u00EB"}
            << QStringList{GameOver(5000), Query(kVeryGood),      impossible, Query(kVeryGood),
                           impossible,     Query(kVeryGood, " "), enter,      Query(kVeryGood, " ")}
            << QByteArray("Zo\xC3\xAB=5000");
        QTest::newRow("Cancel first keeps the empty text")
            << QStringList{"ok", "cancel", "ok", "type:Bo"}
            << QStringList{GameOver(5000), Query(kVeryGood), enter, Query(kVeryGood)}
            << QByteArray("Bo=5000");
        // Once stored as a line split at its first "=", reading back a cut name and no score.
        QTest::newRow("a name with an equals sign is impossible")
            << QStringList{"ok", "type:Al=1", "ok", "type:Al"}
            << QStringList{GameOver(5000), Query(kVeryGood), impossible, Query(kVeryGood, "Al=1")}
            << QByteArray("Al=5000");
        QTest::newRow("two spaces are a name, taken untrimmed")
            << QStringList{"ok", "type:  "} << QStringList{GameOver(5000), Query(kVeryGood)}
            << QByteArray("  =5000");
        QTest::newRow("markup is a name like any other")
            << QStringList{"ok", "type:<b>x</b>"} << QStringList{GameOver(5000), Query(kVeryGood)}
            << QByteArray("<b>x</b>=5000");
    }
    void nameIsAskedForUntilOneCanBeStored() {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, dialogs);
        QFETCH(QByteArray, row);
        Program p;
        p.headForTheWall(5000);
        Player player(answers);
        p.Form1->Timer1Timer();
        QCOMPARE(player.seen, dialogs);
        QCOMPARE(p.table(), Entered(6, row));
        QCOMPARE(p.cell(5, 0), QString::fromUtf8(row.left(row.lastIndexOf('='))));
        QCOMPARE(p.cell(5, 1), QStringLiteral("5000"));
    }

    // What the name query refuses. A name is kept as typed otherwise; a line break or NUL, which
    // a paste might carry, would split or end its line in the file.
    void possibleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("possible");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("one space") << " " << false;
        QTest::newRow("two spaces") << "  " << true;
        QTest::newRow("leading space") << " Al" << true;
        QTest::newRow("equals sign") << "Al=1" << false;
        QTest::newRow("line feed") << "Al\nBo" << false;
        QTest::newRow("carriage return") << "Al\rBo" << false;
        QTest::newRow("NUL") << QString(QChar(0)) + "Al" << false;
        QTest::newRow("beyond Latin-1") << QString::fromUtf8("Дмитрий") << true;
        QTest::newRow("Ctrl-Z is a byte like any other") << "A\x1A" << true;
    }
    void possibleNames() {
        QFETCH(QString, name);
        QFETCH(bool, possible);
        QCOMPARE(IsPossibleName(name), possible);
    }

    void gameOverBringsAnOpenTableToTheFront() {
        Program p;
        TForm1& f = *p.Form1;
        QTest::keyClick(&f, Qt::Key_F4);
        p.Form4->ValueListEditor1()->setFocus();
        f.move(f.pos() + QPoint(-40, 25));
        p.headForTheWall(7300);
        Player player({"ok", "type:Kim"});
        f.Timer1Timer();
        QCOMPARE(player.seen, (QStringList{GameOver(7300), Query(kOneOfTheBest)}));
        QVERIFY(p.Form4->isVisible());
        QCOMPARE(p.Form4->frameGeometry().topLeft(), p.centred());
        QCOMPARE(p.Form4->focusWidget(), p.Form4->Button1);
        QCOMPARE(p.cell(2, 0), QStringLiteral("Kim"));
        QCOMPARE(p.cell(2, 1), QStringLiteral("7300"));
    }

    // One whole game: the vermo eats once on its own clock and runs into the wall; the name is
    // typed, the table shows it, goes away and comes back, and the file holds it at the next start.
    void wholeGameEndsInTheTableAndTheFile() {
        Lines before = Default();
        before[1] = "Old\xE9=8500";
        const QByteArray yesterdays = Joined(before);
        Program p([&](const QString& path) {
            const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
            QVERIFY(store::ScrambleFile(path, store::FromTextMode(yesterdays),
                                        {QLocale::system(), [yesterday] { return yesterday; }}));
        });
        TForm1& f = *p.Form1;
        QCOMPARE(p.Form4->Scores->table().Text(), yesterdays);
        // Loading leaves the file keyed to the day it was written.
        QCOMPARE(QFileInfo(p.scoreFile()).lastModified().date(), QDate::currentDate().addDays(-1));

        Game& g = f.game;
        g.Score = 900; // one food eaten already
        g.Direction = Right;
        g.FoodX = 25;
        g.FoodY = g.HeadY;
        Player player({"ok", "type:Zo\u00EB"});
        f.Timer1->start();
        QTRY_VERIFY_WITH_TIMEOUT(p.Form4->isVisible(), 5000);

        QCOMPARE(player.seen, (QStringList{GameOver(1800), Query(kGood)}));
        QCOMPARE(g.Score, 1800);
        QVERIFY(g.GameOver);
        QCOMPARE(f.StatusBar1->text(1), QStringLiteral("Score: 1800"));
        QCOMPARE(p.cell(1, 0), QString::fromLatin1("Old\xE9"));
        QCOMPARE(p.cell(9, 0), QString::fromUtf8("Zoë"));
        QCOMPARE(p.cell(9, 1), QStringLiteral("1800"));
        QCOMPARE(p.Form4->frameGeometry().topLeft(), p.centred());

        QTest::keyClick(p.Form4->focusWidget(), Qt::Key_Escape);
        QVERIFY(p.Form4->isHidden());
        QTest::keyClick(&f, Qt::Key_F4);
        QVERIFY(p.Form4->isVisible());
        QCOMPARE(p.cell(9, 0), QString::fromUtf8("Zoë"));

        f.close();
        Lines expected = before;
        expected[9] = "Zo\xC3\xAB=1800";
        QCOMPARE(p.decodedFile(), Joined(expected));
        QCOMPARE(QFileInfo(p.scoreFile()).lastModified().date(), QDate::currentDate());
    }

    // What the close writes back: every line as it came, whatever the file held.
    void closeWritesBackWhatTheStartRead_data() {
        QTest::addColumn<Lines>("lines");
        Lines twelve = Default();
        twelve << "Eleven=80"
               << "Twelve=70";
        QTest::newRow("more than ten lines all stay") << twelve;
        QTest::newRow("a short file stays short") << Lines{"A=3000", "B=2000", "C=1000"};
        QTest::newRow("an older file's bytes go back as they were")
            << Lines{"Ren\xE9=9000", "=", "no equals sign", "", "Bob=abc", "Al=1=2"};
        QTest::newRow("an empty file stays empty") << Lines{};
    }
    void closeWritesBackWhatTheStartRead() {
        QFETCH(Lines, lines);
        Program p([&](const QString& path) { QVERIFY(SaveScoreFile(path, Joined(lines))); });
        QCOMPARE(p.table(), lines);
        QCOMPARE(p.Form4->ValueListEditor1()->model()->rowCount(), lines.size());
        p.Form1->close();
        QCOMPARE(p.decodedFile(), Joined(lines));
    }

    // A score file that is there but cannot be read keeps the player's scores: the start shows
    // the default rows and the close leaves the file alone rather than replace it.
    void unreadableScoreFileIsNotReplaced_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a directory") << "directory";
    }
    void unreadableScoreFileIsNotReplaced() {
        using store::support::NotAFile;
        QFETCH(QString, kind);
        const NotAFile entry = kind == "fifo" ? NotAFile::Fifo : NotAFile::Directory;
        if (!store::support::CanPlace(entry))
            QSKIP("this system makes no such entry");
        Program p([&](const QString& path) { QVERIFY(store::support::Place(entry, path)); });
        // What stands at the score file's name, kind and all.
        const auto scoreEntry = [&] {
            return store::support::Snapshot(p.dir.path()).filter(QRegularExpression("^vermo\\.sco "));
        };
        const QStringList before = scoreEntry();
        QCOMPARE(before.size(), 1);
        QCOMPARE(p.table(), Default());
        p.Form1->close();
        QCOMPARE(scoreEntry(), before);
    }

    // A line of millions of bytes shows cut to what fits its cell, worked out once, and stays
    // whole in the table and the file. Once the grid laid the whole line out at every showing.
    void longLineShowsItsStartAndStaysWhole() {
        const QByteArray name(1000000, 'L');
        const QByteArray score(1000000, '7');
        const Lines lines{name + "=5000", "Bo=" + score, "Al=100"};
        Program p([&](const QString& path) { QVERIFY(SaveScoreFile(path, Joined(lines))); });
        QTest::keyClick(p.Form1.get(), Qt::Key_F4);
        QVERIFY(QTest::qWaitForWindowExposed(p.Form4));
        QTableView* grid = p.Form4->ValueListEditor1();
        grid->viewport()->repaint();

        const qsizetype most = p.Form4->Scores->cellChars();
        QVERIFY(most >= 10 && most <= 400);
        const QString shownName = p.cell(0, 0);
        const QString shownScore = p.cell(1, 1);
        QCOMPARE(shownName, QString(most, QLatin1Char('L')));
        QCOMPARE(shownScore, QString(most, QLatin1Char('7')));
        // Cut to what fits: still more than the widest the grid shows.
        QVERIFY(grid->fontMetrics().horizontalAdvance(shownName) > grid->viewport()->width());
        QCOMPARE(p.cell(2, 0), QStringLiteral("Al"));
        QCOMPARE(p.table(), lines);

        p.Form1->close();
        QCOMPARE(p.decodedFile(), Joined(lines));
    }

    // A load that fails half way, for want of memory, is told to the player in plain words; the
    // game runs on the default rows, and the close leaves the file for a later run. Once the
    // start stopped without a game and the close wrote the default rows over the player's.
    void failedLoadLeavesTheFileAndTheGameRuns_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("background");
        for (const bool background : {false, true}) {
            const char* how = background ? "in the background" : "at once";
            QTest::addRow("reading %s", how) << int(ScoreLoadStep::Read) << background;
            QTest::addRow("splitting %s", how) << int(ScoreLoadStep::Split) << background;
            // Once memory ran out as the grid took the rows, and the game crashed.
            QTest::addRow("handing the rows to the grid %s", how)
                << int(ScoreLoadStep::Show) << background;
        }
    }
    void failedLoadLeavesTheFileAndTheGameRuns() {
        QFETCH(int, step);
        QFETCH(bool, background);
        // Ready before the start, which tells of a load that fails at once before the game runs.
        test::DialogScript script({test::Enter()});
        QStringList before;
        Program p(
            [&](const QString& path) {
                QVERIFY(SaveScoreFile(path, Joined({"Ann=9500", "Bob=9400"})));
                before = store::support::Snapshot(QFileInfo(path).path());
            },
            Program::Running,
            [&](TForm4& form) {
                if (background)
                    form.Loader->backgroundFrom = 0;
                form.Loader->gate = [step](ScoreLoadStep at) {
                    if (int(at) == step)
                        throw std::bad_alloc();
                    return true;
                };
            });
        QTRY_COMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen.front(),
                 QStringLiteral("message|Vermo v1.4|The high scores could not be loaded from "
                                "vermo.sco: there is not enough memory. The file is kept as it "
                                "is; new high scores of this run will not be saved."));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(p.table(), Default());
        const Cell head{p.Form1->game.HeadX, p.Form1->game.HeadY};
        QTRY_VERIFY((Cell{p.Form1->game.HeadX, p.Form1->game.HeadY}) != head);

        p.Form1->close();
        QCOMPARE(store::support::Snapshot(p.dir.path()).filter("vermo.sco"),
                 before.filter("vermo.sco"));
    }

    // A large file loads while the window is up and the game runs; its lines replace the empty
    // table when they arrive, and the close writes them back.
    void largeFileLoadsWhileTheGameRuns() {
        const Lines lines{"Ann=9500", "Bob=9400", "Cy=9300"};
        std::atomic<bool> release = false;
        Program p([&](const QString& path) { QVERIFY(SaveScoreFile(path, Joined(lines))); },
                  Program::Running,
                  [&](TForm4& form) { HoldInBackground(form, release); });
        QVERIFY(QTest::qWaitForWindowExposed(p.Form1.get()));
        QVERIFY(p.Form4->Loader->busy());
        QCOMPARE(p.Form4->Scores->rowCount(), 0);
        const Cell head{p.Form1->game.HeadX, p.Form1->game.HeadY};
        QTRY_VERIFY((Cell{p.Form1->game.HeadX, p.Form1->game.HeadY}) != head);
        QVERIFY(p.Form4->Loader->busy());

        release = true;
        QTRY_COMPARE(p.table(), lines);
        QCOMPARE(p.Form4->Loader->state(), ScoreFileState::Loaded);
        p.Form1->close();
        QCOMPARE(p.decodedFile(), Joined(lines));
        QCOMPARE(QFileInfo(p.scoreFile()).lastModified().date(), QDate::currentDate());
    }

    // A file of exactly the size that loads in the background loads there: the window is up
    // before its rows arrive.
    void fileOfTheBackgroundSizeLoadsInTheBackground() {
        const Lines lines{"Ann=9500", "Bob=9400"};
        std::atomic<bool> release = false;
        Program p([&](const QString& path) { QVERIFY(SaveScoreFile(path, Joined(lines))); },
                  Program::Running, [&](TForm4& form) {
                      HoldInBackground(form, release);
                      form.Loader->backgroundFrom = QFileInfo(QStringLiteral("vermo.sco")).size();
                      QCOMPARE(form.Loader->backgroundFrom, qint64(Joined(lines).size()));
                  });
        QVERIFY(p.Form4->Loader->busy());
        QCOMPARE(p.Form4->Scores->rowCount(), 0);
        release = true;
        QTRY_COMPARE(p.table(), lines);
    }

    // Catches a grid that keeps a header section for every line: a file of millions of short
    // lines then cost more in the grid than in the table, and under a memory limit ended the game.
    // The grid holds a window of the table, and its cursor still reaches every line.
    void gridHoldsAWindowOfAHugeTable() {
        constexpr int count = 1000000;
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += "P" + QByteArray::number(i) + '=' + QByteArray::number(count - i) + '\n';
        Program p([&](const QString& path) { QVERIFY(SaveScoreFile(path, text)); });
        p.Form4->Loader->wait();
        QCOMPARE(p.Form4->Scores->table().RowCount(), count);
        QTableView* grid = p.Form4->ValueListEditor1();
        QVERIFY(grid->verticalHeader()->count() <= 256);
        QCOMPARE(p.cell(0, 0), QStringLiteral("P0"));

        p.Form1->HighScores1Click();
        QVERIFY(QTest::qWaitForWindowExposed(p.Form4));
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex().data().toString(), QStringLiteral("P999999"));
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(grid->currentIndex().data().toString(), QStringLiteral("P999998"));
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex().data().toString(), QStringLiteral("P0"));
        for (int i = 0; i < 300; ++i)
            QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().data().toString(), QStringLiteral("P300"));
        QVERIFY(grid->verticalHeader()->count() <= 256);

        // The wheel goes past the window's end too, and back to the top.
        const auto topLine = [&] {
            return grid->model()->index(grid->rowAt(0), 0).data().toString();
        };
        const auto wheel = [&](int notches, int times) {
            for (int i = 0; i < times; ++i) {
                const QPoint at = grid->viewport()->rect().center();
                QWheelEvent turn(at, grid->viewport()->mapToGlobal(at), QPoint(),
                                 QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                                 Qt::NoScrollPhase, false);
                QApplication::sendEvent(grid->viewport(), &turn);
            }
        };
        const int start = topLine().mid(1).toInt();
        wheel(-1, 400);
        // Each notch moves the lines a notch scrolls, but the last before an end of the window.
        const int moved = topLine().mid(1).toInt() - start;
        QVERIFY2(moved > 300 * QApplication::wheelScrollLines() &&
                     moved <= 400 * QApplication::wheelScrollLines(),
                 qPrintable(topLine()));
        wheel(1, 600);
        QCOMPARE(topLine(), QStringLiteral("P0"));
    }

    // A close that comes while a large file is still loading leaves the file as it was.
    void closeWhileLoadingLeavesTheFile_data() {
        QTest::addColumn<int>("step");
        QTest::newRow("while reading") << int(ScoreLoadStep::Read);
        QTest::newRow("while splitting") << int(ScoreLoadStep::Split);
    }
    void closeWhileLoadingLeavesTheFile() {
        QFETCH(int, step);
        QStringList before;
        std::atomic<bool> reached = false;
        Program p(
            [&](const QString& path) {
                const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
                QVERIFY(store::ScrambleFile(path, Joined({"Ann=9500", "Bob=9400"}),
                                            {QLocale::system(), [=] { return yesterday; }}));
                before = store::support::Snapshot(QFileInfo(path).path());
            },
            Program::Stopped,
            [&](TForm4& form) {
                form.Loader->backgroundFrom = 0;
                // Holds the load at the step until the close has asked it to stop.
                form.Loader->gate = [&, loader = form.Loader.get()](ScoreLoadStep at) {
                    if (int(at) == step) {
                        reached = true;
                        Hold([loader] { return loader->stopRequested(); });
                    }
                    return true;
                };
            });
        QTRY_VERIFY(reached);
        p.Form1->close();
        QVERIFY(!p.Form4->Loader->busy());
        QCOMPARE(store::support::Snapshot(p.dir.path()).filter("vermo.sco"),
                 before.filter("vermo.sco"));
    }

    // A game that ends while a large file still loads is ranked against the file's rows: the end
    // of the game waits for them, without taking the player's keys meanwhile.
    void gameOverWhileLoadingWaitsForTheFile() {
        const Lines lines{"Ann=900", "Bob=800", "Cy=700",  "Di=600",  "Ed=500",
                          "Flo=400", "Gus=300", "Hal=200", "Ivy=100", "Jo=50"};
        std::atomic<bool> release = false;
        Program p([&](const QString& path) { QVERIFY(SaveScoreFile(path, Joined(lines))); },
                  Program::Stopped,
                  [&](TForm4& form) { HoldInBackground(form, release); });
        Player player({"ok", "type:Zoe"});
        // Lets the load go on once the score has been told, and not before.
        QTimer letGo;
        QObject::connect(&letGo, &QTimer::timeout, [&] {
            if (!player.seen.isEmpty() && !QApplication::activeModalWidget())
                release = true;
        });
        letGo.start(5);
        p.headForTheWall(5000);
        p.Form1->Timer1Timer();
        QCOMPARE(player.seen, (QStringList{GameOver(5000), Query(kTheBest)}));
        QCOMPARE(p.table(), (Lines{"Zoe=5000", "Ann=900", "Bob=800", "Cy=700", "Di=600", "Ed=500",
                                   "Flo=400", "Gus=300", "Hal=200", "Ivy=100"}));
    }

    void firstCloseWritesTheDefaultTable() {
        Program p;
        QVERIFY(!QFileInfo::exists(p.scoreFile()));
        p.Form1->close();
        QCOMPARE(p.decodedFile(), Joined(Default()));
        QFile file(p.scoreFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        for (const char c : file.readAll())
            QVERIFY(static_cast<unsigned char>(c) >= 0x80);
    }
};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    ScoresTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScoresTest.moc"
