#include "Platform/dialog/DialogSession.h"

#include <algorithm>
#include <cmath>

namespace {

// The sessions alive now (a modal dialog may open another); handles are checked against it.
std::vector<DialogSession*>& LiveSessions() {
    static std::vector<DialogSession*> sessions;
    return sessions;
}

DialogControl::Kind KindOf(const DialogItemTemplate& item, bool& automatic) {
    automatic = false;
    if (item.classAtom == kButtonClass) {
        switch (item.style & BS_TYPEMASK) {
            case BS_DEFPUSHBUTTON:
                return DialogControl::Kind::DefaultButton;
            case BS_AUTOCHECKBOX:
                automatic = true;
                return DialogControl::Kind::CheckBox;
            case BS_CHECKBOX:
                return DialogControl::Kind::CheckBox;
            case BS_AUTORADIOBUTTON:
                automatic = true;
                return DialogControl::Kind::RadioButton;
            case BS_RADIOBUTTON:
                return DialogControl::Kind::RadioButton;
            default:
                return DialogControl::Kind::PushButton;
        }
    }
    if (item.classAtom == kComboBoxClass) {
        return (item.style & 0x3) == CBS_DROPDOWNLIST ? DialogControl::Kind::ListCombo
                                                      : DialogControl::Kind::EditableCombo;
    }
    if (item.classAtom == kStaticClass && (item.style & 0x1F) == SS_OWNERDRAW)
        return DialogControl::Kind::Picture;
    return DialogControl::Kind::Label;
}

}  // namespace

DialogSession::DialogSession(DialogTemplate dialogTemplate, DLGPROC proc, LPARAM param)
    : m_template(std::move(dialogTemplate)), m_proc(proc), m_param(param) {
    for (const DialogItemTemplate& item : m_template.items) {
        DialogControl control;
        control.item = item;
        control.kind = KindOf(item, control.automatic);
        control.editText = control.kind == DialogControl::Kind::EditableCombo ? "" : item.text;
        m_controls.push_back(std::move(control));
    }
    LiveSessions().push_back(this);
}

DialogSession::~DialogSession() {
    auto& live = LiveSessions();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

HWND DialogSession::Handle() { return reinterpret_cast<HWND>(this); }

DialogSession* DialogSession::FromHandle(HWND handle) {
    for (DialogSession* session : LiveSessions()) {
        if (session->Handle() == handle || session->ControlFromHandle(handle)) return session;
    }
    return nullptr;
}

DialogControl* DialogSession::ControlFromHandle(HWND handle) {
    for (DialogControl& control : m_controls) {
        if (HandleOf(control) == handle) return &control;
    }
    return nullptr;
}

DialogControl* DialogSession::Find(int id) {
    for (DialogControl& control : m_controls) {
        if (control.item.id == id) return &control;
    }
    return nullptr;
}

RECT DialogSession::PixelRect(const DialogControl& control) const {
    const auto px = [](short units, float scale) {
        return static_cast<LONG>(std::lround(units * scale));
    };
    const DialogItemTemplate& item = control.item;
    return RECT{px(item.x, kUnitX), px(item.y, kUnitY), px(short(item.x + item.cx), kUnitX),
                px(short(item.y + item.cy), kUnitY)};
}

void DialogSession::Start() {
    if (m_proc) m_proc(Handle(), WM_INITDIALOG, 0, m_param);
}

void DialogSession::Command(int id, WORD notification) {
    if (!m_ended && m_proc)
        m_proc(Handle(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), notification), 0);
}

void DialogSession::CheckRadio(DialogControl& control) {
    // The radio buttons next to this one in the template form its group; WS_GROUP starts a new one.
    const auto index = static_cast<std::size_t>(&control - m_controls.data());
    std::size_t first = index, last = index;
    while (first > 0 && m_controls[first - 1].kind == DialogControl::Kind::RadioButton &&
           !(m_controls[first].item.style & WS_GROUP)) {
        --first;
    }
    while (last + 1 < m_controls.size() &&
           m_controls[last + 1].kind == DialogControl::Kind::RadioButton &&
           !(m_controls[last + 1].item.style & WS_GROUP)) {
        ++last;
    }
    for (std::size_t i = first; i <= last; ++i) m_controls[i].checked = i == index;
}

void DialogSession::Click(int id) {
    DialogControl* control = Find(id);
    if (!control || m_ended) return;
    if (control->automatic && control->kind == DialogControl::Kind::CheckBox)
        control->checked = !control->checked;
    if (control->automatic && control->kind == DialogControl::Kind::RadioButton)
        CheckRadio(*control);
    Command(id, BN_CLICKED);
}

void DialogSession::TypeText(int id, const std::string& text) {
    DialogControl* control = Find(id);
    if (!control || m_ended || control->kind != DialogControl::Kind::EditableCombo) return;
    // Typed text is the box's own text, whatever list entry it may spell.
    control->editText = text;
    control->selection = -1;
    Command(id, CBN_EDITCHANGE);
}

void DialogSession::Choose(int id, int index) {
    DialogControl* control = Find(id);
    if (!control || m_ended || index < 0 ||
        static_cast<std::size_t>(index) >= control->entries.size())
        return;
    control->selection = index;
    control->editText = control->entries[static_cast<std::size_t>(index)];
    Command(id, CBN_SELCHANGE);
}

int DialogSession::DefaultButtonId() const {
    for (const DialogControl& control : m_controls) {
        if (control.kind == DialogControl::Kind::DefaultButton) return control.item.id;
    }
    return IDOK;
}

void DialogSession::PressEnter() { Command(DefaultButtonId(), BN_CLICKED); }

void DialogSession::PressEscape() { Command(IDCANCEL, BN_CLICKED); }

void DialogSession::Close() {
    if (!m_ended && m_proc) m_proc(Handle(), WM_CLOSE, 0, 0);
}

void DialogSession::Paint() {
    if (!m_ended && m_proc) m_proc(Handle(), WM_PAINT, 0, 0);
}

void DialogSession::End(INT_PTR result) {
    m_ended = true;
    m_result = result;
}

LRESULT DialogSession::ControlMessage(DialogControl& control, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
    const bool combo = control.kind == DialogControl::Kind::EditableCombo ||
                       control.kind == DialogControl::Kind::ListCombo;
    switch (message) {
        case BM_GETCHECK:
            return control.checked ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            control.checked = wParam == BST_CHECKED;
            return 0;
        case CB_ADDSTRING:
            if (!combo || !lParam) return CB_ERR;
            control.entries.emplace_back(reinterpret_cast<const char*>(lParam));
            return static_cast<LRESULT>(control.entries.size() - 1);
        case CB_GETCOUNT:
            return combo ? static_cast<LRESULT>(control.entries.size()) : CB_ERR;
        case CB_GETCURSEL:
            return combo ? control.selection : CB_ERR;
        case CB_RESETCONTENT:
            control.entries.clear();
            control.selection = -1;
            control.editText.clear();
            return 0;
        case CB_SETCURSEL: {
            const auto index = static_cast<INT_PTR>(static_cast<std::intptr_t>(wParam));
            if (!combo || index < 0 || static_cast<std::size_t>(index) >= control.entries.size()) {
                if (combo) control.selection = -1;
                return CB_ERR;
            }
            control.selection = static_cast<int>(index);
            control.editText = control.entries[static_cast<std::size_t>(index)];
            return index;
        }
        default:
            return 0;
    }
}

// --- The dialog functions ---------------------------------------------------------------

namespace {

DialogControl* ControlOf(HWND dialog, int id) {
    DialogSession* session = DialogSession::FromHandle(dialog);
    return session && session->Handle() == dialog ? session->Find(id) : nullptr;
}

}  // namespace

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogSession* session = DialogSession::FromHandle(dialog);
    if (!session || session->Handle() != dialog) return FALSE;
    session->End(result);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    DialogControl* control = ControlOf(dialog, id);
    return control ? DialogSession::HandleOf(*control) : nullptr;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogControl* control = ControlOf(dialog, id);
    if (!control) return 0;
    return DialogSession::FromHandle(dialog)->ControlMessage(*control, message, wParam, lParam);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    DialogControl* control = ControlOf(dialog, id);
    if (!control) return FALSE;
    control->checked = check == BST_CHECKED;
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    DialogControl* control = ControlOf(dialog, id);
    return control && control->checked ? BST_CHECKED : BST_UNCHECKED;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!DialogSession::FromHandle(dialog)) return FALSE;
    for (int id = first; id <= last; ++id) {
        if (DialogControl* control = ControlOf(dialog, id)) control->checked = id == check;
    }
    return TRUE;
}

BOOL InvalidateRect(HWND control, const RECT*, BOOL) {
    DialogSession* session = DialogSession::FromHandle(control);
    DialogControl* item = session ? session->ControlFromHandle(control) : nullptr;
    if (!item) return FALSE;
    item->pictures.clear();
    return TRUE;
}

BOOL UpdateWindow(HWND control) { return DialogSession::FromHandle(control) ? TRUE : FALSE; }
