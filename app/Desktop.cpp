#include "app/Desktop.h"

#include "app/Console.h"
#include "app/UserData.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace vermo {

namespace {

// Whether argv[i] may be one of Qt's own options, which may take the next argument as its value.
bool TakesItsNext(int i, char** argv) {
    const std::string_view a = argv[i];
    return i > 0 && a.size() > 1 && a[0] == '-' && a[1] != '-';
}

} // namespace

Options ReadOptions(int argc, char** argv) {
    Options options;
    const auto decided = [&options](Options::Request request, std::string_view unknown = {}) {
        options.request = request;
        options.unknown = unknown;
        return options;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == UserDataOption) {
            options.userData = true;
        } else if (a == "--help" || a == "-h") {
            return decided(Options::Request::Help);
        } else if (a == "--version" || a == "-v") {
            return decided(Options::Request::Version);
        } else if (a.starts_with("--")) {
            return decided(Options::Request::Unknown, a);
        } else if (!a.starts_with('-') && !TakesItsNext(i - 1, argv)) {
            // Qt takes a word only as the value of its own one-dash option just before it.
            return decided(Options::Request::Unknown, a);
        }
    }
    return options;
}

std::string FirstUnknown(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) != UserDataOption)
            return argv[i];
    return {};
}

std::string UsageText() {
    return "Usage: vermo [--user-data]\n"
           "Steer the vermo, a chain of squares, over a walled grid to eat the food.\n"
           "\n" +
           UserDataUsage() +
           "  -h, --help     print this help and exit\n"
           "  -v, --version  print the version and exit\n"
           "\n"
           "Files: vermo.set (the settings) and vermo.sco (the high scores), read at the\n"
           "start and written when the game closes.\n"
           "Keys: the arrow keys steer; F2 new game, F3 pause, F4 high scores,\n"
           "F5 demonstration, Q exit; W, S, N, P, L, F, A, B and D change the settings;\n"
           "H help, F1 about.\n" +
           FurtherReading();
}

std::string VersionText() {
    return "vermo " VERMO_VERSION "\n";
}

std::string UnknownArgumentText(const std::string& argument) {
    const char* what = argument.starts_with('-') ? "unknown option" : "unexpected argument";
    return "vermo: " + std::string(what) + " '" + argument + "'; try 'vermo --help'\n";
}

std::string NoDisplayText(const char* display, const char* waylandDisplay) {
    const auto value = [](const char* name, const char* v) {
        return std::string(name) + (v ? " is \"" + std::string(v) + "\"" : " is not set");
    };
    return "vermo: no display could be opened (" + value("DISPLAY", display) + ", " +
           value("WAYLAND_DISPLAY", waylandDisplay) + ")\n";
}

namespace {

QtMessageHandler qtOutput = nullptr;

// Qt's notes held back while the display is being opened.
struct HeldNote {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString message;
};
bool awaitingDisplay = false;
std::vector<HeldNote>& heldNotes() {
    static std::vector<HeldNote> notes;
    return notes;
}

void handleNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The offscreen and minimal platforms have no window manager to hold a window's size or
    // stacking; the layout keeps the size all the same, and there is nothing to stack above.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()") ||
        message == QLatin1String("This plugin does not support raise()"))
        return;
    if (awaitingDisplay) {
        // Qt gives up when no platform could be started; after this note it would abort.
        if (type == QtFatalMsg) {
            const std::string line =
                NoDisplayText(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
            std::fputs(line.c_str(), stderr);
            std::_Exit(1);
        }
        heldNotes().push_back(
            {type, context.file, context.function, context.category, context.line, message});
        return;
    }
    qtOutput(type, context, message);
}

} // namespace

void QuietenPlatformNotes() {
    if (!qtOutput)
        qtOutput = qInstallMessageHandler(handleNote);
}

void AwaitDisplay() {
    QuietenPlatformNotes();
    awaitingDisplay = true;
}

void DisplayOpened() {
    awaitingDisplay = false;
    for (const HeldNote& n : heldNotes()) {
        const QMessageLogContext context(n.file.isNull() ? nullptr : n.file.constData(), n.line,
                                         n.function.isNull() ? nullptr : n.function.constData(),
                                         n.category.isNull() ? nullptr : n.category.constData());
        handleNote(n.type, context, n.message);
    }
    heldNotes().clear();
}

} // namespace vermo
