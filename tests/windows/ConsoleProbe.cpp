// Starts a program as a command prompt or Explorer would and shows what its user saw, for the
// end-to-end run: a window program's text reaches a console only if it attaches to it.
//   console_probe console COMMAND_LINE   runs the window program COMMAND_LINE in a new console of
//                                        its own, with no standard handles, and prints "exit N",
//                                        then the console's text
//   console_probe prompt COMMAND_LINE    the same for a console program (cmd /c ...), which has
//                                        the console's handles
//   console_probe detached COMMAND_LINE  runs it with no console and no standard handles, as
//                                        Explorer does, prints the caption and the text of the
//                                        message box it shows, closes that, then "exit N"
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

HANDLE out = INVALID_HANDLE_VALUE;

void Print(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string bytes(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), n, nullptr,
                        nullptr);
    DWORD written = 0;
    WriteFile(out, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

// Starts the program; `handles` false gives it no standard handles, as Windows starts a window
// program from a console or from Explorer (Wine would hand it the console's, which hides a
// program that never attaches).
PROCESS_INFORMATION Start(std::wstring commandLine, bool handles, DWORD flags = 0) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!handles)
        startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr,
                        nullptr, &startup, &process)) {
        Print(L"could not start the program\n");
        ExitProcess(3);
    }
    return process;
}

DWORD Finish(const PROCESS_INFORMATION& process) {
    DWORD status = 99;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &status);
    Print(L"exit " + std::to_wstring(status) + L"\n");
    return status;
}

// Each line of the console up to the cursor, without the spaces that fill it.
void PrintConsole() {
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console, &info);
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        std::wstring line(std::size_t(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console, line.data(), DWORD(line.size()), COORD{0, y}, &read);
        line.resize(read);
        line.erase(line.find_last_not_of(L' ') + 1);
        Print(line + L"\n");
    }
    CloseHandle(console);
}

struct Found {
    DWORD process;
    HWND window;
};

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    auto* f = reinterpret_cast<Found*>(found);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t kind[16] = {};
    GetClassNameW(window, kind, 16);
    if (owner == f->process && IsWindowVisible(window) && std::wstring(kind) == L"#32770") {
        f->window = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (argc != 3)
        return 2;
    const std::wstring mode = argv[1];
    if (mode == L"console" || mode == L"prompt") {
        // A console of its own, so what is read back is only what the command wrote.
        FreeConsole();
        AllocConsole();
        const PROCESS_INFORMATION process =
            Start(argv[2], mode == L"prompt");
        const DWORD status = Finish(process);
        PrintConsole();
        return status == 99 ? 1 : 0;
    }
    const PROCESS_INFORMATION process = Start(argv[2], false, DETACHED_PROCESS);
    Found found{process.dwProcessId, nullptr};
    for (int i = 0; i < 600 && !found.window; ++i) {
        Sleep(100);
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&found));
    }
    if (!found.window) {
        Print(L"no message box\n");
        TerminateProcess(process.hProcess, 98);
    } else {
        wchar_t caption[256] = {}, text[4096] = {};
        GetWindowTextW(found.window, caption, 256);
        // A message box's text is the static control of this id.
        GetDlgItemTextW(found.window, 0xFFFF, text, 4096);
        Print(std::wstring(L"caption ") + caption + L"\n" + text + L"\n");
        PostMessageW(found.window, WM_COMMAND, IDOK, 0);
    }
    return Finish(process) == 99 ? 1 : 0;
}
