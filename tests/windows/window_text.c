/* What a person sees on the screen of a Windows session, as text: every visible top-level
 * window with its class and title, then each of its controls with its id, class and text.
 * The tests run it in the same Wine session as the program they watch, since a message box's
 * text is drawn by a control inside the box and never reaches the X server as a name.
 *
 *   window_text.exe            one block per visible top-level window
 *
 * Output lines (tab-separated, text with its line breaks written as \n):
 *   window <handle> <class> <title>
 *   control <handle> <id> <class> <text>
 */
#include <windows.h>
#include <stdio.h>

static void print_text(const char* text) {
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') fputs("\\n", stdout);
        else if (*c == '\r') continue;
        else if (*c == '\t') fputc(' ', stdout);
        else fputc(*c, stdout);
    }
    fputc('\n', stdout);
}

/* WM_GETTEXT reaches controls of other processes, which GetWindowText does not; a window that
 * does not answer within a second is shown with no text rather than waited for. */
static void window_text(HWND window, char* text, int size) {
    DWORD_PTR copied = 0;
    text[0] = '\0';
    if (!SendMessageTimeoutA(window, WM_GETTEXT, (WPARAM)size, (LPARAM)text, SMTO_ABORTIFHUNG, 1000,
                             &copied))
        text[0] = '\0';
    text[size - 1] = '\0';
}

static BOOL CALLBACK print_control(HWND control, LPARAM unused) {
    char class_name[128];
    char text[4096];
    (void)unused;
    if (!GetClassNameA(control, class_name, sizeof class_name)) class_name[0] = '\0';
    window_text(control, text, sizeof text);
    printf("control\t%p\t%ld\t%s\t", (void*)control, (long)GetDlgCtrlID(control), class_name);
    print_text(text);
    return TRUE;
}

static BOOL CALLBACK print_window(HWND window, LPARAM unused) {
    char class_name[128];
    char text[4096];
    (void)unused;
    if (!IsWindowVisible(window)) return TRUE;
    if (!GetClassNameA(window, class_name, sizeof class_name)) class_name[0] = '\0';
    window_text(window, text, sizeof text);
    printf("window\t%p\t%s\t", (void*)window, class_name);
    print_text(text);
    EnumChildWindows(window, print_control, 0);
    return TRUE;
}

int main(void) {
    EnumWindows(print_window, 0);
    fflush(stdout);
    return 0;
}
