/*
 * Holds a running dialog as plain data and turns the viewer's actions into calls of the dialog
 * procedure. The constructor turns each template item into a control. Clicks, typing, choosing and
 * keys then update control state and send WM_COMMAND, while Close and Paint send WM_CLOSE and
 * WM_PAINT. The handles given to the procedure are the addresses of the session and of its
 * controls. A process-wide list of live sessions, joined on construction and left on destruction,
 * lets the dialog functions at the end map a handle back to its session. Focus and the
 * dropped-down list are kept as indices into the control vector, and control handles are element
 * addresses, so that vector keeps its size after construction.
 */
#include "Platform/dialog/DialogSession.h"

#include <algorithm>
#include <cmath>

namespace {

// The sessions alive now (a modal dialog may open another); handles are checked against it.
std::vector<DialogSession*>& LiveSessions() {
    // Sessions nest: a dialog procedure may run another DialogBoxParamA, whose session is pushed
    // after this one and removed first.
    static std::vector<DialogSession*> sessions;
    return sessions;
}

// Sets automatic only for the auto check box and auto radio button styles. Any other button style,
// group boxes included, becomes a push button. Any other class becomes a label, edit controls and
// named classes included, except a combo box or an owner-drawn static.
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
        // The low two bits hold the combo type: CBS_DROPDOWNLIST gives a list combo, while
        // CBS_SIMPLE and CBS_DROPDOWN give an editable one.
        return (item.style & 0x3) == CBS_DROPDOWNLIST ? DialogControl::Kind::ListCombo
                                                      : DialogControl::Kind::EditableCombo;
    }
    // The low five bits are the static's type; only SS_OWNERDRAW becomes a picture.
    if (item.classAtom == kStaticClass && (item.style & 0x1F) == SS_OWNERDRAW)
        return DialogControl::Kind::Picture;
    return DialogControl::Kind::Label;
}

}  // namespace

// Controls follow template order, so a control's index equals its item's index. An editable combo
// starts with an empty box, and every other kind keeps the template text.
DialogSession::DialogSession(DialogTemplate dialogTemplate, DLGPROC proc, LPARAM param)
    : m_template(std::move(dialogTemplate)), m_proc(proc), m_param(param) {
    for (const DialogItemTemplate& item : m_template.items) {
        DialogControl control;
        control.item = item;
        control.kind = KindOf(item, control.automatic);
        control.editText = control.kind == DialogControl::Kind::EditableCombo ? "" : item.text;
        m_controls.push_back(std::move(control));
    }
    // The destructor removes this address again; the deleted copy operations keep the registered
    // address the session's own.
    LiveSessions().push_back(this);
}

DialogSession::~DialogSession() {
    auto& live = LiveSessions();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// The handle is only compared, in FromHandle and ControlOf, and passed to the procedure.
HWND DialogSession::Handle() { return reinterpret_cast<HWND>(this); }

// Accepts the dialog handle or any of its control handles, so callers that need the dialog itself
// compare Handle() afterwards, as ControlOf and EndDialog do.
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

// The first control with the id wins, so with duplicate ids the later controls cannot be reached
// by id.
DialogControl* DialogSession::Find(int id) {
    for (DialogControl& control : m_controls) {
        if (control.item.id == id) return &control;
    }
    return nullptr;
}

// Rounds each edge on its own. For x=10 and cx=25 this gives left lround(15)=15 and right
// lround(52.5)=53; for y=7 and cy=14 it gives top lround(11.375)=11 and bottom lround(34.125)=34.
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
    // The procedure sets no focus of its own: the dialog gives it to the first tab stop.
    m_focus = -1;
    // Skipped when the procedure ended the dialog in WM_INITDIALOG. With no tab stop at all the
    // focus stays -1.
    if (!m_ended) PressTab(false);
}

void DialogSession::Command(int id, WORD notification) {
    // The low word carries the id and the high word the notification; lParam is 0 rather than the
    // control's handle.
    if (!m_ended && m_proc)
        m_proc(Handle(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), notification), 0);
}

// The radio buttons next to this one in the template form its group; WS_GROUP starts a new one.
void DialogSession::RadioGroup(std::size_t index, std::size_t& first, std::size_t& last) const {
    // The backward walk stops on a button that carries WS_GROUP, and the forward walk stops before
    // one. Example: radios at 2, 3 and 4 with WS_GROUP on 3 give the group 3..4 for index 4 and
    // the group 2..2 for index 2.
    first = last = index;
    while (first > 0 && m_controls[first - 1].kind == DialogControl::Kind::RadioButton &&
           !(m_controls[first].item.style & WS_GROUP)) {
        --first;
    }
    while (last + 1 < m_controls.size() &&
           m_controls[last + 1].kind == DialogControl::Kind::RadioButton &&
           !(m_controls[last + 1].item.style & WS_GROUP)) {
        ++last;
    }
}

void DialogSession::CheckRadio(DialogControl& control) {
    // The index comes from the address, so control must be an element of this session's vector.
    const auto index = static_cast<std::size_t>(&control - m_controls.data());
    std::size_t first = 0, last = 0;
    RadioGroup(index, first, last);
    // Checks only the given button and clears the rest of its group, sending no message.
    for (std::size_t i = first; i <= last; ++i) m_controls[i].checked = i == index;
}

// The focus moves before the state changes and before BN_CLICKED, so the procedure sees the
// clicked control focused. A radio button takes the focus even without WS_TABSTOP. A box that is
// not automatic is left for the procedure to change.
void DialogSession::Click(int id) {
    DialogControl* control = Find(id);
    if (!control || m_ended) return;
    if (control->item.style & WS_TABSTOP || control->kind == DialogControl::Kind::RadioButton)
        SetFocus(id);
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
    // With a selection of -1, CB_GETCURSEL reports none, and the next arrow key starts from the
    // first entry.
    control->selection = -1;
    Command(id, CBN_EDITCHANGE);
}

void DialogSession::Choose(int id, int index) {
    DialogControl* control = Find(id);
    if (!control || m_ended || index < 0 ||
        static_cast<std::size_t>(index) >= control->entries.size())
        return;
    // Closes the list only when it is this control's list; SetFocus below closes another control's
    // list as the focus moves.
    if (OpenList() == control) m_openList = -1;
    SetFocus(id);
    Select(*control, index);
}

// A list entry taken by the dialog: the box shows it and the procedure hears of it.
void DialogSession::Select(DialogControl& control, int index) {
    // Choose sends CBN_SELCHANGE even for the entry already selected, while PressArrow and
    // PressEscape call this only for a different one.
    control.selection = index;
    control.editText = control.entries[static_cast<std::size_t>(index)];
    ++control.textVersion;
    Command(control.item.id, CBN_SELCHANGE);
}

// Returns IDOK when the template has no default button, whether or not a control with that id
// exists.
int DialogSession::DefaultButtonId() const {
    for (const DialogControl& control : m_controls) {
        if (control.kind == DialogControl::Kind::DefaultButton) return control.item.id;
    }
    return IDOK;
}

// A focused check box, radio button or combo passes Enter to the template's default button.
int DialogSession::ActiveDefaultId() const {
    if (m_focus >= 0) {
        const DialogControl& focused = m_controls[static_cast<std::size_t>(m_focus)];
        if (focused.kind == DialogControl::Kind::PushButton ||
            focused.kind == DialogControl::Kind::DefaultButton)
            return focused.item.id;
    }
    return DefaultButtonId();
}

void DialogSession::PressEnter() {
    // An open list takes the Enter: it closes keeping its current choice, and no command is sent.
    if (OpenList()) {
        CloseList();
        return;
    }
    Command(ActiveDefaultId(), BN_CLICKED);
}

void DialogSession::PressEscape() {
    // Restores the selection that ToggleList saved, sending CBN_SELCHANGE. When nothing was
    // selected before, the selection is cleared with no message and the box keeps its text.
    if (DialogControl* list = OpenList()) {
        m_openList = -1;
        if (list->selection != m_selectionBeforeOpening) {
            if (m_selectionBeforeOpening >= 0) {
                Select(*list, m_selectionBeforeOpening);
            } else {
                list->selection = -1;
            }
        }
        return;
    }
    // IDCANCEL is sent whether or not the template has a control with that id.
    Command(IDCANCEL, BN_CLICKED);
}

// --- Focus and the keyboard -------------------------------------------------------------

int DialogSession::FocusId() const {
    return m_focus >= 0 ? m_controls[static_cast<std::size_t>(m_focus)].item.id : 0;
}

DialogControl* DialogSession::Focused() {
    return m_focus >= 0 ? &m_controls[static_cast<std::size_t>(m_focus)] : nullptr;
}

// An unknown id leaves the focus as it is, and a tab stop is not required. Moving the focus to
// another control closes any open list, while refocusing the same control keeps it.
void DialogSession::SetFocus(int id) {
    DialogControl* control = Find(id);
    if (!control) return;
    const int index = static_cast<int>(control - m_controls.data());
    if (index != m_focus && m_openList >= 0) m_openList = -1;
    m_focus = index;
}

DialogControl* DialogSession::OpenList() {
    return m_openList >= 0 ? &m_controls[static_cast<std::size_t>(m_openList)] : nullptr;
}

void DialogSession::CloseList() { m_openList = -1; }

// A radio button that is not checked while another of its group is: Tab enters the group at
// the checked one instead.
bool DialogSession::IsUncheckedInCheckedGroup(std::size_t index) const {
    const DialogControl& control = m_controls[index];
    if (control.kind != DialogControl::Kind::RadioButton || control.checked) return false;
    std::size_t first = 0, last = 0;
    RadioGroup(index, first, last);
    for (std::size_t i = first; i <= last; ++i) {
        if (m_controls[i].checked) return true;
    }
    return false;
}

// Example: three grouped radios, WS_TABSTOP on the first only, the second checked. The first and
// third return false as unchecked in a checked group, and the second returns true.
bool DialogSession::TakesTabStop(std::size_t index) const {
    const DialogControl& control = m_controls[index];
    if (control.kind == DialogControl::Kind::RadioButton) {
        // A group of radio buttons is one stop, whichever of its buttons carries the style.
        std::size_t first = 0, last = 0;
        RadioGroup(index, first, last);
        bool groupStops = false;
        for (std::size_t i = first; i <= last; ++i)
            groupStops = groupStops || (m_controls[i].item.style & WS_TABSTOP);
        if (!groupStops || IsUncheckedInCheckedGroup(index)) return false;
        // With nothing checked the group is entered at its first button.
        return control.checked || index == first;
    }
    return (control.item.style & WS_TABSTOP) != 0;
}

// Walks at most count steps from the focus, wrapping round; adding count-1 modulo count is one
// step back. Example with five controls and focus 2: forward tries 3, 4, 0, 1 and then 2, so a
// sole stop is found again. When no control takes a stop, the focus is unchanged.
void DialogSession::PressTab(bool backwards) {
    if (m_ended || m_controls.empty()) return;
    m_openList = -1;  // Tab closes a dropped-down list, keeping its choice
    const int count = static_cast<int>(m_controls.size());
    int index = m_focus;
    for (int step = 0; step < count; ++step) {
        if (index < 0) {
            index = backwards ? count - 1 : 0;
        } else {
            index = (index + (backwards ? count - 1 : 1)) % count;
        }
        if (TakesTabStop(static_cast<std::size_t>(index))) {
            m_focus = index;
            return;
        }
    }
}

void DialogSession::PressSpace() {
    DialogControl* control = Focused();
    if (!control || m_ended) return;
    switch (control->kind) {
        case DialogControl::Kind::PushButton:
        case DialogControl::Kind::DefaultButton:
        case DialogControl::Kind::CheckBox:
        case DialogControl::Kind::RadioButton:
            Click(control->item.id);
            break;
        default:
            break;  // a space typed into a list's box is text
    }
}

// For a combo only the sign of step counts. Example: with three entries and selection 2, Down
// gives 3, which is clamped to 2, so nothing is sent. Other kinds ignore arrows.
void DialogSession::PressArrow(int step) {
    DialogControl* control = Focused();
    if (!control || m_ended || step == 0) return;
    const bool combo = control->kind == DialogControl::Kind::EditableCombo ||
                       control->kind == DialogControl::Kind::ListCombo;
    if (combo) {
        const int count = static_cast<int>(control->entries.size());
        if (count == 0) return;
        // Typed text selects nothing; the first arrow then takes the first entry.
        int next = control->selection < 0 ? 0 : control->selection + (step > 0 ? 1 : -1);
        next = std::clamp(next, 0, count - 1);
        if (next != control->selection) Select(*control, next);
        return;
    }
    if (control->kind == DialogControl::Kind::RadioButton) {
        // The arrows move round the group, checking the button they reach.
        const auto index = static_cast<std::size_t>(m_focus);
        std::size_t first = 0, last = 0;
        RadioGroup(index, first, last);
        const std::size_t size = last - first + 1;
        // Example: in a group of three at the first button, Up gives (0 + 2) % 3 = 2, the last
        // button. Click then focuses it, checks it if automatic and sends BN_CLICKED.
        const std::size_t offset = (index - first + (step > 0 ? 1 : size - 1)) % size;
        Click(m_controls[first + offset].item.id);
    }
}

// Only a focused combo opens; its current selection is kept for PressEscape to restore.
void DialogSession::ToggleList() {
    DialogControl* control = Focused();
    if (!control || m_ended) return;
    if (control->kind != DialogControl::Kind::EditableCombo &&
        control->kind != DialogControl::Kind::ListCombo)
        return;
    if (OpenList() == control) {
        m_openList = -1;
        return;
    }
    m_openList = m_focus;
    m_selectionBeforeOpening = control->selection;
}

void DialogSession::Close() {
    // Closing only asks: the session ends only when the procedure calls EndDialog.
    if (!m_ended && m_proc) m_proc(Handle(), WM_CLOSE, 0, 0);
}

void DialogSession::Paint() {
    if (!m_ended && m_proc) m_proc(Handle(), WM_PAINT, 0, 0);
}

// Only marks the session: the window loop or the test viewer sees Ended() and stops. A second call
// replaces the result.
void DialogSession::End(INT_PTR result) {
    m_ended = true;
    m_result = result;
}

// Check messages work on every kind. Combo messages return CB_ERR for other kinds, except
// CB_RESETCONTENT, which clears any control. Unknown messages return 0. BM_SETCHECK unchecks for
// any value but BST_CHECKED, and CB_ADDSTRING appends without sorting.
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
            ++control.textVersion;
            return 0;
        case CB_SETCURSEL: {
            // Read as signed, so a wParam of -1 becomes a negative index that clears the
            // selection, leaving editText unchanged.
            const auto index = static_cast<INT_PTR>(static_cast<std::intptr_t>(wParam));
            if (!combo || index < 0 || static_cast<std::size_t>(index) >= control.entries.size()) {
                if (combo) control.selection = -1;
                return CB_ERR;
            }
            control.selection = static_cast<int>(index);
            control.editText = control.entries[static_cast<std::size_t>(index)];
            ++control.textVersion;
            return index;
        }
        default:
            return 0;
    }
}

// --- The dialog functions ---------------------------------------------------------------

namespace {

// Takes only a dialog handle; a control handle finds its session but yields null here.
DialogControl* ControlOf(HWND dialog, int id) {
    DialogSession* session = DialogSession::FromHandle(dialog);
    return session && session->Handle() == dialog ? session->Find(id) : nullptr;
}

}  // namespace

// A control handle or an unknown handle gives FALSE and ends nothing.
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
    // FromHandle cannot be null here, since ControlOf has just found the control through it.
    return DialogSession::FromHandle(dialog)->ControlMessage(*control, message, wParam, lParam);
}

// Sets the state directly, without any message to the procedure, on any kind of control.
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

// Every id from first to last inclusive is visited, and missing ids are skipped; TRUE is returned
// even when none exists.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!DialogSession::FromHandle(dialog)) return FALSE;
    for (int id = first; id <= last; ++id) {
        if (DialogControl* control = ControlOf(dialog, id)) control->checked = id == check;
    }
    return TRUE;
}

// Only a control handle works; the rectangle and erase flag are ignored, and the control's
// pictures are dropped so the procedure can render new ones.
BOOL InvalidateRect(HWND control, const RECT*, BOOL) {
    DialogSession* session = DialogSession::FromHandle(control);
    DialogControl* item = session ? session->ControlFromHandle(control) : nullptr;
    if (!item) return FALSE;
    item->pictures.clear();
    return TRUE;
}

// Draws nothing; it only reports whether the handle belongs to a live session.
BOOL UpdateWindow(HWND control) { return DialogSession::FromHandle(control) ? TRUE : FALSE; }
