/*
 * Builds a small fixed-size window with two centred lines of text and an OK button, closed by a
 * click or by Escape. The button holds the focus, and an event filter on it passes its key presses
 * to the window first. A showing the program asks for hands both lines to the announcer.
 */
#include "windows/Unit2.h"
#include "ui/Announcement.h"
#include "ui/WindowLook.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace vermo {

namespace {

// The parent owns the label and deletes it.
QLabel* label(QWidget* parent, const QString& text, const QRect& place) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(place);
    return l;
}

} // namespace

TForm2::TForm2(QWidget* mainWindow)
    : QWidget(mainWindow, ui::SecondaryWindowFlags),
      Label1(label(this, QStringLiteral("Vermo v1.4, a game of the Vermo project."),
                   QRect(8, 8, 245, 13))),
      Label2(label(this, QStringLiteral("Bugs: issue tracker"), QRect(75, 29, 112, 13))),
      Button1(new QPushButton(QStringLiteral("OK"), this)), Announcer(new ui::Announcement(this)) {
    setWindowTitle(QStringLiteral("Author"));
    setFixedSize(261, 83);
    setFont(ui::ClassicFont());
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    // Centred across the window: (261 - 75) / 2 = 93.
    Button1->setGeometry(93, 50, 75, 25);
    // Enter presses the button too, as Space does.
    Button1->setAutoDefault(true);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    Button1->installEventFilter(this);

    setAccessibleName(QStringLiteral("About Vermo"));
    Button1->setAccessibleDescription(QStringLiteral("Closes the About window"));
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Not when the window system merely shows it again, say after a minimise.
    if (event->spontaneous())
        return;
    // Read from the labels at each showing, so a changed text is announced as it stands.
    Announcer->sayOnceActive(Label1->text());
    Announcer->sayOnceActive(Label2->text());
}

void TForm2::Button1Click() {
    // Closing hides the window without deleting it, as WA_DeleteOnClose is not set here.
    close();
}

// False lets the key go on to the button, so Space and Enter still press it.
bool TForm2::Button1KeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Button1 && event->type() == QEvent::KeyPress)
        return Button1KeyDown(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

} // namespace vermo
