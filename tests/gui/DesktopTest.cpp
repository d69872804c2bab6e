// The command line: the game's own options and what Qt leaves of it.
#include "app/Application.h"
#include "app/Desktop.h"

#include <QTest>
#include <vector>

using namespace vermo;

namespace {

// An argument vector as main receives it.
class Arguments {
public:
    // Two passes: the first stores each string's bytes in the local 8-bit encoding, the second
    // takes pointers to them once the list has stopped growing. The loop variable is a non-const
    // reference because the pointers must lead to the stored arrays, not to copies that end with
    // the loop.
    explicit Arguments(const QStringList& arguments) {
        for (const QString& a : arguments)
            bytes << a.toLocal8Bit();
        for (QByteArray& b : bytes)
            pointers.push_back(b.data());
    }
    // Counts the program's name too, so {"vermo", "--user-data"} gives 2. No null pointer follows
    // the last argument, so a reader of argv() has to stop at this count.
    int argc() { return int(pointers.size()); }
    char** argv() { return pointers.data(); }

private:
    // Owns the characters that the pointers lead to, so it must stay unchanged for as long as they
    // are in use.
    QList<QByteArray> bytes;
    std::vector<char*> pointers;
};

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietenPlatformNotes(); }

    // Reading goes from left to right, and the first argument that asks for help or the version,
    // or that is refused, settles the request.
    void optionsAreReadInOrder_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("request");
        // Expected true only where the data option comes before the deciding argument:
        // "--user-data -v" asks for the version and still reports true.
        QTest::addColumn<bool>("userData");
        // The refused argument word for word, with any "=value" part; empty for every other
        // request.
        QTest::addColumn<QString>("unknown");
        using R = Options::Request;
        QTest::newRow("no arguments") << QStringList{"vermo"} << int(R::Play) << false << "";
        QTest::newRow("the data option")
            << QStringList{"vermo", "--user-data"} << int(R::Play) << true << "";
        // "xcb" is accepted as the value of "-platform", and reading goes on to the option behind
        // it.
        QTest::newRow("after a Qt option")
            << QStringList{"vermo", "-platform", "xcb", "--user-data"} << int(R::Play) << true
            << "";
        QTest::newRow("a longer word is unknown") << QStringList{"vermo", "--user-data-dir"}
                                                  << int(R::Unknown) << false << "--user-data-dir";
        QTest::newRow("the program's own name is no option")
            << QStringList{"--user-data"} << int(R::Play) << false << "";
        QTest::newRow("help") << QStringList{"vermo", "--help"} << int(R::Help) << false << "";
        QTest::newRow("version") << QStringList{"vermo", "--version"} << int(R::Version) << false
                                 << "";
        QTest::newRow("help wins over a later unknown option")
            << QStringList{"vermo", "--help", "--bogus"} << int(R::Help) << false << "";
        QTest::newRow("an unknown option wins over a later help")
            << QStringList{"vermo", "--bogus", "--help"} << int(R::Unknown) << false << "--bogus";
        QTest::newRow("an option with a value is unknown")
            << QStringList{"vermo", "--user-data=/tmp"} << int(R::Unknown) << false
            << "--user-data=/tmp";
        QTest::newRow("a bare double dash is unknown")
            << QStringList{"vermo", "--"} << int(R::Unknown) << false << "--";
        // A plain word straight after a one-dash option may be that option's value, so "word"
        // passes here, while the same kind of word after "--user-data" or in first place is
        // refused.
        QTest::newRow("one dash and plain words are left to Qt")
            << QStringList{"vermo", "-x", "word"} << int(R::Play) << false << "";
        QTest::newRow("short help") << QStringList{"vermo", "-h"} << int(R::Help) << false << "";
        QTest::newRow("short version")
            << QStringList{"vermo", "--user-data", "-v"} << int(R::Version) << true << "";
        QTest::newRow("a short help wins over a later unknown option")
            << QStringList{"vermo", "-h", "--bogus"} << int(R::Help) << false << "";
        QTest::newRow("a one-dash word longer than -h is Qt's")
            << QStringList{"vermo", "-help"} << int(R::Play) << false << "";
        // The order of checks: a word no option can take is refused before a display is opened.
        QTest::newRow("a word after the data option")
            << QStringList{"vermo", "--user-data", "extra"} << int(R::Unknown) << true << "extra";
        QTest::newRow("a word first wins over a later help")
            << QStringList{"vermo", "scores", "--help"} << int(R::Unknown) << false << "scores";
        // One value is all that "-platform" takes: "xcb" is used up by it, so "scores" has nothing
        // to belong to.
        QTest::newRow("a word after a Qt option's value")
            << QStringList{"vermo", "-platform", "xcb", "scores"} << int(R::Unknown) << false
            << "scores";
    }
    void optionsAreReadInOrder() {
        QFETCH(QStringList, arguments);
        QFETCH(int, request);
        QFETCH(bool, userData);
        QFETCH(QString, unknown);
        Arguments a(arguments);
        const Options options = ReadOptions(a.argc(), a.argv());
        QCOMPARE(int(options.request), request);
        QCOMPARE(options.userData, userData);
        QCOMPARE(QString::fromStdString(options.unknown), unknown);
    }

    // The stricter check: "-x" is named as unknown here, though the reading tested above lets it
    // through as possibly Qt's. The rows stand for a vector from which Qt has already removed its
    // own options.
    void whatQtLeavesMustBeTheDataOption_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("unknown");
        QTest::newRow("nothing") << QStringList{"vermo"} << "";
        QTest::newRow("the data option") << QStringList{"vermo", "--user-data"} << "";
        QTest::newRow("a word after it")
            << QStringList{"vermo", "--user-data", "scores"} << "scores";
        QTest::newRow("an option Qt did not take") << QStringList{"vermo", "-x"} << "-x";
    }
    void whatQtLeavesMustBeTheDataOption() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, unknown);
        Arguments a(arguments);
        // An empty result means that nothing was left to refuse.
        QCOMPARE(QString::fromStdString(FirstUnknown(a.argc(), a.argv())), unknown);
    }
};

// The application object comes first so that it exists before the test and outlives it. The rows
// build their own vectors, so this program's arguments don't affect what they expect.
int main(int argc, char** argv) {
    vermo::Application app(argc, argv);
    DesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesktopTest.moc"
