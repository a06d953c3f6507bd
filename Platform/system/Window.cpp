#include "Platform/system/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/system/Letterbox.h"
#include "Platform/system/Video.h"
#include "Platform/system/WindowExtras.h"
#include "Platform/system/WindowInternal.h"

struct HWND__ {
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    std::string title;
    // The client size the program gave the window. A window larger than the desktop is shown
    // smaller, with the same aspect, but keeps reporting this size.
    int clientWidth = 0;
    int clientHeight = 0;
};

namespace {

struct WindowClass {
    std::string name;
    WNDPROC proc = nullptr;
    HICON icon = nullptr;
};

std::vector<WindowClass> g_classes;
std::vector<std::unique_ptr<HWND__>> g_windows;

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

// The size a window of width x height is shown at: itself when it fits the desktop's usable
// area, else the largest size of the same aspect that does.
void ShownSize(int width, int height, int& shownWidth, int& shownHeight) {
    shownWidth = width;
    shownHeight = height;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    if (width <= usable.w && height <= usable.h) return;
    const LetterboxRect fitted = FitWithAspect(width, height, usable.w, usable.h);
    shownWidth = fitted.width;
    shownHeight = fitted.height;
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
    return static_cast<ATOM>(0xC000 + g_classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className)) return FALSE;
    auto it = FindClass(className);
    if (it == g_classes.end()) return FALSE;
    g_classes.erase(it);
    return TRUE;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                     HWND, HMENU, HINSTANCE, LPVOID) {
    if (!className || IS_INTRESOURCE(className)) return nullptr;
    auto windowClass = FindClass(className);
    if (windowClass == g_classes.end() || width <= 0 || height <= 0 || !EnsureVideo()) return nullptr;

    // The default framebuffer the graphics layer presents into; it renders into its own
    // buffers, so no depth or multisampling is needed here, but a plain context stays usable.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (style & WS_POPUP) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    if (!(style & WS_VISIBLE)) flags |= SDL_WINDOW_HIDDEN;
    int shownWidth = width, shownHeight = height;
    if (!(style & WS_POPUP)) ShownSize(width, height, shownWidth, shownHeight);
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, shownWidth, shownHeight, flags);
    if (!sdl) return nullptr;

    auto record = std::make_unique<HWND__>();
    record->sdl = sdl;
    record->clientWidth = width;
    record->clientHeight = height;
    record->proc = windowClass->proc;
    record->title = title ? title : "";
    ApplyIconToWindow(sdl, windowClass->icon);
    g_windows.push_back(std::move(record));
    return g_windows.back().get();
}

BOOL IsWindow(HWND window) {
    return window && std::any_of(g_windows.begin(), g_windows.end(), [&](const auto& w) { return w.get() == window; });
}

BOOL DestroyWindow(HWND window) {
    auto it = std::find_if(g_windows.begin(), g_windows.end(), [&](const auto& w) { return w.get() == window; });
    if (it == g_windows.end()) return FALSE;
    if ((*it)->proc) (*it)->proc(window, WM_DESTROY, 0, 0);
    SDL_DestroyWindow((*it)->sdl);
    ForgetPostedMessages(window);
    g_windows.erase(it);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!IsWindow(window) || !rect) return FALSE;
    int width = window->clientWidth, height = window->clientHeight;
    // A full-screen window is as large as the desktop makes it.
    if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN)
        SDL_GetWindowSize(window->sdl, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    if (!IsWindow(window) || width <= 0 || height <= 0) return FALSE;
    if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) return TRUE;  // the desktop decides
    int shownWidth = width, shownHeight = height;
    ShownSize(width, height, shownWidth, shownHeight);
    SDL_SetWindowPosition(window->sdl, x, y);
    SDL_SetWindowSize(window->sdl, shownWidth, shownHeight);
    window->clientWidth = width;
    window->clientHeight = height;
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsWindow(window)) return FALSE;
    window->title = text ? text : "";
    SDL_SetWindowTitle(window->sdl, window->title.c_str());
    return TRUE;
}

const char* GetWindowTitle(HWND window) { return IsWindow(window) ? window->title.c_str() : ""; }

SDL_Window* GetSdlWindow(HWND window) { return IsWindow(window) ? window->sdl : nullptr; }

LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window) || !window->proc) return 0;
    return window->proc(window, message, wParam, lParam);
}

// Application-wide requests (quit) go to the first window opened.
HWND FirstWindow() { return g_windows.empty() ? nullptr : g_windows.front().get(); }

HWND WindowFromSdlId(Uint32 id) {
    for (const auto& w : g_windows) {
        if (SDL_GetWindowID(w->sdl) == id) return w.get();
    }
    return nullptr;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}

int GetSystemMetrics(int index) {
    if ((index != SM_CXSCREEN && index != SM_CYSCREEN) || !EnsureVideo()) return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return index == SM_CXSCREEN ? mode.w : mode.h;
}

HGDIOBJ GetStockObject(int object) {
    // Windows are cleared to black by the graphics layer; the brush only has to exist.
    static int blackBrush = 0;
    return object == BLACK_BRUSH ? &blackBrush : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    // SDL's default cursor is the arrow; the handle only has to exist.
    static HICON__* const kArrow = reinterpret_cast<HICON__*>(std::uintptr_t{32512});
    return name == IDC_ARROW ? kArrow : nullptr;
}

BOOL MessageBeep(UINT) { return TRUE; }

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    int x = 0, y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetMouseState(&x, &y);
    // In the client coordinates the program gave its window, however large it is shown.
    if (HWND window = FirstWindow()) {
        int shownWidth = 0, shownHeight = 0;
        SDL_GetWindowSize(window->sdl, &shownWidth, &shownHeight);
        RECT client{};
        GetClientRect(window, &client);
        if (shownWidth > 0 && shownHeight > 0) {
            x = static_cast<int>(static_cast<long long>(x) * client.right / shownWidth);
            y = static_cast<int>(static_cast<long long>(y) * client.bottom / shownHeight);
        }
    }
    *point = POINT{x, y};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    HWND window = FirstWindow();
    if (!window) return FALSE;
    int shownWidth = 0, shownHeight = 0;
    SDL_GetWindowSize(window->sdl, &shownWidth, &shownHeight);
    RECT client{};
    GetClientRect(window, &client);
    if (client.right > 0 && client.bottom > 0) {
        x = static_cast<int>(static_cast<long long>(x) * shownWidth / client.right);
        y = static_cast<int>(static_cast<long long>(y) * shownHeight / client.bottom);
    }
    SDL_WarpMouseInWindow(window->sdl, x, y);
    return TRUE;
}
