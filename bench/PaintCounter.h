#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>

namespace vermo::bench {

// Counts the paint events of the widget it watches, to prove a measurement really painted.
struct PaintCounter : QObject {
    std::int64_t count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

} // namespace vermo::bench
