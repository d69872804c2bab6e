// Photographs the real main window for the software centre's screenshot, without a display: the
// game as the entry point builds it, in an empty folder (so on its defaults), with the
// demonstration under way.
//   vermo_screenshot OUT.png
#include "app/Application.h"
#include "app/GameWindows.h"
#include "app/Unit1.h"

#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace vermo;
    if (argc != 2) {
        std::fputs("usage: vermo_screenshot OUT.png\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes on the build machine's session (no runtime folder, say) say nothing of the
    // photograph; only its errors are worth a line in the build's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "vermo_screenshot: %s\n", qPrintable(text));
    });
    Application app(argc, argv);
    const QString out = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    int status = 1;
    {
        GameWindows windows;
        TForm1& Form1 = windows.Form1;
        Form1.show();
        // The demonstration steers clear of the walls and itself, so no game-over message stops
        // it; a few thousand moves at once grow the vermo to a length worth showing.
        Form1.Demonstration1Click();
        for (int move = 0; move < 4000; ++move)
            Form1.Timer1Timer();
        QTimer::singleShot(500, &app, [&] {
            status = Form1.grab().save(out, "PNG") ? 0 : 1;
            app.quit();
        });
        app.exec();
    }
    if (status != 0)
        std::fprintf(stderr, "vermo_screenshot: could not write %s\n", argv[1]);
    return status;
}
