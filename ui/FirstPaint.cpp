/*
 * Puts off a callback until a widget's first paint is over, through a one-shot event filter that
 * removes and deletes itself.
 */
#include "ui/FirstPaint.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace vermo::ui {

namespace {

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, std::function<void()> then)
        : QObject(widget), then(std::move(then)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The filter runs before the widget paints; taken off here, it cannot post the
            // moved-out callback again at a later paint.
            watched->removeEventFilter(this);
            // After the paint has been put on the screen.
            QTimer::singleShot(0, parent(), std::move(then));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then;
};

} // namespace

void AfterFirstPaint(QWidget* widget, std::function<void()> then) {
    new FirstPaint(widget, std::move(then));
}

} // namespace vermo::ui
