#include "ui/StatusPanels.h"

#include "ui/Bevel.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace vermo::ui {

StatusPanels::StatusPanels(std::vector<int> panelWidths, QWidget* parent)
    : QWidget(parent), widths(std::move(panelWidths)), texts(qsizetype(widths.size())) {
    setFixedHeight(Height);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void StatusPanels::setText(int panel, const QString& text) {
    if (panel < 0 || panel >= count() || texts[panel] == text)
        return;
    texts[panel] = text;
    update(panelRect(panel));
}

QRect StatusPanels::panelRect(int panel) const {
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += widths[std::size_t(i)];
    // Panels are separated by a two-pixel gap; the last one reaches to the bar's right edge.
    const int width = panel == count() - 1
                          ? std::max(widths[std::size_t(panel)], this->width() - left)
                          : widths[std::size_t(panel)];
    return QRect(left, 2, width - 2, Height - 2);
}

void StatusPanels::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ButtonText));
    for (int i = 0; i < count(); ++i) {
        const QRect r = panelRect(i);
        if (!event->rect().intersects(r))
            continue;
        DrawBevel(painter, r, Bevel::Lowered, 1, palette());
        painter.drawText(r.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
    }
}

} // namespace vermo::ui
