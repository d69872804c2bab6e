#include "ui/AccessibleEdit.h"

#include <QFontMetrics>
#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace vermo::ui {

namespace {

QAccessibleInterface* faceOf(const QString&, QObject* object) {
    if (auto* edit = dynamic_cast<WholeTextEdit*>(object))
        return new AccessibleEdit(edit);
    return nullptr;
}

// Where the units of the given kind start and end in `text`: 0 first, the text's length last. One
// line holds one line, one paragraph and the whole text.
QList<int> edges(const QString& text, QAccessible::TextBoundaryType type) {
    QList<int> found{0};
    QTextBoundaryFinder::BoundaryType kind = QTextBoundaryFinder::Grapheme;
    const bool inner = type == QAccessible::CharBoundary || type == QAccessible::WordBoundary ||
                       type == QAccessible::SentenceBoundary;
    if (type == QAccessible::WordBoundary)
        kind = QTextBoundaryFinder::Word;
    else if (type == QAccessible::SentenceBoundary)
        kind = QTextBoundaryFinder::Sentence;
    if (inner) {
        QTextBoundaryFinder finder(kind, text);
        // Each boundary lies past the one before; anything else ends the walk.
        for (qsizetype next = finder.toNextBoundary(); next > found.last();
             next = finder.toNextBoundary())
            found.append(int(next));
    }
    if (found.last() != text.size())
        found.append(int(text.size()));
    return found;
}

// The unit [edges[i], edges[i + 1]) of `text`, or an empty text at `offset` when `i` names none.
QString unit(const QString& text, const QList<int>& edges, qsizetype i, int offset, int* start,
             int* end) {
    if (i < 0 || i + 1 >= edges.size()) {
        *start = *end = offset;
        return {};
    }
    *start = edges[i];
    *end = edges[i + 1];
    return text.mid(*start, *end - *start);
}

// The unit `shift` places from the first one that starts past `probe`, for a question about
// `offset`; none, with -1 for both ends, when the offset lies outside the text.
QString unitNear(const QString& text, QAccessible::TextBoundaryType type, int offset, int probe,
                 int shift, int* start, int* end) {
    if (offset < 0 || offset > text.size()) {
        *start = *end = -1;
        return {};
    }
    const QList<int> at = edges(text, type);
    const qsizetype past = std::upper_bound(at.begin(), at.end(), probe) - at.begin();
    return unit(text, at, past + shift, offset, start, end);
}

} // namespace

WholeTextEdit::WholeTextEdit(QWidget* parent) : QLineEdit(parent) {
    static const bool installed = (QAccessible::installFactory(faceOf), true);
    Q_UNUSED(installed);
}

AccessibleEdit::AccessibleEdit(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

QLineEdit* AccessibleEdit::edit() const {
    return static_cast<QLineEdit*>(widget());
}

QString AccessibleEdit::shown() const {
    return edit()->displayText();
}

void* AccessibleEdit::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleEdit::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.selectableText = true;
    state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
    return state;
}

QString AccessibleEdit::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return shown();
    return QAccessibleWidget::text(t);
}

void AccessibleEdit::setText(QAccessible::Text t, const QString& text) {
    if (t == QAccessible::Value && !edit()->isReadOnly())
        edit()->setText(text);
    else
        QAccessibleWidget::setText(t, text);
}

void AccessibleEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && edit()->hasSelectedText()) {
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
}

int AccessibleEdit::selectionCount() const {
    return edit()->hasSelectedText() ? 1 : 0;
}

void AccessibleEdit::addSelection(int startOffset, int endOffset) {
    // An edit box holds one selection at most; a new one takes the old one's place.
    setSelection(0, startOffset, endOffset);
}

void AccessibleEdit::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        edit()->deselect();
}

void AccessibleEdit::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0)
        edit()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleEdit::cursorPosition() const {
    return edit()->cursorPosition();
}

void AccessibleEdit::setCursorPosition(int position) {
    edit()->setCursorPosition(position);
}

QString AccessibleEdit::text(int startOffset, int endOffset) const {
    const QString all = shown();
    // An end past the text, or -1, stands for the text's end.
    const int end = endOffset < 0 ? int(all.size()) : std::min(endOffset, int(all.size()));
    const int start = std::clamp(startOffset, 0, end);
    return all.mid(start, end - start);
}

QString AccessibleEdit::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    // The last unit that ends at or before the offset.
    return unitNear(shown(), boundaryType, offset, offset, -2, startOffset, endOffset);
}

QString AccessibleEdit::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    // The first unit that starts past the offset.
    return unitNear(shown(), boundaryType, offset, offset, 0, startOffset, endOffset);
}

QString AccessibleEdit::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const {
    // The unit holding the offset; at the end, where the caret stands after the text, the last.
    const QString all = shown();
    const int inside = offset == all.size() ? offset - 1 : offset;
    return unitNear(all, boundaryType, offset, inside, -1, startOffset, endOffset);
}

int AccessibleEdit::characterCount() const {
    return int(shown().size());
}

QRect AccessibleEdit::characterRect(int offset) const {
    const QString all = shown();
    if (offset < 0 || offset >= all.size())
        return {};
    // The edit scrolls its text to keep the caret in view, so the text's start is found from
    // where the caret is drawn.
    const QFontMetrics metrics(edit()->font());
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int origin =
        caret.center().x() - metrics.horizontalAdvance(all.left(edit()->cursorPosition()));
    const int left = origin + metrics.horizontalAdvance(all.left(offset));
    const int right = origin + metrics.horizontalAdvance(all.left(offset + 1));
    return QRect(edit()->mapToGlobal(QPoint(left, caret.top())),
                 QSize(right - left, caret.height()));
}

int AccessibleEdit::offsetAtPoint(const QPoint& point) const {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
}

void AccessibleEdit::scrollToSubstring(int, int) {
    // The edit keeps its caret in view by itself; moving the caret here would lose the selection.
}

QString AccessibleEdit::attributes(int offset, int* startOffset, int* endOffset) const {
    // The whole text is in one font and colour: a single run with no attributes of its own.
    const int length = characterCount();
    if (offset < 0 || offset > length) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = length;
    return {};
}

void AccessibleEdit::typeOver(int start, int end, const QString& text) {
    if (edit()->isReadOnly())
        return;
    const int length = characterCount();
    end = std::clamp(end, 0, length);
    start = std::clamp(start, 0, end);
    edit()->setSelection(start, end - start);
    edit()->insert(text);
}

void AccessibleEdit::deleteText(int startOffset, int endOffset) {
    typeOver(startOffset, endOffset, {});
}

void AccessibleEdit::insertText(int offset, const QString& text) {
    typeOver(offset, offset, text);
}

void AccessibleEdit::replaceText(int startOffset, int endOffset, const QString& text) {
    typeOver(startOffset, endOffset, text);
}

} // namespace vermo::ui
