/*
 * Carries the platform's requests to the page's script through EM_JS functions that call
 * Module.havrennaPage or read the browser's screen object. Each C++ wrapper turns bools into 0 or
 * 1 for the script, and turns the script's answers back into C++ values.
 */
#include "Platform/web/WebPage.h"

#include <emscripten/emscripten.h>

// The page's script defines Module.havrennaPage with these functions (havrenna-page.js).
EM_JS(int, page_set_canvas_size, (int width, int height, int fullscreen), {
    return Module.havrennaPage.setCanvasSize(width, height, fullscreen !== 0) ? 1 : 0;
});
EM_JS(void, page_leave_fullscreen, (), { Module.havrennaPage.leaveFullscreen(); });
// The bitwise OR with 0 makes the JavaScript number a 32-bit integer; for example, 1366.5 becomes
// 1366.
EM_JS(int, page_screen_width, (), { return screen.width | 0; });
EM_JS(int, page_screen_height, (), { return screen.height | 0; });
// The script keeps the pointer's last position; this only reads it.
EM_JS(int, page_pointer_x, (), { return Module.havrennaPage.pointerX | 0; });
EM_JS(int, page_pointer_y, (), { return Module.havrennaPage.pointerY | 0; });
EM_JS(void, page_set_cursor_visible, (int visible), { Module.havrennaPage.setCursorVisible(visible !== 0); });
EM_JS(void, page_show_message, (const char* caption, const char* text, int isError), {
    Module.havrennaPage.showMessage(UTF8ToString(caption), UTF8ToString(text), isError !== 0);
});

bool PageSetCanvasSize(int width, int height, bool fullscreen) {
    return page_set_canvas_size(width, height, fullscreen ? 1 : 0) != 0;
}

void PageLeaveFullscreen() { page_leave_fullscreen(); }

void PageScreenSize(int* width, int* height) {
    *width = page_screen_width();
    *height = page_screen_height();
}

POINT PagePointer() { return POINT{page_pointer_x(), page_pointer_y()}; }

void PageSetCursorVisible(bool visible) { page_set_cursor_visible(visible ? 1 : 0); }

void PageShowMessage(const char* caption, const char* text, bool isError) {
    // A null caption or text is passed as an empty string, so the page always receives two
    // strings.
    page_show_message(caption ? caption : "", text ? text : "", isError ? 1 : 0);
}
