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

#include <span>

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
      Button1(new QPushButton(QStringLiteral("OK"), this)), Announcer(new ui::Announcement(this)),
      titleLine(QString::fromLatin1(helpText[0])) {
    setWindowTitle(QStringLiteral("Help"));
    setFixedSize(281, 271);
    setFont(ui::ClassicFont());

    Label1->setGeometry(71, 8, 139, 13);
    Label1->setTextFormat(Qt::PlainText);

    Button1->setGeometry(103, 238, 75, 25);
    Button1->setAutoDefault(true);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    new ui::KeyPreview(this, [this](QKeyEvent* e) { return FormKeyDown(e); });

    setAccessibleName(QStringLiteral("Vermo help"));
    Button1->setAccessibleDescription(QStringLiteral("Closes the Help window"));
}

QPlainTextEdit* TForm3::Memo1() {
    if (memo)
        return memo;
    memo = new QPlainTextEdit(this);
    // Between the label and the button, as designed, for whatever walks the controls in order.
    memo->stackUnder(Button1);
    QStringList lines(titleLine);
    for (const char* line : std::span(helpText).subspan(1))
        lines << QString::fromLatin1(line);
    memo->setGeometry(8, 29, 265, 201);
    memo->setReadOnly(true);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A text box of the classic desktop keeps a margin of a pixel or two, which leaves the
    // longest designed line a few pixels to spare beside a wider scroll bar too.
    memo->document()->setDocumentMargin(2);
    // No tab stop: Tab never leads into the text, a click does.
    memo->setFocusPolicy(Qt::ClickFocus);
    memo->installEventFilter(this);
    memo->setAccessibleName(QStringLiteral("Help text"));
    // Made on a window already open, it shows only when told.
    if (isVisible())
        memo->show();
    return memo;
}

void TForm3::setVisible(bool visible) {
    if (visible)
        Memo1();
    QWidget::setVisible(visible);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    // Once in the text, Tab stays there, as in a text box that takes tabs; read-only, it changes
    // nothing.
    if (watched == memo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Tab || key == Qt::Key_Backtab;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Not when the window system merely shows it again, say after a minimise.
    if (!event->spontaneous())
        Announcer->sayOnceActive(Memo1()->toPlainText());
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
    titleLine = line;
    if (!memo)
        return;
    QTextCursor cursor(memo->document()->firstBlock());
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.insertText(line);
}

} // namespace vermo
