#include "app/Console.h"

#include "game/Game.h"

#include <string>
#include <windows.h>

namespace vermo {

namespace {

// Windows' own line ends, as a console program's text-mode output writes them.
std::string WithWindowsLineEnds(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The arguments reach main in the ANSI code page; the console and the message box take UTF-16.
std::wstring Wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

// A file or a pipe the starter handed over, as "vermo --help > usage.txt" does.
bool WroteToHandedHandle(Channel channel, const std::string& text) {
    const HANDLE handle =
        GetStdHandle(channel == Channel::Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE)
        return false;
    DWORD written = 0;
    return WriteFile(handle, text.data(), DWORD(text.size()), &written, nullptr) != 0;
}

// The console of the command prompt the game was typed at; none when Explorer started it.
bool WroteToParentConsole(const std::wstring& text) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
        return false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteConsoleW(console, text.data(), DWORD(text.size()), &written, nullptr) != 0;
    CloseHandle(console);
    return ok;
}

} // namespace

void Tell(Channel channel, const std::string& text) {
    const std::string lines = WithWindowsLineEnds(text);
    if (WroteToHandedHandle(channel, lines) || WroteToParentConsole(Wide(lines)))
        return;
    const UINT icon = channel == Channel::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    MessageBoxW(nullptr, Wide(lines).c_str(), Wide(AppTitle).c_str(), MB_OK | icon);
}

std::string FurtherReading() {
    return {};
}

} // namespace vermo
