// Program windows as SDL windows. Video is initialised here, on its own: audio is not.

#include "Platform/sdl/SdlWindow.h"

#include "Platform/sdl/Video.h"
#include "Platform/system/Letterbox.h"
#include "Platform/system/WindowInternal.h"

struct HostWindow {
    SDL_Window* sdl = nullptr;
};

namespace {

constexpr const char* kHostData = "havrenna.host";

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

void ApplyIconToWindow(SDL_Window* window, HICON icon) {
    const IconImage* image = LoadedIconImage(icon);
    if (!window || !image) return;
    // SDL only reads the pixels while it makes the window's icon.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image->argb.data()), image->width,
                                           image->height, 32, image->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

HostWindow* CreateHostWindow(LPCSTR title, DWORD style, int x, int y, int width, int height, HICON icon) {
    if (!EnsureVideo()) return nullptr;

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
    SDL_Window* sdl = SDL_CreateWindow(title, x, y, shownWidth, shownHeight, flags);
    if (!sdl) return nullptr;
    ApplyIconToWindow(sdl, icon);
    auto* host = new HostWindow{sdl};
    SDL_SetWindowData(sdl, kHostData, host);
    return host;
}

void DestroyHostWindow(HostWindow* host) {
    SDL_DestroyWindow(host->sdl);
    delete host;
}

void SetHostWindowTitle(HostWindow* host, const char* title) { SDL_SetWindowTitle(host->sdl, title); }

void ShowHostPointer(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

SDL_Window* GetSdlWindow(HWND window) { return IsWindow(window) ? window->host->sdl : nullptr; }

HWND WindowFromSdlId(Uint32 id) {
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    return sdl ? WindowOfHost(static_cast<const HostWindow*>(SDL_GetWindowData(sdl, kHostData))) : nullptr;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!IsWindow(window) || !rect) return FALSE;
    int width = window->clientWidth, height = window->clientHeight;
    // A full-screen window is as large as the desktop makes it.
    if (SDL_GetWindowFlags(window->host->sdl) & SDL_WINDOW_FULLSCREEN)
        SDL_GetWindowSize(window->host->sdl, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    if (!IsWindow(window) || width <= 0 || height <= 0) return FALSE;
    SDL_Window* sdl = window->host->sdl;
    if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) return TRUE;  // the desktop decides
    int shownWidth = width, shownHeight = height;
    ShownSize(width, height, shownWidth, shownHeight);
    SDL_SetWindowPosition(sdl, x, y);
    SDL_SetWindowSize(sdl, shownWidth, shownHeight);
    window->clientWidth = width;
    window->clientHeight = height;
    return TRUE;
}

int GetSystemMetrics(int index) {
    if ((index != SM_CXSCREEN && index != SM_CYSCREEN) || !EnsureVideo()) return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return index == SM_CXSCREEN ? mode.w : mode.h;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    int x = 0, y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetMouseState(&x, &y);
    // In the client coordinates the program gave its window, however large it is shown.
    if (HWND window = FirstWindow()) {
        int shownWidth = 0, shownHeight = 0;
        SDL_GetWindowSize(window->host->sdl, &shownWidth, &shownHeight);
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
    SDL_GetWindowSize(window->host->sdl, &shownWidth, &shownHeight);
    RECT client{};
    GetClientRect(window, &client);
    if (client.right > 0 && client.bottom > 0) {
        x = static_cast<int>(static_cast<long long>(x) * shownWidth / client.right);
        y = static_cast<int>(static_cast<long long>(y) * shownHeight / client.bottom);
    }
    SDL_WarpMouseInWindow(window->host->sdl, x, y);
    return TRUE;
}
