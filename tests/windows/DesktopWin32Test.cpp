// The game on the Windows desktop: a start from the Start menu keeps the data files in the user's
// application data folder, the windows have the native style, and the end of the session closes
// the game as its close box does, data files written. The last two need the windows platform on a
// display.
#include "../gui/Program.h"
#include "app/Application.h"
#include "app/CloseRequests.h"
#include "app/Desktop.h"
#include "app/GameWindows.h"
#include "app/UserData.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>
#include <shlobj.h>

using namespace vermo;

namespace {

// The user's roaming application data folder, as Windows names it, and the game's folder there.
QString GameDataFolder() {
    wchar_t* roaming = nullptr;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming) != S_OK)
        return {};
    const QString folder = QDir::fromNativeSeparators(QString::fromWCharArray(roaming));
    ::CoTaskMemFree(roaming);
    return folder + QStringLiteral("/Vermo");
}

// Returns to the directory the test started in.
struct WorkingDirectory {
    QString previous = QDir::currentPath();
    ~WorkingDirectory() { QDir::setCurrent(previous); }
};

// The game's folder in this Wine prefix's profile, gone before and after each test.
struct CleanDataFolder {
    QString path = GameDataFolder();
    CleanDataFolder() { remove(); }
    ~CleanDataFolder() { remove(); }
    void remove() const {
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
};

// The game as its entry runs it, with requests from outside turned into closes.
struct ClosingProgram : test::Program {
    Application& app = *static_cast<Application*>(qApp);
    std::unique_ptr<CloseRequests> requests;
    ClosingProgram() {
        app.setMainWindow(Form1.get());
        requests = std::make_unique<CloseRequests>([this] { app.closeOnRequest(); });
    }
    bool bothFilesWritten() const {
        return QFileInfo(dataFile("vermo.set")).isFile() && QFileInfo(dataFile("vermo.sco")).isFile();
    }
};

} // namespace

class DesktopWin32Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietenPlatformNotes(); }

    // A fresh profile has no folder of the game yet: it is made, and the game writes its files
    // there and nowhere else.
    void menuStartKeepsTheDataFilesInTheApplicationDataFolder() {
        const CleanDataFolder data;
        QVERIFY(!data.path.isEmpty());
        QTemporaryDir start;
        WorkingDirectory back;
        QDir::setCurrent(start.path());

        QVERIFY(EnterUserDataFolder());
        QCOMPARE(QDir::currentPath().toLower(), data.path.toLower());
        {
            GameWindows windows;
            TForm1& Form1 = windows.Form1;
            Form1.show();
            Form1.close();
        }
        QVERIFY(QFileInfo(data.path + "/vermo.set").isFile());
        QVERIFY(QFileInfo(data.path + "/vermo.sco").isFile());
        QCOMPARE(QDir(start.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    void existingFolderIsEnteredAsItIs() {
        const CleanDataFolder data;
        QVERIFY(QDir().mkpath(data.path));
        QFile kept(data.path + "/vermo.sco");
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("x") == 1);
        kept.close();
        WorkingDirectory back;

        QVERIFY(EnterUserDataFolder());
        QCOMPARE(QDir::currentPath().toLower(), data.path.toLower());
        QCOMPARE(QDir(data.path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"vermo.sco"});
    }

    // When the folder cannot be had, the game stays where it was started rather than failing.
    void folderThatCannotBeMadeLeavesTheWorkingDirectory() {
        const CleanDataFolder data;
        QFile blocker(data.path);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        WorkingDirectory back;
        const QString before = QDir::currentPath();

        QVERIFY(!EnterUserDataFolder());
        QCOMPARE(QDir::currentPath(), before);
    }

    // The look of the Windows desktop: Qt's native style, drawn with the system's own theme parts.
    void styleIsTheNativeOne() {
        QCOMPARE(QApplication::style()->name(), QStringLiteral("windowsvista"));
    }

    // Windows asks every program before it ends the session; the game closes then and lets the
    // session end.
    void endOfSessionClosesTheGame() {
        ClosingProgram p;
        QVERIFY(QTest::qWaitForWindowExposed(p.Form1.get()));
        const HWND window = reinterpret_cast<HWND>(p.Form1->winId());
        QCOMPARE(::SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), LRESULT(TRUE));
        QVERIFY(!p.Form1->isVisible());
        QVERIFY(p.bothFilesWritten());
    }
};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    DesktopWin32Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesktopWin32Test.moc"
