#pragma once
// Windows, window classes and the message queue: the Win32 subset the shell uses, on the
// host's back end (Platform/sdl: SDL2 windows; Platform/web: the page's canvas).
//
// A window's size is its client size: a window asked for w × h has a client area of exactly
// w × h. WS_POPUP opens it full screen.
//
// Messages: WM_CLOSE when the viewer closes the window (or the program is asked to quit),
// WM_KEYDOWN / WM_KEYUP with Win32 virtual-key codes, and whatever PostMessageA posted
// (posted messages come first).

#include "Platform/system/Resources.h"
#include "Platform/system/Win32Types.h"

using ATOM = WORD;
using SHORT = std::int16_t;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
using HGDIOBJ = void*;
struct HMENU__;
using HMENU = HMENU__*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

constexpr UINT CS_OWNDC = 0x0020;

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;

constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

constexpr int BLACK_BRUSH = 4;
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);

// Virtual-key codes; letters and digits are their upper-case ASCII codes ('R', 'F', ...).
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_RETURN = 0x0D;

HINSTANCE GetModuleHandleA(LPCSTR moduleName);

ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowTextA(HWND window, LPCSTR text);

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The key's state as of the messages taken from the queue so far: the high bit is set while
// the key is down.
SHORT GetKeyState(int virtualKey);

int GetSystemMetrics(int index);
HGDIOBJ GetStockObject(int object);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// An icon of the store's icon group `name` (kind 14), the largest image of the group;
// null when it is missing or cannot be decoded.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// No sound device is assumed for beeps; the call only reports success.
BOOL MessageBeep(UINT type);

// Cursor position in the coordinates of the program's window (at the desktop's origin).
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
