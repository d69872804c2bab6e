// Where the windows appear on a real X server, as the server has them: the outer bounds of the
// frame a window manager draws, or of the window itself without one. Run under openbox and on a
// bare X server; the frames, and so the outer bounds, differ between the two, the rules do not.
#include "Program.h"
#include "app/Application.h"
#include "app/Desktop.h"
#include "ui/FrameRequest.h"
#include "ui/MessageBox.h"
#include "ui/TextQuery.h"
#include "ui/WindowFrame.h"
#include "ui/WindowLook.h"

#include <QElapsedTimer>
#include <QHash>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

using namespace vermo;
using namespace vermo::test;

namespace {

// How many times each showing is tried: a window placed before its frame was known landed off at
// some showings only.
constexpr int Rounds = 8;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool windowManagerRunning() {
    xcb_connection_t* c = connection();
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr),
        &std::free);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Reply<xcb_get_property_reply_t> check(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    return check && xcb_get_property_value_length(check.get()) == 4;
}

xcb_atom_t atom(const char* name) {
    xcb_connection_t* c = connection();
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(qstrlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<std::uint32_t> cardinals(const QWidget* w, const char* name, xcb_atom_t type) {
    xcb_connection_t* c = connection();
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, xcb_window_t(w->winId()), atom(name), type, 0, 64), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {v, v + xcb_get_property_value_length(reply.get()) / 4};
}

// What the game asks of the window manager for a window: its type, and the boxes and functions
// of its Motif hints (minimise, maximise, resize).
QString askedButtons(const QWidget* w) {
    const auto type = cardinals(w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
    QString s = !type.empty() && type[0] == atom("_NET_WM_WINDOW_TYPE_DIALOG")   ? "dialog"
                : !type.empty() && type[0] == atom("_NET_WM_WINDOW_TYPE_NORMAL") ? "normal"
                                                                                 : "other";
    const auto motif = cardinals(w, "_MOTIF_WM_HINTS", atom("_MOTIF_WM_HINTS"));
    if (motif.size() >= 3) {
        const std::uint32_t functions = motif[0] & 1 ? motif[1] : 1;
        const std::uint32_t boxes = motif[0] & 2 ? motif[2] : 1;
        // Bit 0 of either says "all but those named".
        const auto has = [](std::uint32_t bits, std::uint32_t bit) {
            return bool(bits & 1) != bool(bits & bit);
        };
        s += has(boxes, 0x20) ? " minimise-box" : "";
        s += has(boxes, 0x40) ? " maximise-box" : "";
        s += has(functions, 0x02) ? " resize" : "";
    }
    return s;
}

// What the window manager offers for a shown window, as it says in _NET_WM_ALLOWED_ACTIONS.
QString offeredButtons(const QWidget* w) {
    const auto actions = cardinals(w, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM);
    const auto offers = [&actions](const char* name) {
        return std::find(actions.begin(), actions.end(), atom(name)) != actions.end();
    };
    QStringList s;
    if (offers("_NET_WM_ACTION_MINIMIZE"))
        s << "minimise";
    if (offers("_NET_WM_ACTION_MAXIMIZE_HORZ") || offers("_NET_WM_ACTION_MAXIMIZE_VERT"))
        s << "maximise";
    if (offers("_NET_WM_ACTION_RESIZE"))
        s << "resize";
    return s.isEmpty() ? QStringLiteral("none") : s.join(QLatin1Char(' '));
}

// Whether the window manager answers a frame request for a new window.
bool answersFrameRequests() {
    QWidget probe;
    probe.createWinId();
    bool answered = false;
    if (!ui::RequestFrameMargins(probe.windowHandle(), [&answered](QMargins) { answered = true; }))
        return false;
    return QTest::qWaitFor([&answered] { return answered; }, 1000);
}

// The outer bounds of a shown window in the server's pixels: the window's topmost ancestor below
// the root, which is the window manager's frame, or the window itself where nothing framed it.
QRect serverFrame(const QWidget* w) {
    xcb_connection_t* c = connection();
    auto window = xcb_window_t(w->winId());
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
        if (!tree || tree->parent == tree->root)
            break;
        window = tree->parent;
    }
    Reply<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    if (!g)
        return {};
    return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
}

// Notes where the server has a window's frame whenever the window is exposed or moved while
// shown, from its first showing on: every place it was ever seen at.
class Sightings : public QObject {
public:
    explicit Sightings(QWidget* w) : widget(w) {
        // Made here rather than at the showing only to watch it; the window is not shown.
        w->createWinId();
        w->windowHandle()->installEventFilter(this);
        if (w->isVisible() && w->windowHandle()->isExposed())
            seen << serverFrame(w);
    }

    QList<QRect> seen;
    QRect last() const { return seen.isEmpty() ? QRect() : seen.last(); }
    // Waits until the window is on screen and the server has it where it last appeared.
    bool waitShown() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (widget->windowHandle()->isExposed() && !seen.isEmpty() &&
                serverFrame(widget) == seen.last())
                return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if ((e->type() == QEvent::Expose || e->type() == QEvent::Move) &&
            widget->windowHandle()->isExposed())
            seen << serverFrame(widget);
        return false;
    }

private:
    QWidget* widget;
};

// The centring rule written out, halves truncated toward zero.
int half(int difference) {
    return difference < 0 ? -(-difference / 2) : difference / 2;
}

QPoint centredOver(const QRect& main, QSize own) {
    return {main.x() + half(main.width() - own.width()),
            main.y() + half(main.height() - own.height())};
}

QString places(const QList<QRect>& seen) {
    QStringList s;
    for (const QRect& r : seen)
        s << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return s.join(QStringLiteral("; "));
}

// Every place the window was seen at is `expected`.
bool allAt(const QList<QRect>& seen, QPoint expected) {
    if (seen.isEmpty())
        return false;
    for (const QRect& r : seen)
        if (r.topLeft() != expected)
            return false;
    return true;
}

// The ink of the caption and the buttons in a shown window's title bar: pixels that stand out
// from their row's most common colour.
int titleInk(QWidget* w) {
    const QRect frame = serverFrame(w);
    const int height = w->windowHandle()->frameMargins().top();
    const QImage bar =
        w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), height).toImage();
    int ink = 0;
    for (int y = 0; y < bar.height(); ++y) {
        QHash<QRgb, int> count;
        for (int x = 0; x < bar.width(); ++x)
            ++count[bar.pixel(x, y)];
        const QRgb common =
            std::max_element(count.keyValueBegin(), count.keyValueEnd(), [](auto a, auto b) {
                return a.second < b.second;
            })->first;
        for (int x = 0; x < bar.width(); ++x) {
            const QRgb c = bar.pixel(x, y);
            ink += std::abs(qGray(c) - qGray(common)) > 64;
        }
    }
    return ink;
}

// The title-bar ink of a message box with that text, once the window manager has drawn it.
int messageTitleInk(QWidget* parent, const QString& text) {
    int ink = -1;
    whenModal([&ink](QWidget* box) {
        // Shown, and framed as far as Qt knows.
        if (QTest::qWaitFor(
                [box] {
                    return box->windowHandle()->isExposed() &&
                           box->windowHandle()->frameMargins().top() > 0;
                },
                10000)) {
            // The frame is drawn by another process, a moment after the box is shown.
            QTest::qWait(300);
            ink = titleInk(box);
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
    ui::ShowMessage(parent, QStringLiteral("Vermo v1.4"), text);
    return ink;
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

    bool framed = false;

    static QWidget* windowFor(Program& p, int key) {
        switch (key) {
        case Qt::Key_F1:
            return p.Form2;
        case Qt::Key_H:
            return p.Form3;
        default:
            return p.Form4;
        }
    }

private slots:
    void initTestCase() {
        QuietenPlatformNotes();
        QVERIFY2(connection(), "these tests need an X server");
        framed = qEnvironmentVariableIsSet("VERMO_WINDOW_MANAGER");
        // The window manager is started beside the tests and may still be on its way.
        if (framed) {
            QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), 10000);
            // Up, and answering questions about frames, not just starting.
            QTRY_VERIFY_WITH_TIMEOUT(answersFrameRequests(), 10000);
        } else
            QVERIFY(!windowManagerRunning());
    }

    // The main window is seen first, and only, with its frame's top-left at the designed place,
    // or, where the whole window does not fit the screen there, moved just enough to fit.
    void mainWindowAppearsAtItsDesignedPlace() {
        for (int round = 0; round < Rounds; ++round) {
            QTemporaryDir dir;
            QDir::setCurrent(dir.path());
            TForm1 f;
            f.Timer1->stop();
            Sightings main(&f);
            f.show();
            QVERIFY(main.waitShown());
            const QRect outer = main.last();
            // In the server's pixels.
            const qreal ratio = f.devicePixelRatio();
            const QRect screen(f.screen()->availableGeometry().topLeft() * ratio,
                               f.screen()->availableGeometry().size() * ratio);
            const QPoint designed = QPoint(337, 116) * ratio;
            QVERIFY2(screen.contains(outer), qPrintable(places(main.seen)));
            // At a scale of 2 an odd frame is half a window pixel, so the window's pixels can
            // bring the frame within a server pixel of the place only.
            const int slack = int(ratio) - 1;
            const auto near = [slack](int a, int b) { return std::abs(a - b) <= slack; };
            if (screen.contains(QRect(designed, outer.size()))) {
                QVERIFY2(near(outer.x(), designed.x()) && near(outer.y(), designed.y()),
                         qPrintable(places(main.seen)));
            } else {
                // Only as far as it must: on the designed line, or with an edge on the screen's.
                QVERIFY2(
                    (near(outer.x(), designed.x()) || near(outer.right(), screen.right())) &&
                        (near(outer.y(), designed.y()) || near(outer.bottom(), screen.bottom())),
                    qPrintable(places(main.seen)));
            }
            QVERIFY2(allAt(main.seen, outer.topLeft()), qPrintable(places(main.seen)));
            // The frame is really there under a window manager, and Qt counts it.
            QCOMPARE(outer.size() != f.size() * ratio, framed);
            if (ratio == 1)
                QCOMPARE(f.frameGeometry(), outer);
        }
    }

    // About, Help and High Scores, each at its first showing straight after the start, and shown
    // again after the main window has moved: centred over the main window's outer bounds every
    // time they appear.
    void secondaryWindowsAppearCentredEveryShowing_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("About") << int(Qt::Key_F1);
        QTest::newRow("Help") << int(Qt::Key_H);
        QTest::newRow("High Scores") << int(Qt::Key_F4);
    }
    void secondaryWindowsAppearCentredEveryShowing() {
        QFETCH(int, key);
        for (int round = 0; round < Rounds; ++round) {
            Program p({}, Program::Stopped);
            QWidget* w = windowFor(p, key);
            Sightings main(p.Form1.get());
            Sightings seen(w);
            // Pressed as soon as the main window is shown, maybe before it is on screen.
            QTest::keyClick(p.Form1.get(), Qt::Key(key));
            QVERIFY(seen.waitShown());
            QVERIFY(main.waitShown());
            QVERIFY2(allAt(seen.seen, centredOver(main.last(), seen.last().size())),
                     qPrintable(QStringLiteral("main %1, seen %2")
                                    .arg(places({main.last()}), places(seen.seen))));

            // Hidden, the main window moved, shown again.
            w->close();
            const QPoint moved = main.last().topLeft() + QPoint(17 * (round + 1), 9 * (round + 1));
            ui::PlaceFrame(p.Form1.get(), moved);
            QTRY_COMPARE(serverFrame(p.Form1.get()).topLeft(), moved);
            seen.seen.clear();
            QTest::keyClick(p.Form1.get(), Qt::Key(key));
            QVERIFY(seen.waitShown());
            QVERIFY2(allAt(seen.seen, centredOver(serverFrame(p.Form1.get()), seen.last().size())),
                     qPrintable(places(seen.seen)));
            // Qt's own idea of the bounds agrees with the server's.
            QCOMPARE(w->frameGeometry(), seen.last());

            // Chosen again while open, over the main window moved once more.
            const QPoint again = moved - QPoint(23, 11);
            ui::PlaceFrame(p.Form1.get(), again);
            QTRY_COMPARE(serverFrame(p.Form1.get()).topLeft(), again);
            const QPoint recentred = centredOver(serverFrame(p.Form1.get()), seen.last().size());
            seen.seen.clear();
            QTest::keyClick(p.Form1.get(), Qt::Key(key));
            QTRY_COMPARE(serverFrame(w).topLeft(), recentred);
            QVERIFY(seen.waitShown());
            QVERIFY2(allAt(seen.seen, recentred), qPrintable(places(seen.seen)));
        }
    }

    // The title-bar buttons: the game asks for a minimise box on the main window only, no
    // maximise box anywhere, and no resizing; what each window manager offers is its own, as the
    // table records.
    void titleBarButtonsFollowTheDesign_data() {
        QTest::addColumn<QString>("window");
        for (const char* w :
             {"main window", "About", "Help", "High Scores", "text query", "message box"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void titleBarButtonsFollowTheDesign() {
        QFETCH(QString, window);
        Program p({}, Program::Stopped);
        QString asked, offered;
        const auto measure = [&](QWidget* w) {
            QVERIFY(QTest::qWaitFor([w] { return w->windowHandle()->isExposed(); }, 5000));
            if (framed)
                QVERIFY(QTest::qWaitFor(
                    [w] { return !cardinals(w, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM).empty(); },
                    5000));
            asked = askedButtons(w);
            offered = offeredButtons(w);
        };
        const auto answered = [&](QWidget* dialog) {
            measure(dialog);
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        };
        if (window == "main window") {
            measure(p.Form1.get());
        } else if (window == "text query") {
            whenModal(answered);
            QString text = QStringLiteral("25");
            ui::InputQuery(p.Form1.get(), QStringLiteral("Window Size"),
                           QStringLiteral("Enter the width:"), text);
        } else if (window == "message box") {
            whenModal(answered);
            ui::ShowMessage(p.Form1.get(), QStringLiteral("Vermo v1.4"), QStringLiteral("Hi"));
        } else {
            const int key = window == "About"  ? Qt::Key_F1
                            : window == "Help" ? Qt::Key_H
                                               : Qt::Key_F4;
            QTest::keyClick(p.Form1.get(), Qt::Key(key));
            measure(windowFor(p, key));
        }
        const QString manager = qEnvironmentVariable("VERMO_WINDOW_MANAGER", "none");
        qInfo("%s under %s: asks for %s; offered %s", qPrintable(window), qPrintable(manager),
              qPrintable(asked), qPrintable(offered));
        QCOMPARE(asked, window == "main window" ? QStringLiteral("normal minimise-box resize")
                                                : QStringLiteral("dialog resize"));
        // As measured. Openbox offers a minimise box on every window whatever it is asked; the
        // others honour the hints. None offers to maximise or resize a window of fixed size.
        const QHash<QString, std::pair<QString, QString>> offers{
            {"none", {"none", "none"}},
            {"openbox", {"minimise", "minimise"}},
            {"xfwm4", {"minimise", "none"}},
            {"metacity", {"minimise", "none"}},
        };
        QVERIFY2(offers.contains(manager), qPrintable(manager + " is not in the table"));
        QCOMPARE(offered, window == "main window" ? offers[manager].first : offers[manager].second);
    }

    // A window shown before the window manager has told its frame is never moved for a frame
    // still unknown, and is placed right once the frame is told: seen at most at the place a
    // frame of nothing gave, then at its own. Catches a window left where the unknown frame put
    // it, or moved on for a frame Qt has not read yet.
    void windowShownBeforeItsFrameIsKnownIsPlacedWhenItComes() {
        // Seen once on a loaded machine: metacity put such a window by a rule of its own after
        // the game had placed it. The game's windows wait for their frame (the next test).
        if (qEnvironmentVariable("VERMO_WINDOW_MANAGER") == QLatin1String("metacity"))
            QSKIP("metacity may place a window mapped before its frame is known by its own rule");
        for (int round = 0; round < Rounds; ++round) {
            QWidget w(nullptr, ui::SecondaryWindowFlags);
            w.setFixedSize(200, 100);
            Sightings seen(&w);
            const QPoint place(300 + 7 * round, 200 + 5 * round);
            ui::PlaceFrame(&w, place);
            w.show();
            // Once, with a cross build beside a full run, the frame took just over 5 s to come.
            QTRY_COMPARE_WITH_TIMEOUT(serverFrame(&w).topLeft(), place, 10000);
            QVERIFY(seen.waitShown());
            QList<QPoint> places;
            for (const QRect& r : seen.seen)
                if (!places.contains(r.topLeft()))
                    places << r.topLeft();
            QVERIFY2(places.size() <= (framed ? 2 : 1) && places.last() == place,
                     qPrintable(::places(seen.seen)));
        }
    }

    // A window shown once its frame is known waits for the answer without holding the program,
    // and is first seen at its place.
    void windowShownWhenFramedIsFirstSeenAtItsPlace() {
        for (int round = 0; round < Rounds; ++round) {
            QWidget w(nullptr, ui::SecondaryWindowFlags);
            w.setFixedSize(200, 100);
            Sightings seen(&w);
            const QPoint place(300 + 7 * round, 200 + 5 * round);
            bool shown = false;
            ui::WhenFramed(&w, [&] {
                shown = true;
                ui::PlaceFrame(&w, place);
                w.show();
            });
            // Under a window manager the answer comes later, through the event loop.
            QCOMPARE(shown, !framed);
            QVERIFY(seen.waitShown());
            QVERIFY2(allAt(seen.seen, place), qPrintable(places(seen.seen)));
        }
    }

    // A text query is centred on the screen by its outer bounds, not over the main window.
    void textQueryAppearsCentredOnTheScreen() {
        Program p({}, Program::Stopped);
        Sightings main(p.Form1.get());
        QVERIFY(main.waitShown());
        for (int round = 0; round < Rounds; ++round) {
            ui::TextQuery query(p.Form1.get(), QStringLiteral("Window Size"),
                                QStringLiteral("Enter the width:"), QStringLiteral("25"));
            Sightings seen(&query);
            query.show();
            QVERIFY(seen.waitShown());
            const QRect screen = p.Form1->screen()->availableGeometry();
            QVERIFY2(allAt(seen.seen, centredOver(screen, seen.last().size())),
                     qPrintable(places(seen.seen)));
            QVERIFY(seen.last().topLeft() != centredOver(main.last(), seen.last().size()));
            query.reject();
        }
    }
    // A message box shows its whole caption in the window manager's title bar: as much of it as
    // a box far wider than its caption shows.
    void messageBoxShowsItsWholeCaption() {
        if (!framed)
            QSKIP("without a window manager there is no title bar");
        Program p({}, Program::Stopped);
        const int wide = messageTitleInk(p.Form1.get(), QString(120, QLatin1Char('W')));
        const int boxed = messageTitleInk(p.Form1.get(), QStringLiteral("Game Over!\nScore: 0"));
        QVERIFY(wide > 0);
        QVERIFY2(std::abs(boxed - wide) <= wide / 20,
                 qPrintable(QStringLiteral("%1 pixels of caption and buttons against %2")
                                .arg(boxed)
                                .arg(wide)));
    }
};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    WindowManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowManagerTest.moc"
