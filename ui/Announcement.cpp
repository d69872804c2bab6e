#include "ui/Announcement.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace vermo::ui {

namespace {

class Notice : public QWidget {
public:
    explicit Notice(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // No size at all: shown, so it counts as showing, but never seen, and never the cause
        // of a repaint beneath it.
        setGeometry(0, 0, 0, 0);
        hide();
    }
};

QAccessibleInterface* notificationInterface(const QString&, QObject* object) {
    if (auto* notice = dynamic_cast<Notice*>(object))
        return new QAccessibleWidget(notice, QAccessible::Notification);
    return nullptr;
}

} // namespace

Announcement::Announcement(QWidget* parent, std::chrono::milliseconds spacing)
    : QObject(parent), parent(parent), window(parent->window()), spacing(spacing) {
    // Factories installed before the application object exists are forgotten, so here.
    [[maybe_unused]] static const bool presented =
        (QAccessible::installFactory(notificationInterface), true);
    turn.setSingleShot(true);
    connect(&turn, &QTimer::timeout, this, &Announcement::flush);
    window->installEventFilter(this);
}

void Announcement::Queue::add(const QString& message, bool stale) {
    if (lastStale && stale)
        messages.last() = message;
    else
        messages << message;
    lastStale = stale;
}

void Announcement::Queue::clear() {
    messages.clear();
    lastStale = false;
}

void Announcement::say(const QString& message) {
    add(message, false);
}

void Announcement::sayLatest(const QString& message) {
    add(message, true);
}

void Announcement::add(const QString& message, bool stale) {
    if (!untilActive.messages.isEmpty()) {
        untilActive.add(message, stale);
        return;
    }
    pending.add(message, stale);
    if (turn.isActive())
        return;
    // At the end of this turn, or once the last notification has had its time.
    const auto since = std::chrono::milliseconds(lastShown.isValid() ? lastShown.elapsed()
                                                                     : spacing.count());
    turn.start(std::max(std::chrono::milliseconds(0), spacing - since));
}

void Announcement::sayOnceActive(const QString& message) {
    if (window->isActiveWindow())
        say(message);
    else
        untilActive.add(message, false);
}

QString Announcement::said() const {
    return notices.empty() ? QString() : notices[last]->accessibleName();
}

bool Announcement::waiting() const {
    return !pending.messages.isEmpty();
}

bool Announcement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window) {
        if (event->type() == QEvent::WindowActivate) {
            const Queue released = std::exchange(untilActive, {});
            for (qsizetype k = 0; k < released.messages.size(); ++k)
                add(released.messages[k],
                    released.lastStale && k == released.messages.size() - 1);
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            // Left shown, the last messages would be said again whenever the window shows again;
            // what waited for a window now closed is no longer news.
            for (QWidget* notice : notices)
                notice->hide();
            turn.stop();
            untilActive.clear();
            pending.clear();
        }
    }
    return QObject::eventFilter(watched, event);
}

void Announcement::flush() {
    if (pending.messages.isEmpty())
        return;
    if (notices.size() < Kept) {
        notices.push_back(new Notice(parent));
        last = notices.size() - 1;
    } else {
        last = (last + 1) % notices.size();
    }
    QWidget* notice = notices[last];
    // Hidden first, so that showing it is news even when it was shown.
    notice->hide();
    notice->setAccessibleName(pending.messages.join(QStringLiteral("\n")));
    pending.clear();
    notice->show();
    lastShown.start();
}

} // namespace vermo::ui
