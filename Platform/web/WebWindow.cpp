// Windows on a web page: a window is the page's canvas, sized to the window's client size.
// A full-screen window (WS_POPUP) asks the page for the browser's full screen, where the
// canvas keeps its drawing-buffer size and is shown letterboxed, as the native program does
// on a screen of another size.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/system/Window.h"
#include "Platform/system/WindowExtras.h"
#include "Platform/web/WebPage.h"
#include "Platform/web/WebWindowInternal.h"

struct HWND__ {
    WNDPROC proc = nullptr;
    std::string title;
    int clientWidth = 0;
    int clientHeight = 0;
};

namespace {

struct WindowClass {
    std::string name;
    WNDPROC proc = nullptr;
};

std::vector<WindowClass> g_classes;
std::vector<std::unique_ptr<HWND__>> g_windows;

std::string UpperCase(const char* text) {
    std::string upper = text ? text : "";
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::vector<WindowClass>::iterator FindClass(LPCSTR name) {
    const std::string key = UpperCase(name);
    return std::find_if(g_classes.begin(), g_classes.end(), [&](const WindowClass& c) { return c.name == key; });
}

auto FindWindowRecord(HWND window) {
    return std::find_if(g_windows.begin(), g_windows.end(), [&](const auto& w) { return w.get() == window; });
}

}  // namespace

HINSTANCE GetModuleHandleA(LPCSTR) {
    static int module;
    return reinterpret_cast<HINSTANCE>(&module);
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName))
        return 0;
    if (FindClass(windowClass->lpszClassName) != g_classes.end()) return 0;
    g_classes.push_back({UpperCase(windowClass->lpszClassName), windowClass->lpfnWndProc});
    return static_cast<ATOM>(g_classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className)) return FALSE;
    auto it = FindClass(className);
    if (it == g_classes.end()) return FALSE;
    g_classes.erase(it);
    return TRUE;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int, int, int width, int height, HWND,
                     HMENU, HINSTANCE, LPVOID) {
    if (!className || IS_INTRESOURCE(className)) return nullptr;
    auto windowClass = FindClass(className);
    // The page has one canvas, so one window at a time.
    if (windowClass == g_classes.end() || width <= 0 || height <= 0 || !g_windows.empty()) return nullptr;
    if (!PageSetCanvasSize(width, height, (style & WS_POPUP) != 0)) return nullptr;

    auto record = std::make_unique<HWND__>();
    record->proc = windowClass->proc;
    record->title = title ? title : "";
    record->clientWidth = width;
    record->clientHeight = height;
    g_windows.push_back(std::move(record));
    return g_windows.back().get();
}

BOOL IsWindow(HWND window) { return window && FindWindowRecord(window) != g_windows.end(); }

BOOL DestroyWindow(HWND window) {
    auto it = FindWindowRecord(window);
    if (it == g_windows.end()) return FALSE;
    if ((*it)->proc) (*it)->proc(window, WM_DESTROY, 0, 0);
    ForgetPostedMessages(window);
    PageLeaveFullscreen();
    g_windows.erase(it);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!IsWindow(window) || !rect) return FALSE;
    *rect = RECT{0, 0, window->clientWidth, window->clientHeight};
    return TRUE;
}

BOOL MoveWindow(HWND window, int, int, int width, int height, BOOL) {
    if (!IsWindow(window) || width <= 0 || height <= 0) return FALSE;
    if (!PageSetCanvasSize(width, height, false)) return FALSE;
    window->clientWidth = width;
    window->clientHeight = height;
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsWindow(window)) return FALSE;
    window->title = text ? text : "";
    return TRUE;
}

const char* GetWindowTitle(HWND window) { return IsWindow(window) ? window->title.c_str() : ""; }

// The page's canvas stands where the native window's SDL window would; the graphics layer
// only hands it back to make its context (see WebDisplay.cpp).
SDL_Window* GetSdlWindow(HWND window) { return IsWindow(window) ? reinterpret_cast<SDL_Window*>(window) : nullptr; }

HWND FirstWindow() { return g_windows.empty() ? nullptr : g_windows.front().get(); }

LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window) || !window->proc) return 0;
    return window->proc(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}

int GetSystemMetrics(int index) {
    int width = 0, height = 0;
    PageScreenSize(&width, &height);
    if (index == SM_CXSCREEN) return width;
    if (index == SM_CYSCREEN) return height;
    return 0;
}

HGDIOBJ GetStockObject(int object) {
    // The canvas is cleared to black by the graphics layer; the brush only has to exist.
    static int blackBrush = 0;
    return object == BLACK_BRUSH ? &blackBrush : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    // The page's default cursor is the arrow; the handle only has to exist.
    static HICON__* const kArrow = reinterpret_cast<HICON__*>(std::uintptr_t{32512});
    return name == IDC_ARROW ? kArrow : nullptr;
}

// The page shows no window icon.
HICON LoadIconA(HINSTANCE, LPCSTR) { return nullptr; }

BOOL MessageBeep(UINT) { return TRUE; }

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = PagePointer();
    return TRUE;
}

// A page cannot move the viewer's pointer.
BOOL SetCursorPos(int, int) { return FALSE; }
