#include "ui/MessageBox.h"

#include "ui/WindowFrame.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QAbstractButton>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QSpacerItem>
#include <algorithm>

namespace vermo::ui {

int CaptionRoom(const QString& caption, int titleBarHeight) {
    // Window managers mostly write captions in a bold face of the desktop's font, beside an icon
    // and three buttons about as wide as the title bar is high.
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    const int bar = std::max(titleBarHeight, QFontMetrics(title).height() + 8);
    return QFontMetrics(title).horizontalAdvance(caption) + 4 * bar + 16;
}

void ShowMessage(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent,
                    SecondaryWindowFlags | Qt::MSWindowsFixedSizeDialogHint);
    box.setTextFormat(Qt::PlainText);
    box.setFont(ClassicFont());
    // Plain buttons, as every window of the game has; a desktop's icon on OK would also stay in
    // the pixmap cache after every game over.
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
    // Wide enough for the whole caption in the title bar, whose frame is asked of the window
    // manager before the box is seen.
    MakeNative(&box);
    const int room =
        CaptionRoom(caption, FrameMargins(&box, parent ? parent->window() : nullptr).top());
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

} // namespace vermo::ui
