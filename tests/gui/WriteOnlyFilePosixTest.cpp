// A data file the player may write but not read, as an ordinary user would meet it.
#include "../store/ChildProcess.h"
#include "../store/StoreTestSupport.h"
#include "Program.h"
#include "app/Application.h"
#include "app/Unit1.h"
#include "store/SettingsFile.h"

#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace vermo;

class WriteOnlyFileTest : public QObject {
    Q_OBJECT

private slots:
    // A settings file the player may write but not read (mode 0200 or 0222) is left as it is: the
    // game runs on the defaults and the close does not write them over the player's settings. Run
    // as an ordinary user, for root reads any file.
    void writeOnlySettingsFileIsKept_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("0200") << 0200;
        QTest::newRow("0222") << 0222;
    }
    void writeOnlySettingsFileIsKept() {
        QFETCH(int, mode);
        const int status = store::support::InChild([mode] {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return 10;
            QStringList before;
            bool placed = false;
            test::Program p(
                [&](const QString& dir) {
                    const QString path = dir + "/vermo.set";
                    store::SettingsRecord chosen;
                    chosen.Speed = 1;
                    placed = store::SaveSettingsFile(path, chosen) &&
                             chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
                    before = store::support::Snapshot(dir).filter("vermo.set");
                },
                test::Program::Stopped);
            if (!placed)
                return 11;
            if (p.status(2) != QStringLiteral("Speed: 900"))
                return 12;
            p.Form1->close();
            return store::support::Snapshot(p.dir.path()).filter("vermo.set") == before ? 0 : 13;
        });
        QCOMPARE(QString::fromStdString(store::support::Describe(status)), QStringLiteral("exit code 0"));
    }

};

int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    WriteOnlyFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WriteOnlyFilePosixTest.moc"
