// The page's message boxes.

#include "Platform/system/MessageBox.h"
#include "Platform/system/WindowExtras.h"
#include "Platform/web/WebPage.h"

// A box cannot hold the page up: its text is shown on the page and in the console, and the
// call returns as if the viewer had pressed OK.
int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    PageShowMessage(caption, text, (type & MB_ICONERROR) == MB_ICONERROR);
    return IDOK;
}
