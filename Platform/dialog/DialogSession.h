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

    // Sends WM_INITDIALOG.
    void Start();
    // The viewer's actions.
    void Click(int id);
    void TypeText(int id, const std::string& text);
    void Choose(int id, int index);
    void PressEnter();
    void PressEscape();
    void Close();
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
