#include "ui/TextQuery.h"

#include "ui/AccessibleEdit.h"
#include "ui/WindowFrame.h"
#include "ui/WindowLook.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace vermo::ui {

namespace {

// Keeps the text to its first whole characters, as many as fit the limit.
class LengthLimit : public QValidator {
public:
    explicit LengthLimit(QObject* parent) : QValidator(parent) {}

    State validate(QString& input, int& pos) const override {
        input = CutToCharacters(input, TextQuery::MaxLength);
        pos = std::min(pos, int(input.size()));
        return Acceptable;
    }
};

} // namespace

QString CutToCharacters(const QString& text, int limit) {
    // Counted in code points and cut only where a character as read ends, so that neither half a
    // surrogate pair nor a letter without its accent is left behind.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    qsizetype counted = 0;
    for (qsizetype next = characters.toNextBoundary(); next != -1;
         next = characters.toNextBoundary()) {
        for (qsizetype i = end; i < next; ++i)
            if (!text[i].isLowSurrogate())
                ++counted;
        if (counted > limit)
            break;
        end = next;
    }
    return text.left(end);
}

TextQuery::TextQuery(QWidget* parent, const QString& caption, const QString& prompt,
                     const QString& text)
    : QDialog(parent, SecondaryWindowFlags), Prompt(new QLabel(prompt, this)),
      Edit(new WholeTextEdit(this)) {
    setWindowTitle(caption);
    setFont(ClassicFont());
    setModal(true);
    // A prompt is the game's own text; it is never read as markup.
    Prompt->setTextFormat(Qt::PlainText);
    Prompt->setWordWrap(true);
    // The prompt names the edit box for assistive technology. Not as the label's buddy, which
    // would turn an ampersand of the prompt into an access key.
    Edit->setAccessibleName(prompt);
    Edit->setValidator(new LengthLimit(Edit));
    Edit->setText(text);
    Edit->selectAll();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // Plain buttons, as every window of the game has, without the desktop's icons.
    for (QAbstractButton* button : buttons->buttons())
        button->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    layout->addWidget(Edit);
    layout->addWidget(buttons);
    setMinimumWidth(300);
    adjustSize();
    // Like every window of the game, the player cannot resize it.
    setFixedSize(size());

    // The frame is asked of the window manager now, well before the query is shown.
    MakeNative(this);
    FrameMargins(this, parent ? parent->window() : nullptr);
    Edit->setFocus();
}

void TextQuery::setVisible(bool visible) {
    showing = visible;
    if (!visible || isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    // Shown once the frame is known, centred on the screen by its outer bounds; the game goes on
    // meanwhile.
    WhenFramed(this, [self = QPointer<TextQuery>(this)] {
        if (!self || !self->showing || self->isVisible())
            return;
        QWidget* parent = self->parentWidget();
        if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
            PlaceCentred(self, screen->availableGeometry(), parent ? parent->window() : nullptr);
        self->QDialog::setVisible(true);
    });
}

bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& text) {
    TextQuery query(parent, caption, prompt, text);
    if (query.exec() != QDialog::Accepted)
        return false;
    text = query.Edit->text();
    return true;
}

} // namespace vermo::ui
