#include "app/Application.h"
#include "app/BoardView.h"
#include "app/CloseRequests.h"
#include "app/Console.h"
#include "app/Desktop.h"
#include "app/GameWindows.h"
#include "app/Unit1.h"
#include "app/UserData.h"
#include "store/Scrambler.h"
#include "ui/FirstPaint.h"

#include <QIcon>
#include <exception>

int main(int argc, char** argv) {
    using namespace vermo;
    // Help, the version and a mistyped option need no display, and open no window.
    const Options options = ReadOptions(argc, argv);
    switch (options.request) {
    case Options::Request::Help:
        Tell(Channel::Output, UsageText());
        return 0;
    case Options::Request::Version:
        Tell(Channel::Output, VersionText());
        return 0;
    case Options::Request::Unknown:
        Tell(Channel::Error, UnknownArgumentText(options.unknown));
        return 2;
    case Options::Request::Play:
        break;
    }
    // A file size limit then makes a write of the data files fail, not end the game.
    store::IgnoreFileSizeSignal();
    AwaitDisplay();
    Application app(argc, argv);
    DisplayOpened();
    if (const std::string left = FirstUnknown(argc, argv); !left.empty()) {
        Tell(Channel::Error, UnknownArgumentText(left));
        return 2;
    }
    // Started from the applications menu, the data files go to the per-user data folder instead
    // of wherever the desktop happens to run programs; before anything is read.
    if (options.userData)
        EnterUserDataFolder();
    QGuiApplication::setDesktopFileName(QString::fromLatin1(AppId));
    try {
        GameWindows windows;
        TForm1& Form1 = windows.Form1;
        // A logout, a closed terminal or Ctrl+C closes the game as its close box does.
        app.setMainWindow(&Form1);
        const CloseRequests requests([&app] { app.closeOnRequest(); });
        // Looking the icon up in the icon themes costs as much as a bare window's whole start:
        // it waits until the first frame is on the screen.
        ui::AfterFirstPaint(Form1.Panel1, [] {
            QGuiApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(AppId)));
        });
        Form1.show();
        app.exec();
    } catch (const std::exception& e) {
        ReportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ReportError(QString());
    }
    return 0;
}
