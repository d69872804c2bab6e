// The whole program in a working directory of its own, and a script that answers the modal dialogs
// it opens with real key presses.
#pragma once

#include "app/Unit1.h"
#include "scores/Unit4.h"
#include "ui/StatusPanels.h"
#include "ui/TextQuery.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace vermo::test {

// As the entry point builds it: the main window first, then About, High Scores and Help. `prepare`
// runs in the working directory before the windows exist, to lay down data files; `beforeShow`
// once they exist, before the main window's first showing starts the game.
struct Program {
    enum Clock { Running, Stopped };

    QTemporaryDir dir;
    QString previousDir = QDir::currentPath();
    std::unique_ptr<TForm1> Form1;
    TForm2* Form2 = nullptr;
    TForm4* Form4 = nullptr;
    TForm3* Form3 = nullptr;

    explicit Program(const std::function<void(const QString&)>& prepare = {},
                     Clock clock = Running,
                     const std::function<void(Program&)>& beforeShow = {}) {
        QDir::setCurrent(dir.path());
        if (prepare)
            prepare(dir.path());
        Form1 = std::make_unique<TForm1>();
        Form2 = new TForm2(Form1.get());
        Form4 = new TForm4(Form1.get());
        Form3 = new TForm3(Form1.get());
        Form1->attach(Form2, Form3, Form4);
        if (beforeShow)
            beforeShow(*this);
        Form1->show();
        // Under a window manager the first showing waits for the frame it will draw.
        (void)QTest::qWaitFor([this] { return Form1->isVisible(); }, 5000);
        if (clock == Stopped)
            Form1->Timer1->stop();
    }
    ~Program() {
        Form1.reset();
        QDir::setCurrent(previousDir);
    }
    QString status(int panel) const { return Form1->StatusBar1->text(panel); }
    QString dataFile(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// Runs `answer` on the modal dialog as soon as one is open.
inline void whenModal(std::function<void(QWidget*)> answer) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            answer(modal);
        }
    });
    poll->start();
}

// One line for what a dialog shows: a query's caption, prompt and starting text and whether all of
// it is selected; a message box's caption and text; the colour a colour dialog opens on.
inline QString describe(QWidget* dialog) {
    if (auto* q = dynamic_cast<ui::TextQuery*>(dialog))
        return QStringLiteral("query|%1|%2|%3|%4")
            .arg(q->windowTitle(), q->Prompt->text(), q->Edit->text(),
                 q->Edit->selectedText() == q->Edit->text() ? "selected" : "not selected");
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        return QStringLiteral("message|%1|%2").arg(box->windowTitle(), box->text());
    if (auto* c = qobject_cast<QColorDialog*>(dialog))
        return QStringLiteral("colour|%1").arg(c->currentColor().name());
    return QStringLiteral("other|") + QString::fromLatin1(dialog->metaObject()->className());
}

using Answer = std::function<void(QWidget*)>;

// Types `text` over the selected starting text (none: leaves it as it is) and presses Enter.
inline Answer Type(const QString& text = {}) {
    return [text](QWidget* dialog) {
        auto* q = dynamic_cast<ui::TextQuery*>(dialog);
        QWidget* target = q ? q->Edit : dialog;
        if (!text.isNull())
            QTest::keyClicks(target, text);
        QTest::keyClick(target, Qt::Key_Return);
    };
}

inline Answer Enter() {
    return [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); };
}

inline Answer Escape() {
    return [](QWidget* dialog) {
        QWidget* focus = dialog->focusWidget();
        QTest::keyClick(focus ? focus : dialog, Qt::Key_Escape);
    };
}

// Picks a colour with the dialog's own API, then presses Enter.
inline Answer Choose(QColor color) {
    return [color](QWidget* dialog) {
        if (auto* c = qobject_cast<QColorDialog*>(dialog))
            c->setCurrentColor(color);
        QTest::keyClick(dialog, Qt::Key_Return);
    };
}

// Answers modal dialogs as they open, each with the next answer in turn, and notes what each one
// showed. A dialog beyond the answers is noted as unexpected and closed with Escape.
class DialogScript : public QObject {
public:
    explicit DialogScript(QList<Answer> script) : answers(std::move(script)) {
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, &DialogScript::check);
        poll.start();
    }

    QStringList seen;

private:
    void check() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == current || !modal->isVisible())
            return;
        current = modal;
        const QString line = describe(modal);
        if (answers.isEmpty()) {
            seen << QStringLiteral("unexpected ") + line;
            Escape()(modal);
            return;
        }
        seen << line;
        answers.takeFirst()(modal);
    }

    QList<Answer> answers;
    QPointer<QWidget> current;
    QTimer poll;
};

// The offscreen platform warns about every fixed-size window and every raise; that says nothing
// here.
inline void QuietOffscreenWarnings() {
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.contains(QLatin1String("propagateSizeHints")) &&
                !message.contains(QLatin1String("does not support raise()")))
                previous(type, context, message);
        });
}

} // namespace vermo::test
