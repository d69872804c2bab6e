// What assistive technology reads from a text query's edit box, asked directly of its interface.
#include "ui/TextQuery.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace vermo;

namespace {

// Ends the run when a question to the interface is not answered in time: such a question is asked
// on the GUI thread, which then answers nothing else.
class Watchdog {
public:
    explicit Watchdog(const char* what)
        : watcher([this, what] {
              std::unique_lock lock(mutex);
              if (!woken.wait_for(lock, std::chrono::seconds(10), [this] { return done; })) {
                  std::fprintf(stderr, "FAIL: no answer for %s\n", what);
                  std::_Exit(EXIT_FAILURE);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        woken.notify_one();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable woken;
    bool done = false;
    std::thread watcher;
};

QAccessibleTextInterface* textOf(QLineEdit* edit) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(edit);
    return face ? face->textInterface() : nullptr;
}

const QAccessible::TextBoundaryType Boundaries[] = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};

} // namespace

class AccessibleEditTest : public QObject {
    Q_OBJECT

private slots:
    void query_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << QStringLiteral("1000");
        QTest::newRow("sentences") << QStringLiteral("Go on. Stop here!");
        QTest::newRow("trailing space") << QStringLiteral("a name ");
        QTest::newRow("accent and emoji") << QStringLiteral("Zoe\u0308 \U0001F600");
        QTest::newRow("empty") << QString();
    }

    // The preselected text of a query as a reader finds it: all of it, selected, one run of
    // attributes. Catches the run that ended at each offset, which cut a line's last character.
    void query() {
        QFETCH(QString, text);
        ui::TextQuery query(nullptr, QStringLiteral("Speed"), QStringLiteral("Input new speed:"),
                            text);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(query.Edit);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::EditableText);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Input new speed:"));
        QCOMPARE(face->text(QAccessible::Value), text);
        QVERIFY(face->state().editable);
        QVERIFY(face->state().selectableText);
        QVERIFY(face->state().focusable);

        QAccessibleTextInterface* t = face->textInterface();
        QVERIFY(t);
        QVERIFY(face->editableTextInterface());
        const int length = int(text.size());
        QCOMPARE(t->characterCount(), length);
        QCOMPARE(t->text(0, length), text);
        QCOMPARE(t->cursorPosition(), length);
        int start = -1, end = -1;
        if (length > 0) {
            QCOMPARE(t->selectionCount(), 1);
            t->selection(0, &start, &end);
            QCOMPARE(std::pair(start, end), std::pair(0, length));
        }
        for (int offset = 0; offset <= length; ++offset) {
            QVERIFY(t->attributes(offset, &start, &end).isEmpty());
            QCOMPARE(std::pair(start, end), std::pair(0, length));
        }
    }

    void units_data() { query_data(); }

    // Every kind of unit at, before and after every offset: answered, inside the text, and the
    // units at the offsets make up the text. Catches the sentence at the caret after the text,
    // which was never answered and kept the game busy.
    void units() {
        QFETCH(QString, text);
        ui::TextQuery query(nullptr, QStringLiteral("Name"), QStringLiteral("Your name:"), text);
        QAccessibleTextInterface* t = textOf(query.Edit);
        QVERIFY(t);
        const int length = int(text.size());
        for (QAccessible::TextBoundaryType type : Boundaries) {
            QString joined;
            int last = -1;
            for (int offset = 0; offset <= length; ++offset) {
                int start = -1, end = -1;
                QString at;
                {
                    Watchdog dog("a unit at an offset");
                    at = t->textAtOffset(offset, type, &start, &end);
                }
                QVERIFY(0 <= start && start <= end && end <= length);
                QCOMPARE(at, text.mid(start, end - start));
                if (offset < length)
                    QVERIFY2(start <= offset && offset < end, qPrintable(QString::number(type)));
                else
                    QCOMPARE(end, length);
                if (start >= last && offset < length) {
                    joined += at;
                    last = end;
                }
                if (type == QAccessible::LineBoundary || type == QAccessible::NoBoundary ||
                    type == QAccessible::ParagraphBoundary)
                    QCOMPARE(at, text);

                Watchdog dog("a unit before or after an offset");
                const QString before = t->textBeforeOffset(offset, type, &start, &end);
                QVERIFY(0 <= start && start <= end && end <= offset);
                QCOMPARE(before, text.mid(start, end - start));
                const QString after = t->textAfterOffset(offset, type, &start, &end);
                QVERIFY(offset <= start && start <= end && end <= length);
                QCOMPARE(after, text.mid(start, end - start));
            }
            QCOMPARE(joined, text);
        }
    }
};

QTEST_MAIN(AccessibleEditTest)
#include "AccessibleEditTest.moc"
