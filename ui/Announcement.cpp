#include "ui/Announcement.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QTimer>
#include <QWidget>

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

Announcement::Announcement(QWidget* parent) : QObject(parent), window(parent->window()) {
    // Factories installed before the application object exists are forgotten, so here.
    [[maybe_unused]] static const bool presented =
        (QAccessible::installFactory(notificationInterface), true);
    for (QWidget*& notice : notices)
        notice = new Notice(parent);
    window->installEventFilter(this);
}

void Announcement::say(const QString& message) {
    if (pending.isEmpty())
        QTimer::singleShot(0, this, &Announcement::flush);
    pending << message;
}

void Announcement::sayOnceActive(const QString& message) {
    if (window->isActiveWindow())
        say(message);
    else
        waiting << message;
}

QString Announcement::said() const {
    return notices[last]->accessibleName();
}

bool Announcement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window) {
        if (event->type() == QEvent::WindowActivate) {
            for (const QString& message : std::as_const(waiting))
                say(message);
            waiting.clear();
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            // Left shown, the last messages would be said again whenever the window shows again;
            // what waited for a window now closed is no longer news.
            for (QWidget* notice : notices)
                notice->hide();
            waiting.clear();
            pending.clear();
        }
    }
    return QObject::eventFilter(watched, event);
}

void Announcement::flush() {
    if (pending.isEmpty())
        return;
    last = (last + 1) % notices.size();
    QWidget* notice = notices[last];
    // Hidden first, so that showing it is news even when it was shown.
    notice->hide();
    notice->setAccessibleName(pending.join(QStringLiteral("\n")));
    pending.clear();
    notice->show();
}

} // namespace vermo::ui
