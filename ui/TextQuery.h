#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace vermo::ui {

// A modal one-line text query centred on the screen by its outer bounds when shown: caption,
// word-wrapped prompt, an edit box of at most 255 characters that starts with the given text
// selected in full, OK (the default button) and Cancel.
class TextQuery : public QDialog {
public:
    static constexpr int MaxLength = 255;

    TextQuery(QWidget* parent, const QString& caption, const QString& prompt, const QString& text);

    QLabel* Prompt;
    QLineEdit* Edit;

    void setVisible(bool visible) override;

private:
    // Whether the query was last asked to show; a hide before the frame is known keeps it hidden.
    bool showing = false;
};

// The first whole characters of `text`, at most `limit` of them counted in code points.
QString CutToCharacters(const QString& text, int limit);

// Asks with a TextQuery. On OK returns true and puts the edited text into `text`; on Cancel
// returns false and leaves `text` as it was.
bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& text);

} // namespace vermo::ui
