#pragma once

#include <QObject>
#include <QStringList>
#include <array>

class QWidget;

namespace vermo::ui {

// Says something to assistive technology without moving the focus, through invisible children
// that assistive technology sees as notifications, each shown anew with a message. Screen readers
// speak a notification when it shows, whatever has the focus, so this reaches them through any
// version of the platform bridge (a changed name or description reaches some of them only as the
// object, not its text).
class Announcement : public QObject {
public:
    // The notifications are children of `parent`, which is best a widget without a layout:
    // showing a child makes the layouts above it run again.
    explicit Announcement(QWidget* parent);

    // Messages said during one turn of the event loop are said together, in order, once the turn
    // ends: one notification per command, never two that cut each other off.
    void say(const QString& message);
    // Waits until the window is active, so that what a screen reader says about a window just
    // opened, its title and its focus, comes first instead of cutting the message off.
    void sayOnceActive(const QString& message);

    // What the last notification said.
    QString said() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void flush();

    QWidget* window;
    // A screen reader reads a notification's text when it comes to it, which may be after the
    // next message: taking turns, each notification keeps its text for a few messages more.
    std::array<QWidget*, 4> notices;
    std::size_t last = 0;
    QStringList pending;
    QStringList waiting;
};

} // namespace vermo::ui
