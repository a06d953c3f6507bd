/*
 * Opens and closes the demo's single window and drains its message queue. kvInitWindow registers
 * the class and creates the window; if creation fails, it calls kvKillWindow to unregister the
 * class again. kvKillWindow destroys the window, dispatches the messages still waiting, then
 * unregisters the class. A second kvInitWindow without a kvKillWindow in between therefore fails
 * at RegisterClassA, because the class name is still registered.
 */
#include "Code/Core/kvWindow.h"

#include <windows.h>

#include "Code/Core/kvUtility.h"

HRESULT kvInitWindow(BYTE fullscreen, const char* title, INT width, INT height, WNDPROC proc,
                     HWND* window) {
    kvTrace("Entry:", __FILE__, "kvInitWindow", __LINE__);
    // A null module name gives the running executable's handle, which supplies the icon resource
    // and owns the class.
    HINSTANCE instance = GetModuleHandleA(nullptr);

    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = proc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kWindowIconId));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowClassName;
    // RegisterClassA returns 0 on failure, for example when the class is still registered from a
    // window that was never killed.
    if (!RegisterClassA(&windowClass)) {
        kvLog("Error registering window class", 0);
        return E_FAIL;
    }

    // Full screen covers the desktop whatever resolution was chosen; the device's mode does
    // the rest.
    DWORD style = WS_VISIBLE | WS_SYSMENU;
    // The caller's width and height are replaced by the screen size, so the popup at 0,0 covers
    // the whole primary display.
    if (fullscreen) {
        style = WS_POPUP | WS_VISIBLE;
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
    }

    *window = CreateWindowExA(0, kWindowClassName, title, style, 0, 0, width, height, nullptr,
                              nullptr, instance, nullptr);
    if (!*window) {
        kvLog("Error opening window", 0);
        // The slot is null here, so this only unregisters the class registered above.
        kvKillWindow(window);
        return E_FAIL;
    }

    if (fullscreen) {
        ShowCursor(FALSE);
    } else {
        // Grow the window by its frame so that the client area is exactly the chosen size.
        RECT client{};
        GetClientRect(*window, &client);
        // The window was created width x height including its frame, so width - client.right is
        // the frame's width, and adding it again sizes the client area exactly. For example, 800
        // wide with a 784 client gives 816.
        MoveWindow(*window, 0, 0, 2 * width - client.right, 2 * height - client.bottom, TRUE);
    }

    kvTrace("Exit:", __FILE__, "kvInitWindow", __LINE__);
    return S_OK;
}

void kvKillWindow(HWND* window) {
    kvTrace("Entry:", __FILE__, "kvKillWindow", __LINE__);
    if (*window) {
        if (!DestroyWindow(*window)) {
            kvLog("Destroy Window Failed", 0);
        } else {
            // Messages still queued after destruction are dispatched now, before the class is
            // unregistered below.
            kvPumpAllMessages();
        }
    }
    *window = nullptr;
    if (!UnregisterClassA(kWindowClassName, GetModuleHandleA(nullptr))) {
        kvLog("Error unregistering window class", 0);
    }
    kvTrace("Exit:", __FILE__, "kvKillWindow", __LINE__);
}

void kvPumpMessage() {
    MSG msg{};
    // With no message waiting this returns at once, so a frame loop can call it every frame
    // without blocking.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void kvPumpAllMessages() {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
