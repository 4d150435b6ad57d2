/* A stand-in for the game's window: a plain Win32 window, run under Wine by the tests, that writes each
 * line of characters it receives (WM_CHAR, ended by Enter) to a file in UTF-8.
 *
 *   receiver.exe OUTPUT TITLE [minimized]
 *
 * OUTPUT is a Windows path (Z:\tmp\... for a Unix path); it is created once the window is shown, so
 * its presence says the window is up. Characters other than Enter are kept as they come, control
 * characters included, so that a stray Tab or Backspace shows in the line. */
#define WIN32_LEAN_AND_MEAN
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <shellapi.h>

#include <wchar.h>

static HANDLE output = INVALID_HANDLE_VALUE;
static wchar_t line[8192];
static int length = 0;

static void writeLine(void)
{
    char bytes[sizeof line * 2];
    int size = WideCharToMultiByte(CP_UTF8, 0, line, length, bytes, (int)sizeof bytes - 1, NULL, NULL);
    DWORD written = 0;
    bytes[size] = '\n';
    WriteFile(output, bytes, (DWORD)size + 1, &written, NULL);
    FlushFileBuffers(output);
    length = 0;
}

static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        if (wParam == L'\r')
            writeLine();
        else if (length < (int)(sizeof line / sizeof line[0]))
            line[length++] = (wchar_t)wParam;
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    (void)previous;
    (void)commandLine;
    (void)show;
    if (!argv || argc < 3)
        return 2;
    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"ZelvaneReceiver";
    if (!RegisterClassW(&windowClass))
        return 4;
    HWND window = CreateWindowExW(0, L"ZelvaneReceiver", argv[2], WS_OVERLAPPEDWINDOW, 40, 40, 400, 200,
                                  NULL, NULL, instance, NULL);
    if (!window)
        return 5;
    int minimized = argc > 3 && wcscmp(argv[3], L"minimized") == 0;
    ShowWindow(window, minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
    UpdateWindow(window);

    output = CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, 0, NULL);
    if (output == INVALID_HANDLE_VALUE)
        return 3;

    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CloseHandle(output);
    return 0;
}
