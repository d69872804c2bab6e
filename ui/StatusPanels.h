#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

namespace vermo::ui {

class FramePaints;

// A status bar of text panels with fixed widths, left to right; the last one takes what is left.
class StatusPanels : public QWidget {
public:
    static constexpr int Height = 19;

    StatusPanels(std::vector<int> widths, QWidget* parent = nullptr);

    int count() const { return int(widths.size()); }
    QString text(int panel) const { return texts.value(panel); }
    void setText(int panel, const QString& text);
    // Where the panel lies in the bar.
    QRect panelRect(int panel) const;
    // A changed text is painted at the window's next frame rather than at once.
    void paintOnFrames(FramePaints* frames) { this->frames = frames; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> widths;
    QStringList texts;
    FramePaints* frames = nullptr;
};

} // namespace vermo::ui
