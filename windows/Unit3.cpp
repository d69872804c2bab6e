#include "windows/Unit3.h"

#include "ui/Announcement.h"
#include "ui/KeyPreview.h"
#include "ui/WindowLook.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

namespace vermo {

namespace {

const char* const helpText[] = {
    "                          THE VERMO V1.0",
    "",
    "",
    "Rules:",
    "",
    "You must move the vermo to eat the food. The",
    "vermo will grow when you will eat the food. Your ",
    "task is to eat so much food as you can. You can't",
    "move the vermo through the wall or through itself.",
    "",
    "",
    "Controls:",
    "",
    "Up        - Key \"UP\"",
    "DOWN - Key \"DOWN\"",
    "LEFT    - Key \"LEFT\"",
    "RIGHT - Key \"RIGHT\"",
    "",
    "",
    "Settings:",
    "",
    "You may change many settings such as size and",
    "color of different objects and vermo speed.",
    "",
    "",
    "Scores:",
    "",
    "Your score is counted with the next formula:",
    "SCORE = SPEED * (LENGTH - 1);",
    "You may press F4 to see the list of the best scores.",
    "",
    "",
    "Recommendations:",
    "",
    "Do not change files \"vermo.sco\" and \"vermo.set\"!",
    "Tell me about different bags in a game to destroy it.",
    "Do not press \"reset\" during the game.",
};

} // namespace

TForm3::TForm3(QWidget* mainWindow)
    : QWidget(mainWindow, ui::SecondaryWindowFlags),
      Label1(new QLabel(QStringLiteral("Please, read this text for help:"), this)),
      Memo1(new QPlainTextEdit(this)), Button1(new QPushButton(QStringLiteral("OK"), this)),
      Announcer(new ui::Announcement(this)) {
    setWindowTitle(QStringLiteral("Help"));
    setFixedSize(281, 271);
    setFont(ui::ClassicFont());

    Label1->setGeometry(71, 8, 139, 13);
    Label1->setTextFormat(Qt::PlainText);

    QStringList lines;
    for (const char* line : helpText)
        lines << QString::fromLatin1(line);
    Memo1->setGeometry(8, 29, 265, 201);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A text box of the classic desktop keeps a margin of a pixel or two, which leaves the
    // longest designed line a few pixels to spare beside a wider scroll bar too.
    Memo1->document()->setDocumentMargin(2);
    // No tab stop: Tab never leads into the text, a click does.
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo1->installEventFilter(this);

    Button1->setGeometry(103, 238, 75, 25);
    Button1->setAutoDefault(true);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    new ui::KeyPreview(this, [this](QKeyEvent* e) { return FormKeyDown(e); });

    setAccessibleName(QStringLiteral("Vermo help"));
    Memo1->setAccessibleName(QStringLiteral("Help text"));
    Button1->setAccessibleDescription(QStringLiteral("Closes the Help window"));
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    // Once in the text, Tab stays there, as in a text box that takes tabs; read-only, it changes
    // nothing.
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Tab || key == Qt::Key_Backtab;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Not when the window system merely shows it again, say after a minimise.
    if (!event->spontaneous())
        Announcer->sayOnceActive(Memo1->toPlainText());
}

void TForm3::Button1Click() {
    close();
}

bool TForm3::FormKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

void TForm3::setTitleLine(const QString& line) {
    QTextCursor cursor(Memo1->document()->firstBlock());
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.insertText(line);
}

} // namespace vermo
