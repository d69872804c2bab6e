#include "ui/FramePaints.h"

#include <QRegion>

#include <algorithm>
#include <vector>

namespace vermo::ui {

namespace {

// Every rectangle of a paint is a request of its own to the window system, where a few more pixels
// cost nothing. The squares of the many moves of a frame at the top speed lie in two small
// clusters, at the head and at the tail: more than JoinFrom rectangles have their nearby ones
// joined, while the joined rectangle covers at most JoinedPixels and adds no more pixels than the
// two held, or than AddedPixels: two spots far apart on one line, such as a marker's old and new
// place, or a head and a tail in one column, stay apart. The few cells of a single move are painted
// as they are.
constexpr int JoinFrom = 8;
constexpr qint64 JoinedPixels = 64 * 64;
constexpr qint64 AddedPixels = 16 * 16;

qint64 pixels(const QRect& r) {
    return qint64(r.width()) * r.height();
}

bool worthJoining(const QRect& a, const QRect& b) {
    const qint64 both = pixels(a | b);
    const qint64 apart = pixels(a) + pixels(b) - pixels(a & b);
    return both <= JoinedPixels && both - apart <= std::max(apart, AddedPixels);
}

QRegion joined(const std::vector<QRect>& rects) {
    QRegion result;
    if (rects.size() <= std::size_t(JoinFrom)) {
        for (const QRect& r : rects)
            result += r;
        return result;
    }
    std::vector<QRect> parts;
    for (const QRect& r : rects) {
        const auto near = std::find_if(parts.begin(), parts.end(),
                                       [&r](const QRect& p) { return worthJoining(p, r); });
        if (near != parts.end())
            *near |= r;
        else
            parts.push_back(r);
    }
    for (const QRect& p : parts)
        result += p;
    return result;
}

} // namespace

FramePaints::FramePaints(QWidget* window) : QObject(window), refresh(window) {}

void FramePaints::setClock(FrameClock& other) {
    clock = &other;
    if (!pending.empty())
        clock->request([this] { paint(); });
}

void FramePaints::update(QWidget* widget, const QRect& rect) {
    if (rect.isEmpty())
        return;
    if (pending.empty())
        clock->request([this] { paint(); });
    const auto known = std::find_if(pending.begin(), pending.end(),
                                    [widget](const auto& p) { return p.first == widget; });
    if (known != pending.end())
        known->second.push_back(rect);
    else
        pending.emplace_back(widget, std::vector<QRect>{rect});
}

void FramePaints::paint() {
    const auto batch = std::exchange(pending, {});
    // Every widget's part marked first, then painted at once: the toolkit paints all that is
    // marked in one pass and puts it on the screen in one go.
    for (std::size_t i = 0; i + 1 < batch.size(); ++i)
        if (batch[i].first)
            batch[i].first->update(joined(batch[i].second));
    if (!batch.empty() && batch.back().first)
        batch.back().first->repaint(joined(batch.back().second));
}

} // namespace vermo::ui
