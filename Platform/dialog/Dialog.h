#pragma once
// Modal dialogs built from a dialog template of the store (kind 5): the subset of the
// Win32 dialog manager the settings dialog uses, a piece of the stand-in windows.h. The dialog procedure receives
// WM_INITDIALOG, WM_COMMAND (control id in the low word, notification in the high word),
// WM_PAINT and WM_CLOSE, and works on its controls through the functions below. The
// window is drawn with SDL2 and Dear ImGui.

#include <cstdint>

#include "Platform/system/MessageBox.h"
#include "Platform/system/Resources.h"
#include "Platform/system/Win32Types.h"
#include "Platform/system/Window.h"

using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;

// IDOK comes with the message boxes.
constexpr int IDCANCEL = 2;

// Button notifications, check states and messages.
constexpr WORD BN_CLICKED = 0;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;

// Combo box messages and notifications.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr LRESULT CB_ERR = -1;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_EDITCHANGE = 5;

// Window, dialog and control styles a template may carry.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD CBS_DROPDOWN = 0x2;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD SS_OWNERDRAW = 0xD;
constexpr DWORD SS_SUNKEN = 0x1000;

constexpr WORD LOWORD(WPARAM value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(WPARAM value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return WPARAM{low} | (WPARAM{high} << 16); }

// Runs the dialog until the procedure calls EndDialog; returns EndDialog's result, or -1
// when the template is missing or damaged or no window can be opened.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);

HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears the other buttons of first..last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// Marks a control for repainting; UpdateWindow then repaints it at once.
BOOL InvalidateRect(HWND control, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND control);

// Drawing contexts of dialog controls: a picture rendered into one is shown stretched as
// Render was told, over the control.
struct HDC__;
using HDC = HDC__*;
HDC GetDC(HWND control);
int ReleaseDC(HWND control, HDC dc);
// The context's drawing area: the control's client rectangle, in pixels.
int GetClipBox(HDC dc, RECT* rect);
