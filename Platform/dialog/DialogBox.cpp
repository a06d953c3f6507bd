// DialogBoxParamA: the template from the store, a session, and the viewer (the window, or a
// test's script).

#include <utility>

#include "Platform/dialog/DialogSession.h"

namespace {

// A function-local static, so it exists on first use whatever the order of static initialisation;
// it stays empty until a test sets it.
std::function<void(DialogSession&)>& TestViewer() {
    static std::function<void(DialogSession&)> viewer;
    return viewer;
}

}  // namespace

void SetDialogViewerForTesting(std::function<void(DialogSession&)> viewer) {
    TestViewer() = std::move(viewer);
}

// Returns -1 when the resource is missing or damaged, when there is no procedure, or when the
// session has not ended once its viewer is done; the owner window is not used.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND, DLGPROC proc, LPARAM param) {
    HRSRC item = FindResourceA(instance, templateName, RT_DIALOG);
    if (!item || !proc) return -1;
    const void* bytes = LockResource(LoadResource(instance, item));
    std::optional<DialogTemplate> parsed =
        ParseDialogTemplate(bytes, SizeofResource(instance, item));
    if (!parsed) return -1;

    DialogSession session(std::move(*parsed), proc, param);
    session.Start();
    // A procedure that calls EndDialog while handling WM_INITDIALOG ends the dialog before any
    // viewer sees it.
    if (session.Ended()) return session.Result();
    if (TestViewer()) {
        TestViewer()(session);
        return session.Ended() ? session.Result() : -1;
    }
    if (!RunDialogWindow(session)) return -1;
    return session.Result();
}
