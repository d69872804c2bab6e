// A start from the applications menu: the per-user data folder and where the data files land.
#include "app/Desktop.h"
#include "app/Application.h"
#include "app/Unit1.h"
#include "scores/Unit4.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <optional>

using namespace vermo;

namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, std::optional<QByteArray> value) : name(name) {
        if (qEnvironmentVariableIsSet(name))
            saved = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvironmentVariable() {
        if (saved)
            qputenv(name, *saved);
        else
            qunsetenv(name);
    }

private:
    const char* name;
    std::optional<QByteArray> saved;
};

// Returns to the directory the test started in.
struct WorkingDirectory {
    QString previous = QDir::currentPath();
    ~WorkingDirectory() { QDir::setCurrent(previous); }
};

QFileDevice::Permissions ownerOnly() {
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
           QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietenPlatformNotes(); }

    void userDataFolderComesFromAnAbsolutePath_data() {
        QTest::addColumn<QByteArray>("xdgDataHome");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("folder");
        QTest::newRow("XDG_DATA_HOME wins")
            << QByteArray("/data") << QByteArray("/home/a") << "/data/vermo";
        QTest::newRow("unset XDG_DATA_HOME means ~/.local/share")
            << QByteArray() << QByteArray("/home/a") << "/home/a/.local/share/vermo";
        QTest::newRow("empty XDG_DATA_HOME means ~/.local/share")
            << QByteArray("") << QByteArray("/home/a") << "/home/a/.local/share/vermo";
        QTest::newRow("relative XDG_DATA_HOME is ignored")
            << QByteArray("data") << QByteArray("/home/a") << "/home/a/.local/share/vermo";
        QTest::newRow("relative HOME gives no folder")
            << QByteArray() << QByteArray("home/a") << QString();
        QTest::newRow("nothing set gives no folder") << QByteArray() << QByteArray() << QString();
    }
    void userDataFolderComesFromAnAbsolutePath() {
        QFETCH(QByteArray, xdgDataHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, folder);
        // A null QByteArray stands for an unset variable.
        const std::string found =
            UserDataFolder(xdgDataHome.isNull() ? nullptr : xdgDataHome.data(),
                           home.isNull() ? nullptr : home.data());
        QCOMPARE(QString::fromStdString(found), folder);
    }

    void userDataOptionIsFoundAmongTheArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("no arguments") << QStringList{"vermo"} << false;
        QTest::newRow("the option") << QStringList{"vermo", "--user-data"} << true;
        QTest::newRow("after a Qt option")
            << QStringList{"vermo", "-platform", "xcb", "--user-data"} << true;
        QTest::newRow("a longer word") << QStringList{"vermo", "--user-data-dir"} << false;
        QTest::newRow("the program's own name") << QStringList{"--user-data"} << false;
    }
    void userDataOptionIsFoundAmongTheArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, wanted);
        QList<QByteArray> bytes;
        std::vector<char*> argv;
        for (const QString& a : arguments)
            bytes << a.toLocal8Bit();
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        QCOMPARE(WantsUserData(int(argv.size()), argv.data()), wanted);
    }

    // A fresh account has no ~/.local yet: every missing folder is made, for the owner only, and
    // the game writes its files there and nowhere else.
    void menuStartKeepsTheDataFilesInTheUserDataFolder() {
        QTemporaryDir root;
        const QString home = root.filePath("home");
        const QString start = root.filePath("start");
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(start));
        EnvironmentVariable h("HOME", home.toLocal8Bit());
        EnvironmentVariable x("XDG_DATA_HOME", std::nullopt);
        WorkingDirectory back;
        QDir::setCurrent(start);

        QVERIFY(EnterUserDataFolder());
        const QString folder = home + "/.local/share/vermo";
        QCOMPARE(QDir::currentPath(), folder);
        for (const QString& made : {home + "/.local", home + "/.local/share", folder})
            QCOMPARE(QFileInfo(made).permissions(), ownerOnly());

        {
            TForm1 Form1;
            TForm2 Form2(&Form1);
            TForm4 Form4(&Form1);
            TForm3 Form3(&Form1);
            Form1.attach(&Form2, &Form3, &Form4);
            Form1.show();
            Form1.close();
        }
        QVERIFY(QFile::exists(folder + "/vermo.set"));
        QCOMPARE(QDir(start).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QCOMPARE(QDir(home).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{".local"});
    }

    void existingFolderIsEnteredAsItIs() {
        QTemporaryDir root;
        const QString folder = root.filePath("data/vermo");
        QVERIFY(QDir().mkpath(folder));
        QFile kept(folder + "/vermo.sco");
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("x") == 1);
        kept.close();
        const auto permissions = QFileInfo(folder).permissions();
        EnvironmentVariable x("XDG_DATA_HOME", root.filePath("data").toLocal8Bit());
        WorkingDirectory back;

        QVERIFY(EnterUserDataFolder());
        QCOMPARE(QDir::currentPath(), folder);
        QCOMPARE(QFileInfo(folder).permissions(), permissions);
        QVERIFY(QFile::exists(folder + "/vermo.sco"));
    }

    // When the folder cannot be had, the game stays where it was started rather than failing.
    void folderThatCannotBeMadeLeavesTheWorkingDirectory_data() {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("a file where the folder should be") << "data/vermo";
        QTest::newRow("a file where a parent should be") << "data";
    }
    void folderThatCannotBeMadeLeavesTheWorkingDirectory() {
        QFETCH(QString, blocker);
        QTemporaryDir root;
        QDir().mkpath(QFileInfo(root.filePath(blocker)).path());
        QFile file(root.filePath(blocker));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        EnvironmentVariable x("XDG_DATA_HOME", root.filePath("data").toLocal8Bit());
        WorkingDirectory back;
        const QString before = QDir::currentPath();

        QVERIFY(!EnterUserDataFolder());
        QCOMPARE(QDir::currentPath(), before);
    }
};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    DesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesktopTest.moc"
