#pragma once

#include <string>

namespace vermo {

// The name the desktop entry, the metainfo and the icon share.
inline constexpr const char* AppId = "io.github.vermo.Vermo";

// The option the desktop entry starts the game with.
inline constexpr const char* UserDataOption = "--user-data";

// What the command line asks for. The game's own options are spelt with two dashes, and -h and -v
// are --help and --version; Qt's own (one dash, such as -platform or -session) are left to Qt.
struct Options {
    enum class Request { Play, Help, Version, Unknown };
    Request request = Request::Play;
    bool userData = false;
    // For Unknown: the argument the game does not know.
    std::string unknown;
};

// Reads the arguments in order, before any display is asked for; the first of --help, --version,
// an unknown two-dash option or a word that no one-dash option stands before decides. The
// one-dash options and the words after them are judged after Qt has taken its own, by
// FirstUnknown.
Options ReadOptions(int argc, char** argv);

// The first argument that is neither the game's nor taken by Qt (which removes its own from argv
// as the application object is made); empty when there is none.
std::string FirstUnknown(int argc, char** argv);

// What --help prints: the options, the files, the keys and, where the system has one, the
// manual page.
std::string UsageText();
// What --version prints: "vermo" and the version, on one line.
std::string VersionText();
// One line naming an argument the game does not know, with the usage hint.
std::string UnknownArgumentText(const std::string& argument);
// One line saying that no display could be opened, with the two variables that name one (either
// may be null).
std::string NoDisplayText(const char* display, const char* waylandDisplay);

// Drops the two notes Qt's windowless platforms print for every fixed-size or raised window;
// anything else goes on to Qt's own output. Call before the application object exists.
void QuietenPlatformNotes();

// Between these two calls the application object opens the display. Qt's notes are held back
// meanwhile, and when no display can be opened, where Qt would abort with a page of advice, the
// game prints NoDisplayText and ends with status 1. The held notes go out once a display is open.
void AwaitDisplay();
void DisplayOpened();

} // namespace vermo
