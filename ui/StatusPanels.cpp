#include "ui/StatusPanels.h"

#include "ui/Bevel.h"
#include "ui/FramePaints.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace vermo::ui {

namespace {

// Presents the bar as a status bar rather than a bare widget.
QAccessibleInterface* statusBarInterface(const QString&, QObject* object) {
    if (auto* bar = dynamic_cast<StatusPanels*>(object))
        return new QAccessibleWidget(bar, QAccessible::StatusBar);
    return nullptr;
}

} // namespace

StatusPanels::StatusPanels(std::vector<int> panelWidths, QWidget* parent)
    : QWidget(parent), widths(std::move(panelWidths)), texts(qsizetype(widths.size())) {
    [[maybe_unused]] static const bool presented =
        (QAccessible::installFactory(statusBarInterface), true);
    setFixedHeight(Height);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void StatusPanels::setText(int panel, const QString& text) {
    if (panel < 0 || panel >= count() || texts[panel] == text)
        return;
    texts[panel] = text;
    // The panels are painted, not widgets, so their texts reach assistive technology as the
    // bar's name.
    QStringList shown = texts;
    shown.removeAll(QString());
    setAccessibleName(shown.join(QStringLiteral(", ")));
    if (frames)
        frames->update(this, panelRect(panel));
    else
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
