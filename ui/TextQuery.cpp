#include "ui/TextQuery.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vermo::ui {

TextQuery::TextQuery(QWidget* parent, const QString& caption, const QString& prompt,
                     const QString& text)
    : QDialog(parent), Prompt(new QLabel(prompt, this)), Edit(new QLineEdit(this)) {
    setWindowTitle(caption);
    setModal(true);
    // A prompt is the game's own text; it is never read as markup.
    Prompt->setTextFormat(Qt::PlainText);
    Prompt->setWordWrap(true);
    // The prompt names the edit box for assistive technology. Not as the label's buddy, which
    // would turn an ampersand of the prompt into an access key.
    Edit->setAccessibleName(prompt);
    Edit->setMaxLength(MaxLength);
    Edit->setText(text);
    Edit->selectAll();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    layout->addWidget(Edit);
    layout->addWidget(buttons);
    setMinimumWidth(300);
    adjustSize();

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Edit->setFocus();
}

bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& text) {
    TextQuery query(parent, caption, prompt, text);
    if (query.exec() != QDialog::Accepted)
        return false;
    text = query.Edit->text();
    return true;
}

} // namespace vermo::ui
