#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QWidget>
#include <cstdint>

namespace vermo::bench {

// Counts the paint events of the widget it watches, to prove a measurement really painted, and
// those that painted it whole.
struct PaintCounter : QObject {
    std::int64_t count = 0;
    std::int64_t whole = 0;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++count;
            // Cheap, as it runs inside the measurement: a whole paint comes as one rectangle.
            const QRegion& painted = static_cast<QPaintEvent*>(e)->region();
            whole += painted.rectCount() == 1 &&
                     painted.boundingRect().contains(static_cast<QWidget*>(watched)->rect());
        }
        return false;
    }
};

} // namespace vermo::bench
