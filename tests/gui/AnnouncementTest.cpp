// What a screen reader that falls behind hears of the notifications: it is told each one as it
// shows and reads its text only later, as a reader busy with the events before it does.
#include "app/Application.h"
#include "ui/Announcement.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>

using vermo::ui::Announcement;
using namespace std::chrono_literals;

namespace {

bool IsNotification(QObject* object) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(object);
    return i && i->role() == QAccessible::Notification;
}

// Reads the text of each notification `lag` after it showed, in the order they showed.
class LateReader : public QObject {
public:
    explicit LateReader(std::chrono::milliseconds lag) : lag(lag) {
        qApp->installEventFilter(this);
        clock.start();
        connect(&poll, &QTimer::timeout, this, &LateReader::readDue);
        poll.start(5);
    }
    ~LateReader() override { qApp->removeEventFilter(this); }

    // The lines read, once every notification shown so far has been read.
    QStringList heard() {
        while (!queue.empty())
            QTest::qWait(20);
        return std::exchange(lines, {});
    }
    int shown = 0;
    // Texts read that were not the text the notification showed with.
    QStringList changed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && IsNotification(watched)) {
            auto* notice = static_cast<QWidget*>(watched);
            queue.push_back({clock.elapsed() + lag.count(), notice, notice->accessibleName()});
            ++shown;
        }
        return false;
    }

private:
    struct Shown {
        qint64 due;
        QPointer<QWidget> notice;
        QString text;
    };

    void readDue() {
        while (!queue.empty() && queue.front().due <= clock.elapsed()) {
            const Shown s = queue.front();
            queue.pop_front();
            const QString read = s.notice ? s.notice->accessibleName() : QStringLiteral("<gone>");
            if (read != s.text)
                changed << read;
            lines << read.split(QLatin1Char('\n'));
        }
    }

    std::chrono::milliseconds lag;
    QElapsedTimer clock;
    QTimer poll;
    std::deque<Shown> queue;
    QStringList lines;
};

// A window with nothing in it but what the notifications need, shown and active.
struct Window {
    QWidget top;
    QWidget* client = new QWidget(&top);
    Window() {
        top.resize(200, 100);
        top.show();
        top.activateWindow();
    }
};

int NotificationCount(QWidget* parent) {
    int count = 0;
    for (QWidget* child : parent->findChildren<QWidget*>())
        count += IsNotification(child);
    return count;
}

} // namespace

class AnnouncementTest : public QObject {
    Q_OBJECT

private slots:
    // The fault it catches: notifications reused while a reader 1.5 s behind had yet to read
    // them, so it read later notes in their place and lost the earlier ones.
    void lateReaderHearsEveryNoteOnceInOrder() {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        Announcement announcer(w.client);
        LateReader reader(1500ms);
        // A demonstration at a high speed, paused and ended, as fast as keys and food come: a
        // message every 100 ms, each in a turn of its own. "S" is a score, which the next one
        // makes stale.
        const QStringList script{"Demonstration on", "New game", "S1", "S2", "S3", "S4", "S5",
                                 "S6", "Paused", "Unpaused", "S7", "S8", "Demonstration off",
                                 "New game", "S1"};
        QElapsedTimer took;
        took.start();
        for (const QString& message : script) {
            if (message.startsWith(QLatin1Char('S')))
                announcer.sayLatest(message);
            else
                announcer.say(message);
            QTest::qWait(100);
        }
        while (announcer.waiting())
            QTest::qWait(20);
        const QStringList heard = reader.heard();

        QCOMPARE(reader.changed, QStringList());
        // Every message in order, once; only a score with another score right after it may be
        // left out.
        const auto stale = [&](qsizetype k) {
            return k + 1 < script.size() && script[k].startsWith(QLatin1Char('S')) &&
                   script[k + 1].startsWith(QLatin1Char('S'));
        };
        qsizetype k = 0;
        for (const QString& line : heard) {
            while (k < script.size() && script[k] != line) {
                QVERIFY2(stale(k), qPrintable(script[k] + " left out of " + heard.join(", ")));
                ++k;
            }
            QVERIFY2(k < script.size(), qPrintable(heard.join(", ")));
            ++k;
        }
        QCOMPARE(k, script.size());
        // Never more than one notification a second.
        QVERIFY2(reader.shown <= 1 + took.elapsed() / 1000, qPrintable(QString::number(reader.shown)));
    }

    // A flood of food at the top speed keeps one score waiting and at most Kept notifications.
    void floodOfScoresIsBounded() {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        Announcement announcer(w.client, 0ms);
        for (int k = 1; k <= 100000; ++k)
            announcer.sayLatest(QStringLiteral("Score %1").arg(k));
        QTest::qWait(5);
        QCOMPARE(announcer.said(), QStringLiteral("Score 100000"));
        for (int k = 1; k <= int(Announcement::Kept) * 3; ++k) {
            announcer.say(QStringLiteral("Note %1").arg(k));
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(!announcer.waiting());
        QCOMPARE(announcer.said(), QStringLiteral("Note %1").arg(Announcement::Kept * 3));
        QCOMPARE(NotificationCount(w.client), int(Announcement::Kept));
    }

    // What was said or waited to be said when its window hid is never said when it shows again.
    void hiddenWindowSaysNothingWhenShownAgain_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("said before the window hid") << "shown";
        QTest::newRow("said in the turn the window hid") << "same turn";
        QTest::newRow("waiting for the last note's turn") << "spacing";
        QTest::newRow("waiting for the window to be active") << "inactive";
    }
    void hiddenWindowSaysNothingWhenShownAgain() {
        QFETCH(QString, when);
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        Announcement announcer(w.client, 1000ms);
        LateReader reader(0ms);
        QWidget other;
        if (when == "shown") {
            announcer.say(QStringLiteral("News"));
            QTRY_VERIFY(!announcer.waiting());
        } else if (when == "same turn") {
            announcer.say(QStringLiteral("News"));
        } else if (when == "spacing") {
            announcer.say(QStringLiteral("Before"));
            QTRY_VERIFY(!announcer.waiting());
            announcer.say(QStringLiteral("News"));
            QVERIFY(announcer.waiting());
        } else {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            announcer.sayOnceActive(QStringLiteral("News"));
            announcer.say(QStringLiteral("More news"));
        }
        const QStringList before = reader.heard();
        w.top.hide();
        QTest::qWait(100);
        w.top.show();
        w.top.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        QTest::qWait(1300);
        QCOMPARE(before + reader.heard(), when == "shown"     ? QStringList{"News"}
                                          : when == "spacing" ? QStringList{"Before"}
                                                              : QStringList());
    }

    // Said while the window waits to be active, a message waits behind the one said for then.
    void messagesWaitBehindOneSaidForTheActiveWindow() {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        Announcement announcer(w.client, 0ms);
        LateReader reader(0ms);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        announcer.sayOnceActive(QStringLiteral("Ran into the wall"));
        announcer.say(QStringLiteral("New game"));
        announcer.sayLatest(QStringLiteral("Score 1"));
        announcer.sayLatest(QStringLiteral("Score 2"));
        QTest::qWait(100);
        QCOMPARE(reader.heard(), QStringList());
        w.top.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        QTRY_VERIFY(!announcer.waiting());
        QCOMPARE(reader.heard(), (QStringList{"Ran into the wall", "New game", "Score 2"}));
    }
};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    AnnouncementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AnnouncementTest.moc"
