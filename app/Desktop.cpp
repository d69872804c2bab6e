#include "app/Desktop.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace vermo {

Options ReadOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == UserDataOption) {
            options.userData = true;
        } else if (a == "--help") {
            options.request = Options::Request::Help;
            return options;
        } else if (a == "--version") {
            options.request = Options::Request::Version;
            return options;
        } else if (a.starts_with("--")) {
            options.request = Options::Request::Unknown;
            options.unknown = a;
            return options;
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
           "\n"
           "  --user-data  keep the data files in $XDG_DATA_HOME/vermo (by default\n"
           "               ~/.local/share/vermo) instead of the current directory\n"
           "  --help       print this help and exit\n"
           "  --version    print the version and exit\n"
           "\n"
           "Files: vermo.set (the settings) and vermo.sco (the high scores), read at the\n"
           "start and written when the game closes.\n"
           "Keys: the arrow keys steer; F2 new game, F3 pause, F4 high scores,\n"
           "F5 demonstration, Q exit; W, S, N, P, L, F, A, B and D change the settings;\n"
           "H help, F1 about.\n"
           "\n"
           "More in the manual page: man 6 vermo\n";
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
