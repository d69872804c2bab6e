#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vermo::ui {

// Menu shortcuts on single keys with no modifier (a letter or a function key). They act from every
// registered window as long as the main window is enabled, but never while a modal dialog or a
// popup menu is open, so a letter typed into a dialog stays a letter. They are seen before any
// widget or window key handler.
class PlainShortcuts : public QObject {
public:
    // Watches the whole application; `mainWindow` owns it and must be enabled for shortcuts to act.
    explicit PlainShortcuts(QWidget* mainWindow);
    ~PlainShortcuts() override;

    // Shows the key beside the action's caption and fires the action on that key.
    void add(QAction* action, int key);
    void addWindow(QWidget* window);

    // The caption without access letter and shortcut text.
    static QString caption(const QAction* action);
    // Changes the caption, keeping the shortcut beside it.
    void setCaption(QAction* action, const QString& caption);
    // Gives every item of the menu bar and its menus an access letter of its own, the first free
    // letter of its caption.
    void assignAccessKeys(QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render(QAction* action);

    QPointer<QWidget> mainWindow;
    QList<QPointer<QWidget>> windows;
    QHash<int, QAction*> byKey;
};

} // namespace vermo::ui
