#include "app/Application.h"
#include "app/Desktop.h"
#include "app/Unit1.h"
#include "scores/Unit4.h"
#include "store/Scrambler.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

#include <QIcon>
#include <exception>

int main(int argc, char** argv) {
    using namespace vermo;
    // Started from the applications menu, the data files go to the per-user data folder instead
    // of wherever the desktop happens to run programs; first of all, so nothing is read before.
    if (WantsUserData(argc, argv))
        EnterUserDataFolder();
    QuietenPlatformNotes();
    // A file size limit then makes a write of the data files fail, not end the game.
    store::IgnoreFileSizeSignal();
    Application app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(AppId));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(AppId)));
    try {
        // The secondary windows belong to the main window, so closing it ends the run.
        TForm1 Form1;
        TForm2 Form2(&Form1);
        TForm4 Form4(&Form1);
        TForm3 Form3(&Form1);
        Form1.attach(&Form2, &Form3, &Form4);
        Form1.show();
        app.exec();
    } catch (const std::exception& e) {
        ReportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ReportError(QString());
    }
    return 0;
}
