/*
 * Keeps each action's plain caption, key and access letter position as properties on the action
 * itself, and rebuilds the displayed text from them after each change. Key presses reach the
 * application-wide filter, which looks the key up in a table and triggers the action found.
 * Because captions are read back from the property, not from the decorated text, the methods can
 * be called repeatedly and in either order.
 */
#include "ui/PlainShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace vermo::ui {

namespace {

const char* const captionProperty = "plainCaption";
const char* const keyProperty = "plainKey";
const char* const accessProperty = "accessIndex";

// Before the first `add`, `setCaption` or `assignAccessKeys` the action's own text counts as
// plain, so an '&' in it is taken literally and later shown as one.
QString plainCaption(const QAction* action) {
    const QVariant stored = action->property(captionProperty);
    return stored.isValid() ? stored.toString() : action->text();
}

// Inserts '&' before the character at `index` (-1 for none) and escapes any '&' of the caption.
QString withAccessLetter(const QString& caption, int index) {
    QString text;
    for (int i = 0; i < caption.size(); ++i) {
        if (i == index)
            text += QLatin1Char('&');
        text += caption[i];
        if (caption[i] == QLatin1Char('&'))
            text += QLatin1Char('&');
    }
    return text;
}

// The first letter of the caption not yet taken in the same menu.
int freeLetter(const QString& caption, QSet<QChar>& taken) {
    for (int i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i].toUpper();
        if (c.isLetterOrNumber() && !taken.contains(c)) {
            taken.insert(c);
            return i;
        }
    }
    return -1;
}

} // namespace

PlainShortcuts::PlainShortcuts(QWidget* main) : QObject(main), mainWindow(main) {
    windows.append(main);
    qApp->installEventFilter(this);
}

PlainShortcuts::~PlainShortcuts() {
    qApp->removeEventFilter(this);
}

void PlainShortcuts::add(QAction* action, int key) {
    action->setProperty(captionProperty, plainCaption(action));
    action->setProperty(keyProperty, key);
    // One action per key: a later one replaces the earlier in the table. The pointer is a plain
    // one, so the action must outlive this object.
    byKey.insert(key, action);
    render(action);
}

void PlainShortcuts::addWindow(QWidget* window) {
    windows.append(window);
}

QString PlainShortcuts::caption(const QAction* action) {
    return plainCaption(action);
}

void PlainShortcuts::setCaption(QAction* action, const QString& caption) {
    // The access position is left as it is; only `assignAccessKeys` chooses it anew.
    action->setProperty(captionProperty, caption);
    render(action);
}

void PlainShortcuts::assignAccessKeys(QMenuBar* bar) {
    QSet<QChar> topTaken;
    for (QAction* top : bar->actions()) {
        const QString caption = plainCaption(top);
        top->setProperty(captionProperty, caption);
        top->setProperty(accessProperty, freeLetter(caption, topTaken));
        render(top);
        if (QMenu* menu = top->menu()) {
            // Letters need to differ only within one menu, so each starts with an empty set.
            QSet<QChar> taken;
            for (QAction* item : menu->actions()) {
                const QString itemCaption = plainCaption(item);
                item->setProperty(captionProperty, itemCaption);
                item->setProperty(accessProperty, freeLetter(itemCaption, taken));
                render(item);
            }
        }
    }
}

void PlainShortcuts::render(QAction* action) {
    const QVariant access = action->property(accessProperty);
    QString text = withAccessLetter(plainCaption(action), access.isValid() ? access.toInt() : -1);
    const QVariant key = action->property(keyProperty);
    // The menu shows the text after a tab as the item's shortcut; no toolkit shortcut is
    // registered, so only this filter fires it.
    if (key.isValid())
        text += QLatin1Char('\t') + QKeySequence(key.toInt()).toString(QKeySequence::NativeText);
    action->setText(text);
}

bool PlainShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (!mainWindow || !mainWindow->isEnabled() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift, Ctrl and the like rule a shortcut out, but the keypad flag does not, as it only tells
    // where the key sits.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    QAction* action = byKey.value(key->key());
    if (!action || !action->isEnabled())
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    // A registered window that has been destroyed leaves a null entry, which matches nothing.
    if (!windows.contains(window))
        return false;
    action->trigger();
    // Using the key up here keeps it from the focused widget; each earlier return lets it travel
    // on.
    return true;
}

} // namespace vermo::ui
