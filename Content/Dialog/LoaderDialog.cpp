/*
 * Builds the settings dialog's in-memory template: a captioned, centred modal popup in 8-point MS
 * Sans Serif, 265 by 130 dialog units. It holds push buttons, check boxes, two radio buttons, two
 * drop-down combo boxes and an owner-drawn sunken static. Each control is placed in dialog units.
 * Both the binary and the resource-script writers take this one template.
 */
#include "Content/Dialog/LoaderDialog.h"

#include <windows.h>

#include "Platform/dialog/DialogTemplate.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPopup = 0x80000000;    // WS_POPUP
constexpr DWORD kCaption = 0x00C00000;  // WS_CAPTION
constexpr DWORD kSysMenu = 0x00080000;  // WS_SYSMENU

// Every control gets WS_CHILD | WS_VISIBLE here, so the styles passed in only add what is specific
// to that control.
DialogItemTemplate Item(WORD id, WORD classAtom, DWORD style, const char* text, short x, short y,
                        short cx, short cy, DWORD exStyle = 0) {
    DialogItemTemplate item;
    item.id = id;
    item.classAtom = classAtom;
    item.style = kChild | style;
    item.exStyle = exStyle;
    item.text = text;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

}  // namespace

DialogTemplate LoaderDialogTemplate() {
    DialogTemplate dialog;
    dialog.style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | kPopup | kCaption | kSysMenu;
    dialog.caption = "Havrenna Inivtation Demo";
    dialog.fontPoints = 8;
    dialog.fontName = "MS Sans Serif";
    dialog.x = 0;
    dialog.y = 0;
    dialog.cx = 265;
    dialog.cy = 130;
    // CBS_DROPDOWN gives an editable field. The heights given below (87 and 103) span the dropped
    // list, not the closed box.
    const DWORD comboStyle = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
    // WS_GROUP on radio button 1004 and on check box 1007 bounds one group around 1004 and 1005,
    // so the arrow keys move between just those two. SS_OWNERDRAW leaves painting the framed
    // static 1006 to its owner.
    dialog.items = {
        Item(1000, kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, "Start Demo", 167, 108, 46, 14),
        Item(1001, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "Exit", 217, 108, 33, 14),
        Item(1002, kButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, "Windowed", 167, 34, 50, 10),
        Item(1003, kComboBoxClass, comboStyle, "", 167, 5, 83, 87),
        // Automatic radio buttons carry a tab stop unless told otherwise; Tab enters the group
        // at its checked button.
        Item(1004, kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "16 Bit", 167, 21, 34,
             10),
        Item(1005, kButtonClass, BS_AUTORADIOBUTTON | WS_TABSTOP, "32 Bit", 208, 22, 34, 10),
        Item(1006, kStaticClass, SS_OWNERDRAW | SS_SUNKEN, "", 7, 6, 149, 114),
        Item(1007, kButtonClass, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, "Wait for Retrace", 167,
             50, 68, 10),
        Item(1008, kButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, "Use MultiSampling", 167, 66, 74,
             10),
        Item(1009, kComboBoxClass, comboStyle, "", 167, 93, 86, 103),
        Item(1011, kButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, "UseTrilinear Filtering", 167, 79,
             83, 10),
    };
    return dialog;
}
