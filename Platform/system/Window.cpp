// Windows and window classes, on any host: the classes, the windows' records and their
// procedures here, what the window looks like on the host in its back end (WindowInternal.h).

#include "Platform/system/Window.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/system/WindowExtras.h"
#include "Platform/system/WindowInternal.h"

namespace {

// One registered class: its name, upper-cased for case-insensitive lookup, its procedure, and the
// icon given to each host window made from it.
struct WindowClass {
    std::string name;
    WNDPROC proc = nullptr;
    HICON icon = nullptr;
};

std::vector<WindowClass> g_classes;
// The window records are owned here; an HWND is its record's address, and DestroyWindow frees the
// record.
std::vector<std::unique_ptr<HWND__>> g_windows;

// Only ASCII a to z are folded, other bytes are compared as they are, and null becomes the empty
// string.
std::string UpperCase(const char* text) {
    std::string upper(text ? text : "");
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Class names are matched without regard to case, as Win32 does.
std::vector<WindowClass>::iterator FindClass(LPCSTR name) {
    const std::string key = UpperCase(name);
    return std::find_if(g_classes.begin(), g_classes.end(), [&](const WindowClass& c) { return c.name == key; });
}

auto FindWindowRecord(HWND window) {
    return std::find_if(g_windows.begin(), g_windows.end(), [&](const auto& w) { return w.get() == window; });
}

}  // namespace

HINSTANCE GetModuleHandleA(LPCSTR) {
    // Every module is the executable; any non-null value names it.
    static HINSTANCE__* const kExecutable = reinterpret_cast<HINSTANCE__*>(std::uintptr_t{0x400000});
    return kExecutable;
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        IS_INTRESOURCE(windowClass->lpszClassName) || FindClass(windowClass->lpszClassName) != g_classes.end()) {
        return 0;
    }
    g_classes.push_back({UpperCase(windowClass->lpszClassName), windowClass->lpfnWndProc, windowClass->hIcon});
    // The atom is 0xC000 plus the class count after adding, so the first class gets 0xC001.
    return static_cast<ATOM>(0xC000 + g_classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className)) return FALSE;
    auto it = FindClass(className);
    if (it == g_classes.end()) return FALSE;
    // Windows already made from the class keep their copied procedure; only later creations are
    // affected.
    g_classes.erase(it);
    return TRUE;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                     HWND, HMENU, HINSTANCE, LPVOID) {
    if (!className || IS_INTRESOURCE(className)) return nullptr;
    auto windowClass = FindClass(className);
    if (windowClass == g_classes.end() || width <= 0 || height <= 0) return nullptr;
    // Only the class, title, style, position, size and the class's icon reach the host; the
    // remaining arguments are ignored.
    HostWindow* host = CreateHostWindow(title ? title : "", style, x, y, width, height, windowClass->icon);
    if (!host) return nullptr;

    auto record = std::make_unique<HWND__>();
    record->host = host;
    record->clientWidth = width;
    record->clientHeight = height;
    record->proc = windowClass->proc;
    record->title = title ? title : "";
    g_windows.push_back(std::move(record));
    return g_windows.back().get();
}

BOOL IsWindow(HWND window) { return window && FindWindowRecord(window) != g_windows.end(); }

BOOL DestroyWindow(HWND window) {
    auto it = FindWindowRecord(window);
    if (it == g_windows.end()) return FALSE;
    // WM_DESTROY reaches the procedure while the record is still listed, so IsWindow holds during
    // it; messages posted to the window are dropped afterwards.
    if ((*it)->proc) (*it)->proc(window, WM_DESTROY, 0, 0);
    DestroyHostWindow((*it)->host);
    ForgetPostedMessages(window);
    g_windows.erase(it);
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsWindow(window)) return FALSE;
    window->title = text ? text : "";
    SetHostWindowTitle(window->host, window->title.c_str());
    return TRUE;
}

// Unknown windows give an empty string rather than null.
const char* GetWindowTitle(HWND window) { return IsWindow(window) ? window->title.c_str() : ""; }

LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window) || !window->proc) return 0;
    return window->proc(window, message, wParam, lParam);
}

// The oldest window still alive, or null when there is none.
HWND FirstWindow() { return g_windows.empty() ? nullptr : g_windows.front().get(); }

HWND WindowOfHost(const HostWindow* host) {
    for (const auto& w : g_windows) {
        if (host && w->host == host) return w.get();
    }
    return nullptr;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    // WM_CLOSE destroys the window, and every message returns 0.
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}

HGDIOBJ GetStockObject(int object) {
    // Windows are cleared to black by the graphics layer; the brush only has to exist.
    static int blackBrush = 0;
    // Any other stock object gives null.
    return object == BLACK_BRUSH ? &blackBrush : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    // The host's default cursor is the arrow; the handle only has to exist.
    static HICON__* const kArrow = reinterpret_cast<HICON__*>(std::uintptr_t{32512});
    // Compared by pointer value, so only IDC_ARROW itself yields the arrow handle.
    return name == IDC_ARROW ? kArrow : nullptr;
}

// Makes no sound and always reports success.
BOOL MessageBeep(UINT) { return TRUE; }
