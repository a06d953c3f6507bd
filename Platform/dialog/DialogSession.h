#pragma once
// One running dialog: its controls and their state, the dialog procedure, and what the
// viewer does to it (clicks, typing, choosing, Enter, Escape, closing), turned into the
// messages the procedure receives. The window only draws a session and forwards the
// viewer's input to it, so the whole behaviour can be driven without a window.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/dialog/Dialog.h"
#include "Platform/dialog/DialogTemplate.h"

// What a picture rendered into a control shows: the texels (0xAARRGGBB, rows top-down),
// the part of them in texture coordinates, and where in the control, in pixels.
struct ControlPicture {
    std::shared_ptr<const std::vector<std::uint32_t>> texels;
    UINT width = 0;
    UINT height = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    RECT destination{};
};

struct DialogControl {
    enum class Kind {
        PushButton,
        DefaultButton,
        CheckBox,
        RadioButton,
        EditableCombo,
        ListCombo,
        Picture,
        Label
    };

    DialogItemTemplate item;
    Kind kind = Kind::Label;
    bool automatic = false;  // an automatic check box or radio button changes its own state
    bool checked = false;
    std::vector<std::string> entries;
    int selection = -1;
    std::string editText;
    std::vector<ControlPicture> pictures;
    // Counts the changes of editText made by the dialog (a choice, a selection message), not
    // by typing, so that an edit field being typed in can take them over.
    unsigned textVersion = 0;
};

class DialogSession {
public:
    // Pixels per dialog unit across and down (the template's 8-point font).
    static constexpr float kUnitX = 1.5f;
    static constexpr float kUnitY = 1.625f;

    DialogSession(DialogTemplate dialogTemplate, DLGPROC proc, LPARAM param);
    ~DialogSession();
    DialogSession(const DialogSession&) = delete;
    DialogSession& operator=(const DialogSession&) = delete;

    HWND Handle();
    const DialogTemplate& Template() const { return m_template; }
    std::vector<DialogControl>& Controls() { return m_controls; }
    DialogControl* Find(int id);
    // A control's rectangle in the dialog's client area, in pixels.
    RECT PixelRect(const DialogControl& control) const;

    // Sends WM_INITDIALOG, then gives the focus to the first control with a tab stop.
    void Start();
    // The viewer's actions. A click also gives its control the focus; choosing an entry of a
    // list closes the list.
    void Click(int id);
    void TypeText(int id, const std::string& text);
    void Choose(int id, int index);
    // Enter closes an open list, else presses the focused push button, else the default one.
    void PressEnter();
    // Escape closes an open list as it was before it opened, else sends IDCANCEL.
    void PressEscape();
    void Close();

    // The keyboard, as the platform's dialogs take it. Tab and Shift+Tab move the focus through
    // the controls with a tab stop in template order (a group of radio buttons is entered at its
    // checked one); Space presses the focused button or toggles the focused box; Up and Down
    // change a focused list's choice or move among a group's radio buttons; Alt+Down (or F4)
    // opens and closes a focused list.
    void PressTab(bool backwards);
    void PressSpace();
    void PressArrow(int step);
    void ToggleList();
    // The control with the focus (0 for none), and its kind.
    int FocusId() const;
    DialogControl* Focused();
    void SetFocus(int id);
    // The push button Enter presses now: the focused one, else the template's default button.
    int ActiveDefaultId() const;
    // The combo box whose list is dropped down, or null.
    DialogControl* OpenList();
    void CloseList();
    // Sends WM_PAINT (the window does when it was exposed).
    void Paint();

    bool Ended() const { return m_ended; }
    INT_PTR Result() const { return m_result; }
    void End(INT_PTR result);

    // The messages controls understand (check boxes, radio buttons, combo boxes).
    LRESULT ControlMessage(DialogControl& control, UINT message, WPARAM wParam, LPARAM lParam);
    void CheckRadio(DialogControl& control);

    // The session a dialog or control handle belongs to, or null for any other handle.
    static DialogSession* FromHandle(HWND handle);
    DialogControl* ControlFromHandle(HWND handle);
    static HWND HandleOf(DialogControl& control) { return reinterpret_cast<HWND>(&control); }

private:
    void Command(int id, WORD notification);
    int DefaultButtonId() const;
    bool TakesTabStop(std::size_t index) const;
    bool IsUncheckedInCheckedGroup(std::size_t index) const;
    void RadioGroup(std::size_t index, std::size_t& first, std::size_t& last) const;
    void Select(DialogControl& control, int index);

    int m_focus = -1;     // index of the focused control
    int m_openList = -1;  // index of the combo box whose list is dropped down
    int m_selectionBeforeOpening = -1;

    DialogTemplate m_template;
    DLGPROC m_proc;
    LPARAM m_param;
    std::vector<DialogControl> m_controls;
    bool m_ended = false;
    INT_PTR m_result = 0;
};

// Tests: when set, DialogBoxParamA hands the session to this function instead of opening a
// window (the function plays the viewer); the session's result is returned as usual.
void SetDialogViewerForTesting(std::function<void(DialogSession&)> viewer);

// Opens the window for a started session and runs it until the session ends; false when no
// window could be opened.
bool RunDialogWindow(DialogSession& session);
