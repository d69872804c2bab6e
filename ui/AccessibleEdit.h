#pragma once

#include <QAccessibleWidget>
#include <QLineEdit>

namespace vermo::ui {

// A one-line edit box that assistive technology reads through AccessibleEdit.
class WholeTextEdit : public QLineEdit {
public:
    explicit WholeTextEdit(QWidget* parent);
};

// The accessible face of a WholeTextEdit. Qt 6.4's own one reports an empty attribute run at every
// offset, which makes Orca read a line one character short, and never answers a question for the
// sentence at the end of the text. This one gives the whole text as one run, and every unit of text
// from the boundaries found in it.
class AccessibleEdit : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit AccessibleEdit(QLineEdit* edit);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;

    // Text
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Editable text
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* edit() const;
    // The text as shown, which assistive technology reads.
    QString shown() const;
    // Puts `text` in place of [start, end) as typing would, through the edit's validator.
    void typeOver(int start, int end, const QString& text);
};

} // namespace vermo::ui
