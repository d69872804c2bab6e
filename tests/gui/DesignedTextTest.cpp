// Every designed text in the font the windows use, measured against the room its control has as
// designed: no label, button or status panel cuts its text, no line of the help text wraps, and
// the High Scores titles fit their columns. Run at scale factors 1, 1.5 and 2.
#include "Program.h"
#include "app/Application.h"
#include "app/Desktop.h"
#include "ui/MessageBox.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTextBlock>
#include <QTextLayout>

using namespace vermo;
using namespace vermo::test;

Q_DECLARE_METATYPE(QWidget*)

namespace {

// Whether the text's ink lies inside `room` when drawn in `font` across the room's middle: not
// wider, and with neither its tops nor its tails above or below.
QString misfit(const QString& text, const QFont& font, const QRectF& room) {
    const QFontMetricsF m(font);
    const qreal width = m.horizontalAdvance(text);
    if (width > room.width())
        return QStringLiteral("%1 px wide in %2").arg(width).arg(room.width());
    const qreal baseline = (room.height() - m.height()) / 2 + m.ascent();
    const QRectF ink = m.tightBoundingRect(text).translated(0, baseline);
    if (ink.top() < 0 || ink.bottom() > room.height())
        return QStringLiteral("ink from %1 to %2 in %3 px")
            .arg(ink.top())
            .arg(ink.bottom())
            .arg(room.height());
    return {};
}

} // namespace

class DesignedTextTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Program> p;

private slots:
    void initTestCase() {
        QuietenPlatformNotes();
        p = std::make_unique<Program>(std::function<void(const QString&)>{}, Program::Stopped);
        QTest::keyClick(p->Form1.get(), Qt::Key_H);
        QVERIFY(QTest::qWaitForWindowExposed(p->Form3));
    }
    void cleanupTestCase() { p.reset(); }

    // The font is the one chosen on purpose, never what the system happens to substitute: the
    // designed bitmap font where the screen is not scaled, and the scalable stand-in where it is.
    void windowsUseTheChosenFont() {
        const bool scaled = qApp->devicePixelRatio() != 1.0;
        for (QWidget* w :
             std::initializer_list<QWidget*>{p->Form1.get(), p->Form2, p->Form3, p->Form4}) {
            QCOMPARE(QFontInfo(w->font()).family(),
                     scaled ? QStringLiteral("Carlito") : QStringLiteral("MS Sans Serif"));
            QCOMPARE(w->font().pixelSize(), 11);
        }
    }

    // The questions and messages in the windows' font as well, every control of them, and fixed
    // in size like every window of the game. Catches a query left in the desktop's font and
    // resizable.
    void dialogsUseTheChosenFontAndKeepTheirSize_data() {
        QTest::addColumn<bool>("query");
        QTest::newRow("text query") << true;
        QTest::newRow("message box") << false;
    }
    void dialogsUseTheChosenFontAndKeepTheirSize() {
        QFETCH(bool, query);
        const QString chosen = qApp->devicePixelRatio() != 1.0 ? QStringLiteral("Carlito")
                                                               : QStringLiteral("MS Sans Serif");
        QStringList wrong;
        QSize least, most;
        whenModal([&](QWidget* dialog) {
            QList<QWidget*> controls = dialog->findChildren<QWidget*>();
            controls << dialog;
            for (QWidget* w : controls)
                if (w->isVisible() &&
                    (QFontInfo(w->font()).family() != chosen || w->font().pixelSize() != 11))
                    wrong << QStringLiteral("%1 in %2 %3 px")
                                 .arg(QString::fromLatin1(w->metaObject()->className()),
                                      QFontInfo(w->font()).family())
                                 .arg(w->font().pixelSize());
            least = dialog->minimumSize();
            most = dialog->maximumSize();
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        });
        if (query) {
            QString text = QStringLiteral("900");
            ui::InputQuery(p->Form1.get(), QStringLiteral("Speed Level"),
                           QStringLiteral("Input new speed from 1 to 1000"), text);
        } else {
            ui::ShowMessage(p->Form1.get(), QStringLiteral("Vermo v1.4"),
                            QStringLiteral("Game Over!\nYour Score: 9500"));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        QVERIFY(!least.isEmpty());
        QCOMPARE(least, most);
    }

    // Labels and buttons in the room they were designed with; a control that grew to make room
    // for a wider font would hide the fault.
    void controlsHoldTheirText_data() {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QRect>("designed");
        QTest::addColumn<QString>("text");
        QTest::newRow("About, authorship") << static_cast<QWidget*>(p->Form2->Label1)
                                           << QRect(8, 8, 245, 13) << p->Form2->Label1->text();
        QTest::newRow("About, contact") << static_cast<QWidget*>(p->Form2->Label2)
                                        << QRect(75, 29, 112, 13) << p->Form2->Label2->text();
        QTest::newRow("About, OK") << static_cast<QWidget*>(p->Form2->Button1)
                                   << QRect(93, 50, 75, 25) << QStringLiteral("OK");
        QTest::newRow("Help, label")
            << static_cast<QWidget*>(p->Form3->Label1) << QRect(71, 8, 139, 13)
            << QStringLiteral("Please, read this text for help:");
        QTest::newRow("Help, OK") << static_cast<QWidget*>(p->Form3->Button1)
                                  << QRect(103, 238, 75, 25) << QStringLiteral("OK");
        QTest::newRow("High Scores, label")
            << static_cast<QWidget*>(p->Form4->Label1) << QRect(54, 8, 108, 13)
            << QStringLiteral("List of the best players:");
        QTest::newRow("High Scores, OK") << static_cast<QWidget*>(p->Form4->Button1)
                                         << QRect(70, 249, 75, 25) << QStringLiteral("OK");
    }
    void controlsHoldTheirText() {
        QFETCH(QWidget*, control);
        QFETCH(QRect, designed);
        QFETCH(QString, text);
        // A button keeps the style's margin on either side of its caption.
        const int margin =
            qobject_cast<QPushButton*>(control)
                ? control->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control)
                : 0;
        const QString wrong =
            misfit(text, control->font(), QRectF(designed).adjusted(margin, 0, -margin, 0));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Each panel's text inside its bevel and the gap the bar paints beside it.
    void statusPanelsHoldTheirText_data() {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("text");
        QTest::newRow("length") << 0 << QStringLiteral("Length: 1");
        QTest::newRow("score") << 1 << QStringLiteral("Score: 0");
        QTest::newRow("speed") << 2 << QStringLiteral("Speed: 900");
        QTest::newRow("fastest speed") << 2 << QStringLiteral("Speed: 1000");
        QTest::newRow("window size") << 3 << QStringLiteral("Window Size: 25 x 25");
    }
    void statusPanelsHoldTheirText() {
        QFETCH(int, panel);
        QFETCH(QString, text);
        const ui::StatusPanels* bar = p->Form1->StatusBar1;
        // Bevel and margins as the bar paints them: 3 pixels on the left, 2 on the right.
        const QRectF room = QRectF(bar->panelRect(panel)).adjusted(3, 1, -2, -1);
        const QString wrong = misfit(text, bar->font(), room);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Every designed line of the help text shows on one line of the text box.
    void helpLinesStayWhole_data() {
        QTest::addColumn<int>("line");
        for (int line = 1; line <= 37; ++line)
            QTest::addRow("line %d", line) << line;
    }
    void helpLinesStayWhole() {
        QFETCH(int, line);
        const QTextBlock block = p->Form3->Memo1()->document()->findBlockByNumber(line - 1);
        QVERIFY(block.isValid());
        // Laid out as the text box does when the line scrolls into sight.
        p->Form3->Memo1()->document()->documentLayout()->blockBoundingRect(block);
        QCOMPARE(block.layout()->lineCount(), 1);
    }

    // The grid's titles fit their columns and their row, and the columns fit the grid.
    void highScoresTitlesFit_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("title");
        QTest::newRow("Player") << 0 << QStringLiteral("Player");
        QTest::newRow("Score") << 1 << QStringLiteral("Score");
    }
    void highScoresTitlesFit() {
        QFETCH(int, column);
        QFETCH(QString, title);
        // Laid out as a player sees it, in the open window.
        QTest::keyClick(p->Form1.get(), Qt::Key_F4);
        QVERIFY(QTest::qWaitForWindowExposed(p->Form4));
        QTableView* grid = p->Form4->ValueListEditor1();
        QHeaderView* titles = grid->horizontalHeader();
        QCOMPARE(grid->model()->headerData(column, Qt::Horizontal).toString(), title);
        QVERIFY2(titles->sectionSizeHint(column) <= titles->sectionSize(column),
                 qPrintable(QStringLiteral("%1 for %2")
                                .arg(titles->sectionSizeHint(column))
                                .arg(titles->sectionSize(column))));
        QVERIFY2(titles->sizeHint().height() <= titles->height(),
                 qPrintable(QStringLiteral("%1 for %2")
                                .arg(titles->sizeHint().height())
                                .arg(titles->height())));
        QVERIFY(titles->length() <= grid->viewport()->width());
    }
};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    DesignedTextTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesignedTextTest.moc"
