#pragma once

#include <string>

namespace vermo {

// Where the few lines of the command line go: the usage, the version and an option's error. One
// implementation per system, chosen by the build. ConsolePosix.cpp writes to standard output or
// standard error. ConsoleWin32.cpp serves a window program, which has no console of its own: it
// writes to the standard handle its starter gave it (a file or a pipe), else to the console it was
// started from, attached for the purpose, and started without one (from Explorer or the Start
// menu) it shows the text in a message box.
enum class Channel { Output, Error };

// Says the text, in the encoding of the command line's own arguments; a line ends in '\n'.
void Tell(Channel channel, const std::string& text);

// The usage's last lines: where this system says more of the game; empty where nothing does.
std::string FurtherReading();

} // namespace vermo
