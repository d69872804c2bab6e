#include "windows/Unit3.h"

#include <QPlainTextEdit>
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
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Memo1(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Help"));
    setFixedSize(281, 271);
    QStringList lines;
    for (const char* line : helpText)
        lines << QString::fromLatin1(line);
    Memo1->setGeometry(8, 29, 265, 201);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TForm3::setTitleLine(const QString& line) {
    QTextCursor cursor(Memo1->document()->firstBlock());
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.insertText(line);
}

} // namespace vermo
