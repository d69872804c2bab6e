// A start from the applications menu on Linux: the per-user data folder of the XDG rules and
// where the data files land.
#include "app/Application.h"
#include "app/Desktop.h"
#include "app/GameWindows.h"
#include "app/Unit1.h"
#include "app/UserDataPosix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The player the checks run as: an ordinary user, for root may write any folder. Root runs them as
// nobody; anyone else as themselves.
constexpr uid_t Nobody = 65534;
uid_t playerUid() {
    return geteuid() == 0 ? Nobody : geteuid();
}

// Runs EnterUserDataFolder as the player in a child process: 1 when it entered `folder`, 0 when it
// stayed where it was, anything else when the child could not run the check.
int enterAsPlayer(const QString& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(10);
        const QString before = QDir::currentPath();
        const bool entered = EnterUserDataFolder();
        const QString now = QDir::currentPath();
        if (entered)
            _exit(QFileInfo(now).canonicalFilePath() == QFileInfo(folder).canonicalFilePath()
                      ? 1
                      : 11);
        _exit(now == before ? 0 : 12);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool give(const QString& path, uid_t owner, mode_t mode) {
    const QByteArray native = QFile::encodeName(path);
    return (owner == geteuid() || lchown(native.constData(), owner, owner) == 0) &&
           (QFileInfo(path).isSymLink() || chmod(native.constData(), mode) == 0);
}

} // namespace

class UserDataTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietenPlatformNotes(); }

    void userDataFolderComesFromAnAbsolutePath_data() {
        QTest::addColumn<QByteArray>("xdgDataHome");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("XDG_DATA_HOME wins, made from its parent")
            << QByteArray("/data/share") << QByteArray("/home/a") << "/data/share/vermo"
            << "/data";
        QTest::newRow("XDG_DATA_HOME inside the home folder is made from there")
            << QByteArray("/home/a/.local/share") << QByteArray("/home/a")
            << "/home/a/.local/share/vermo"
            << "/home/a";
        QTest::newRow("a sibling of the home folder is not inside it")
            << QByteArray("/home/ab/share") << QByteArray("/home/a") << "/home/ab/share/vermo"
            << "/home/ab";
        QTest::newRow("trailing slashes are dropped")
            << QByteArray("/home/a/data//") << QByteArray("/home/a/") << "/home/a/data/vermo"
            << "/home/a";
        QTest::newRow("unset XDG_DATA_HOME means ~/.local/share")
            << QByteArray() << QByteArray("/home/a") << "/home/a/.local/share/vermo"
            << "/home/a";
        QTest::newRow("empty XDG_DATA_HOME means ~/.local/share")
            << QByteArray("") << QByteArray("/home/a") << "/home/a/.local/share/vermo"
            << "/home/a";
        QTest::newRow("relative XDG_DATA_HOME is ignored")
            << QByteArray("data") << QByteArray("/home/a") << "/home/a/.local/share/vermo"
            << "/home/a";
        QTest::newRow("the root as home")
            << QByteArray() << QByteArray("/") << "/.local/share/vermo"
            << "/";
        QTest::newRow("relative HOME gives no folder")
            << QByteArray() << QByteArray("home/a") << QString() << QString();
        QTest::newRow("nothing set gives no folder")
            << QByteArray() << QByteArray() << QString() << QString();
    }
    void userDataFolderComesFromAnAbsolutePath() {
        QFETCH(QByteArray, xdgDataHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, folder);
        QFETCH(QString, anchor);
        // A null QByteArray stands for an unset variable.
        const UserData found = UserDataFolder(xdgDataHome.isNull() ? nullptr : xdgDataHome.data(),
                                              home.isNull() ? nullptr : home.data());
        QCOMPARE(QString::fromStdString(found.folder), folder);
        QCOMPARE(QString::fromStdString(found.anchor), anchor);
    }

    // Two dashes are the game's; anything else waits until Qt has taken its own options.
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
            GameWindows windows;
            TForm1& Form1 = windows.Form1;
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

    // A per-user folder that is not the player's own is treated like one that cannot be made: the
    // game stays where it was started. Once every save failed there, or went into another user's
    // folder.
    void folderThatIsNotThePlayersIsNotUsed_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("entered");
        QTest::newRow("the player's own folder") << "own" << true;
        QTest::newRow("a link to the player's own folder") << "link to own" << true;
        QTest::newRow("a folder the player cannot write") << "unwritable" << false;
        QTest::newRow("another user's folder, open to all") << "foreign" << false;
        QTest::newRow("a link to a folder only its owner may write") << "link to foreign" << false;
    }
    void folderThatIsNotThePlayersIsNotUsed() {
        QFETCH(QString, kind);
        QFETCH(bool, entered);
        const bool foreign = kind.contains(QLatin1String("foreign"));
        if (foreign && geteuid() != 0)
            QSKIP("making another user's folder needs root");
        const uid_t player = playerUid();
        QTemporaryDir root;
        const QString data = root.filePath("data");
        const QString folder = data + "/vermo";
        const QString target = root.filePath("target");
        QVERIFY(QDir().mkpath(data) && give(root.path(), geteuid(), 0755) &&
                give(data, geteuid(), 0755));
        if (kind.startsWith(QLatin1String("link"))) {
            QVERIFY(QDir().mkpath(target));
            QVERIFY(foreign ? give(target, 0, 0755) : give(target, player, 0700));
            QVERIFY(QFile::link(target, folder));
        } else {
            QVERIFY(QDir().mkpath(folder));
            if (kind == QLatin1String("own"))
                QVERIFY(give(folder, player, 0700));
            else if (kind == QLatin1String("unwritable"))
                QVERIFY(give(folder, player, 0500));
            else
                QVERIFY(give(folder, 0, 0777));
        }
        EnvironmentVariable x("XDG_DATA_HOME", data.toLocal8Bit());

        QCOMPARE(enterAsPlayer(folder), entered ? 1 : 0);
        // Whoever may write it, the folder is left as it was.
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        give(folder, geteuid(), 0700);
    }

    // The folders below the anchor are made, the anchor never: a home folder that does not exist
    // stays so, and the game stays where it was started, as when the folder cannot be made.
    void foldersAreMadeBelowTheAnchorOnly_data() {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing home") << "gone" << QString() << QString();
        QTest::newRow("XDG_DATA_HOME inside a missing home") << "gone"
                                                             << "gone/.local/share" << QString();
        QTest::newRow("XDG_DATA_HOME outside the home, its parent missing")
            << "home"
            << "gone/share" << QString();
        QTest::newRow("XDG_DATA_HOME outside the home, its parent there") << "home"
                                                                          << "other/share"
                                                                          << "other/share/vermo";
        QTest::newRow("XDG_DATA_HOME deep inside the home") << "home"
                                                            << "home/a/b"
                                                            << "home/a/b/vermo";
    }
    void foldersAreMadeBelowTheAnchorOnly() {
        QFETCH(QString, home);
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, folder);
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath("home")) && QDir().mkpath(root.filePath("other")));
        EnvironmentVariable h("HOME", root.filePath(home).toLocal8Bit());
        EnvironmentVariable x("XDG_DATA_HOME", xdgDataHome.isNull()
                                                   ? std::nullopt
                                                   : std::optional<QByteArray>(
                                                         root.filePath(xdgDataHome).toLocal8Bit()));
        WorkingDirectory back;
        const QString before = QDir::currentPath();

        QCOMPARE(EnterUserDataFolder(), !folder.isNull());
        QCOMPARE(QDir::currentPath(), folder.isNull() ? before : root.filePath(folder));
        QVERIFY(!QFileInfo::exists(root.filePath("gone")));
    }
};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    UserDataTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "UserDataPosixTest.moc"
