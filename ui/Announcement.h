#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <vector>

class QWidget;

namespace vermo::ui {

// Says something to assistive technology without moving the focus, through invisible children
// that assistive technology sees as notifications, each shown once with its message. Screen readers
// speak a notification when it shows, whatever has the focus, so this reaches them through any
// version of the platform bridge (a changed name or description reaches some of them only as the
// object, not its text).
//
// A screen reader reads a notification's text when it comes to the event, which may be seconds
// later; a notification whose text changed by then would be read with the new text, and the old
// one lost. So a notification keeps its text until Kept more have been shown, which at one per
// `spacing` at most is a minute and more.
class Announcement : public QObject {
public:
    // A reader speaks a notification over the one before it: one a second at most leaves time to
    // say a short one whole.
    static constexpr std::chrono::milliseconds Spacing{1000};
    // How many notifications keep their text, the newest ones.
    static constexpr std::size_t Kept = 64;

    // The notifications are children of `parent`, which is best a widget without a layout:
    // showing a child makes the layouts above it run again.
    explicit Announcement(QWidget* parent, std::chrono::milliseconds spacing = Spacing);

    // Messages said during one turn of the event loop are said together, in order, once the turn
    // ends: one notification per command, never two that cut each other off. Those said within
    // `spacing` of the last notification wait for the end of it, and are then said together.
    void say(const QString& message);
    // A message that the next one said this way makes stale, as a new score does the last: of
    // several waiting for their turn with nothing between them, only the last is said. A flood
    // of them therefore never waits as more than one.
    void sayLatest(const QString& message);
    // Waits until the window is active, so that what a screen reader says about a window just
    // opened, its title and its focus, comes first instead of cutting the message off. Messages
    // said after it wait behind it, so that none comes before it.
    void sayOnceActive(const QString& message);

    // What the last notification said.
    QString said() const;
    // Whether messages wait for their turn; not those that wait for the window to be active.
    bool waiting() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Messages in the order said; the last one may go stale.
    struct Queue {
        QStringList messages;
        bool lastStale = false;
        void add(const QString& message, bool stale);
        void clear();
    };

    void add(const QString& message, bool stale);
    void flush();

    QWidget* parent;
    QWidget* window;
    std::chrono::milliseconds spacing;
    QTimer turn;
    QElapsedTimer lastShown;
    // Made as they are first needed, up to Kept, then taken again in turn, the oldest first.
    std::vector<QWidget*> notices;
    std::size_t last = 0;
    Queue pending;
    Queue untilActive;
};

} // namespace vermo::ui
