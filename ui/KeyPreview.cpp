#include "ui/KeyPreview.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

namespace vermo::ui {

// Watching each widget of the window, rather than the whole application, keeps application-wide
// filters (the menu shortcuts) ahead of the window's handler.
KeyPreview::KeyPreview(QWidget* window, Handler keyHandler)
    : QObject(window), window(window), handler(std::move(keyHandler)) {
    watch(window);
}

void KeyPreview::watch(QObject* object) {
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent*>(event)->child());
        return false;
    case QEvent::KeyPress: {
        // Seen only where the key arrives first, not again as a child passes it to its parent;
        // popup menus are children too, but their keys are theirs.
        auto* w = static_cast<QWidget*>(watched);
        QWidget* focus = window->focusWidget();
        if (w == focus || (w == window && !focus))
            return handler(static_cast<QKeyEvent*>(event));
        return false;
    }
    default:
        return false;
    }
}

} // namespace vermo::ui
