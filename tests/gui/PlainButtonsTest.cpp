// Every dialog of the game has plain buttons, whatever the desktop's style asks for: the message
// boxes and the text queries as About, Help and High Scores.
#include "app/Application.h"
#include "app/Desktop.h"
#include "ui/MessageBox.h"
#include "ui/TextQuery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QProxyStyle>
#include <QTest>
#include <QTimer>

using namespace vermo;

namespace {

// A desktop style that puts icons on dialog buttons, as some Linux desktops' do.
class IconsOnButtons : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon == SP_DialogOkButton || icon == SP_DialogCancelButton) {
            QPixmap tick(16, 16);
            tick.fill(icon == SP_DialogOkButton ? Qt::green : Qt::red);
            return QIcon(tick);
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

// The text of every button of the modal dialog that has an icon, once it is up; then closes it.
QStringList ButtonsWithIcons(const std::function<void()>& open) {
    QStringList withIcons;
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || seen)
            return;
        seen = true;
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (!button->icon().isNull())
                withIcons << button->text();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    poll.start();
    open();
    if (!seen)
        withIcons << QStringLiteral("no dialog came up");
    return withIcons;
}

} // namespace

class PlainButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setStyle(new IconsOnButtons);
        QuietenPlatformNotes();
    }

    // Once a tick on OK and a cross on Cancel, and the game-over box's icon pixmaps stayed in
    // the pixmap cache after every game.
    void messageBoxHasPlainButtons() {
        QCOMPARE(ButtonsWithIcons([] { ui::ShowMessage(nullptr, "Vermo v1.4", "Game Over!"); }),
                 QStringList());
    }
    void textQueryHasPlainButtons() {
        QCOMPARE(ButtonsWithIcons([] {
                     QString text = QStringLiteral("Input new speed");
                     ui::InputQuery(nullptr, "Speed Level", "Input New Speed: ", text);
                 }),
                 QStringList());
    }
};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    PlainButtonsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PlainButtonsTest.moc"
