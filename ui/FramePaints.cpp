#include "ui/FramePaints.h"

#include <algorithm>

namespace vermo::ui {

FramePaints::FramePaints(QWidget* window) : QObject(window), refresh(window) {}

void FramePaints::setClock(FrameClock& other) {
    clock = &other;
    if (!pending.empty())
        clock->request([this] { paint(); });
}

void FramePaints::update(QWidget* widget, const QRegion& region) {
    if (region.isEmpty())
        return;
    const auto known = std::find_if(pending.begin(), pending.end(),
                                    [widget](const auto& p) { return p.first == widget; });
    if (known != pending.end())
        known->second += region;
    else
        pending.emplace_back(widget, region);
    clock->request([this] { paint(); });
}

void FramePaints::paint() {
    const auto batch = std::exchange(pending, {});
    // Every widget's part marked first, then painted at once: the toolkit paints all that is
    // marked in one pass and puts it on the screen in one go.
    for (std::size_t i = 0; i + 1 < batch.size(); ++i)
        if (batch[i].first)
            batch[i].first->update(batch[i].second);
    if (!batch.empty() && batch.back().first)
        batch.back().first->repaint(batch.back().second);
}

} // namespace vermo::ui
