// Dialogs on a web page: the page's HTML form is the dialog. The page runs it when the viewer
// presses one of its buttons: the dialog procedure is started as natively (WM_INITDIALOG,
// WM_PAINT), then told of the viewer's choices as the clicks and selections that make them,
// and then of the button pressed. The form itself shows the template's picture.

#include <emscripten/emscripten.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Platform/d3dx/ImageDecoders.h"
#include "Platform/dialog/Dialog.h"
#include "Platform/dialog/Picture.h"
#include "Platform/dialog/PictureBackEnd.h"
#include "Platform/system/Resources.h"
#include "Platform/system/UnknownQuery.h"

namespace {

constexpr WORD kDialogKind = 5;

struct Control {
    bool checked = false;
    std::vector<std::string> items;
    int selection = static_cast<int>(CB_ERR);
};

struct HWND__* const kNoWindow = nullptr;

// One control of the form as the page describes it: a check box or radio button (its
// checked state) or a list (its selected item).
struct FormChoice {
    int id = 0;
    bool isList = false;
    int value = 0;
};

struct Session {
    std::map<int, Control> controls;
    bool ended = false;
    INT_PTR result = 0;
};

Session* g_session = nullptr;
std::vector<FormChoice> g_choices;
int g_pressed = 0;

// Control handles are the session's control ids, offset so that none is null.
HWND ControlHandle(int id) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(id) + 0x10000); }
HWND DialogHandle() { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(1)); }

Control* Find(HWND dialog, int id) {
    if (!g_session || dialog != DialogHandle()) return nullptr;
    return &g_session->controls[id];
}

WPARAM Command(int id, WORD notification) { return MAKEWPARAM(static_cast<WORD>(id), notification); }

// The viewer's choices, told to the procedure as the clicks and selections that make them.
void ApplyChoices(HWND dialog, DLGPROC proc) {
    for (const FormChoice& choice : g_choices) {
        Control& control = g_session->controls[choice.id];
        if (choice.isList) {
            if (control.selection == choice.value) continue;
            if (choice.value < 0 || choice.value >= static_cast<int>(control.items.size())) continue;
            control.selection = choice.value;
            proc(dialog, WM_COMMAND, Command(choice.id, CBN_SELCHANGE), 0);
        } else if (control.checked != (choice.value != 0)) {
            control.checked = choice.value != 0;
            proc(dialog, WM_COMMAND, Command(choice.id, BN_CLICKED), 0);
        }
        if (g_session->ended) return;
    }
}

}  // namespace

// Called by the page before it runs the dialog: `id`, whether it is a list, and its value.
extern "C" EMSCRIPTEN_KEEPALIVE void havrenna_form_choice(int id, int isList, int value) {
    g_choices.push_back(FormChoice{id, isList != 0, value});
}

// The button the viewer pressed; the choices told so far go with it.
extern "C" EMSCRIPTEN_KEEPALIVE void havrenna_form_button(int id) { g_pressed = id; }

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND, DLGPROC proc, LPARAM param) {
    if (!proc || !FindResourceA(nullptr, templateName, MAKEINTRESOURCEA(kDialogKind)) || g_session) return -1;
    Session session;
    g_session = &session;
    const HWND dialog = DialogHandle();
    proc(dialog, WM_INITDIALOG, 0, param);
    if (!session.ended) proc(dialog, WM_PAINT, 0, 0);
    if (!session.ended) ApplyChoices(dialog, proc);
    if (!session.ended && g_pressed != 0) proc(dialog, WM_COMMAND, Command(g_pressed, BN_CLICKED), 0);
    g_session = nullptr;
    g_choices.clear();
    g_pressed = 0;
    // A dialog the page did not end stays unanswered: nothing was chosen.
    return session.ended ? session.result : -1;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    if (!g_session || dialog != DialogHandle()) return FALSE;
    g_session->ended = true;
    g_session->result = result;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) { return Find(dialog, id) ? ControlHandle(id) : kNoWindow; }

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    Control* control = Find(dialog, id);
    if (!control) return 0;
    switch (message) {
        case BM_GETCHECK:
            return control->checked ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            control->checked = wParam == BST_CHECKED;
            return 0;
        case CB_ADDSTRING:
            control->items.emplace_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return static_cast<LRESULT>(control->items.size() - 1);
        case CB_GETCOUNT:
            return static_cast<LRESULT>(control->items.size());
        case CB_GETCURSEL:
            return control->selection;
        case CB_RESETCONTENT:
            control->items.clear();
            control->selection = static_cast<int>(CB_ERR);
            return 0;
        case CB_SETCURSEL:
            if (wParam >= control->items.size()) {
                control->selection = static_cast<int>(CB_ERR);
                return CB_ERR;
            }
            control->selection = static_cast<int>(wParam);
            return control->selection;
        default:
            return 0;
    }
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    Control* control = Find(dialog, id);
    if (!control) return FALSE;
    control->checked = check == BST_CHECKED;
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    Control* control = Find(dialog, id);
    return control && control->checked ? BST_CHECKED : BST_UNCHECKED;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!Find(dialog, check)) return FALSE;
    for (int id = first; id <= last; ++id) Find(dialog, id)->checked = id == check;
    return TRUE;
}

// The form draws itself; repainting has nothing to do.
BOOL InvalidateRect(HWND, const RECT*, BOOL) { return TRUE; }
BOOL UpdateWindow(HWND) { return TRUE; }
HDC GetDC(HWND control) { return reinterpret_cast<HDC>(control); }
int ReleaseDC(HWND, HDC) { return 1; }

int GetClipBox(HDC dc, RECT* rect) {
    if (!rect) return 0;
    *rect = RECT{0, 0, 0, 0};
    return dc ? 1 : 0;
}

namespace {

// A decoded picture; the page shows the same picture in its form, so drawing it is left to
// the page.
class Picture final : public IPicture {
public:
    Picture(UINT width, UINT height) : m_width(width), m_height(height) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return AnswerUnknownQuery(this, riid, object);
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override {
        if (!width) return E_POINTER;
        *width = PixelsToHimetric(static_cast<LONG>(m_width));
        return S_OK;
    }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override {
        if (!height) return E_POINTER;
        *height = PixelsToHimetric(static_cast<LONG>(m_height));
        return S_OK;
    }
    HRESULT Render(HDC dc, LONG, LONG, LONG, LONG, OLE_XSIZE_HIMETRIC, OLE_YSIZE_HIMETRIC, OLE_XSIZE_HIMETRIC,
                   OLE_YSIZE_HIMETRIC, const RECT*) override {
        return dc ? S_OK : E_INVALIDARG;
    }

private:
    ~Picture() = default;
    ULONG m_references = 1;
    UINT m_width;
    UINT m_height;
};

HRESULT LoadPicture(const void* data, LONG size, IPicture** picture) {
    if (!picture) return E_POINTER;
    *picture = nullptr;
    if (!data || size <= 0) return E_INVALIDARG;
    DecodedImage image;
    std::string error;
    if (!DecodeImage(data, static_cast<std::size_t>(size), image, error) || image.levels.empty()) return E_FAIL;
    *picture = new Picture(image.width, image.height);
    return S_OK;
}

}  // namespace

HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL, REFIID riid, LPVOID* object) {
    std::vector<BYTE> bytes;
    const HRESULT hr = ReadPictureStream(stream, size, riid, object, bytes);
    if (hr != S_OK) return hr;
    IPicture* picture = nullptr;
    const HRESULT loaded = LoadPicture(bytes.data(), size, &picture);
    *object = picture;
    return loaded;
}
