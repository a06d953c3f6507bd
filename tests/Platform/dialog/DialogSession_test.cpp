#include "Platform/dialog/DialogSession.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <olectl.h>

#include <cstring>

#include "Content/Dialog/DialogTemplateWriter.h"
#include "Content/Dialog/LoaderDialog.h"
#include "Platform/dialog/PictureBackEnd.h"
#include "Platform/system/Store.h"

namespace {

// Every message the procedure received, as (message, id, notification).
struct Received {
    UINT message;
    WORD id;
    WORD notification;
    bool operator==(const Received&) const = default;
};
std::vector<Received> g_received;

// Loads a picture from bytes the way a program does: a movable global block, a stream over it.
HRESULT LoadPictureFromBytes(const void* data, LONG size, IPicture** picture) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
    if (!block) return E_FAIL;
    if (size > 0) std::memcpy(GlobalLock(block), data, static_cast<std::size_t>(size));
    GlobalUnlock(block);
    IStream* stream = nullptr;
    HRESULT hr = CreateStreamOnHGlobal(block, TRUE, &stream);
    if (FAILED(hr)) return hr;
    hr = OleLoadPicture(stream, size, TRUE, IID_IPicture, reinterpret_cast<LPVOID*>(picture));
    stream->Release();
    return hr;
}

INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    g_received.push_back({message, LOWORD(wParam), HIWORD(wParam)});
    if (message == WM_INITDIALOG) {
        SendDlgItemMessageA(dialog, 1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
        SendDlgItemMessageA(dialog, 1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
        SendDlgItemMessageA(dialog, 1003, CB_SETCURSEL, 1, 0);
    }
    if (message == WM_COMMAND && LOWORD(wParam) == 1000) EndDialog(dialog, 7);
    return FALSE;
}

class DialogSessionTest : public ::testing::Test {
protected:
    void SetUp() override { g_received.clear(); }
    DialogSession session{LoaderDialogTemplate(), RecordingProc, 0};
};

}  // namespace

TEST_F(DialogSessionTest, ControlsTakeTheirKindsFromTheTemplate) {
    EXPECT_EQ(session.Find(1000)->kind, DialogControl::Kind::DefaultButton);
    EXPECT_EQ(session.Find(1001)->kind, DialogControl::Kind::PushButton);
    EXPECT_EQ(session.Find(1002)->kind, DialogControl::Kind::CheckBox);
    EXPECT_EQ(session.Find(1003)->kind, DialogControl::Kind::EditableCombo);
    EXPECT_EQ(session.Find(1004)->kind, DialogControl::Kind::RadioButton);
    EXPECT_EQ(session.Find(1006)->kind, DialogControl::Kind::Picture);
    EXPECT_EQ(session.Find(1010), nullptr);
    // Dialog units to pixels: x * 1.5, y * 1.625.
    const RECT start = session.PixelRect(*session.Find(1000));
    EXPECT_EQ((std::vector<LONG>{start.left, start.top, start.right, start.bottom}),
              (std::vector<LONG>{251, 176, 320, 198}));
}

TEST_F(DialogSessionTest, ViewerActionsBecomeMessages) {
    session.Start();
    HWND dialog = session.Handle();
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1003, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(session.Find(1003)->editText, "second");

    session.Click(1002);  // an automatic check box ticks itself
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1002), BST_CHECKED);
    session.Click(1002);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1002), BST_UNCHECKED);

    session.Click(1005);  // radio buttons of one group clear each other
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1005), BST_CHECKED);
    session.Click(1004);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1004), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1005), BST_UNCHECKED);

    session.Choose(1003, 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1003, CB_GETCURSEL, 0, 0), 0);
    session.TypeText(1003, "second");  // typed text selects nothing, even an entry's text
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1003, CB_GETCURSEL, 0, 0), CB_ERR);
    session.Choose(1003, 5);  // past the list: ignored
    session.PressEscape();
    EXPECT_FALSE(session.Ended());
    session.PressEnter();
    EXPECT_TRUE(session.Ended());
    EXPECT_EQ(session.Result(), 7);
    session.Click(1001);  // after the end nothing reaches the procedure

    const std::vector<Received> expected = {
        {WM_INITDIALOG, 0, 0},
        {WM_COMMAND, 1002, BN_CLICKED},
        {WM_COMMAND, 1002, BN_CLICKED},
        {WM_COMMAND, 1005, BN_CLICKED},
        {WM_COMMAND, 1004, BN_CLICKED},
        {WM_COMMAND, 1003, CBN_SELCHANGE},
        {WM_COMMAND, 1003, CBN_EDITCHANGE},
        {WM_COMMAND, IDCANCEL, BN_CLICKED},
        {WM_COMMAND, 1000, BN_CLICKED},
    };
    EXPECT_EQ(g_received, expected);
}

TEST_F(DialogSessionTest, KeyboardReachesEveryTabStopAndDrivesIt) {
    session.Start();
    HWND dialog = session.Handle();
    // Nothing checked yet: the radio group is entered at its first button.
    std::vector<int> order{session.FocusId()};
    for (int i = 0; i < 9; ++i) {
        session.PressTab(false);
        order.push_back(session.FocusId());
    }
    EXPECT_EQ(order,
              (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1007, 1008, 1009, 1011, 1000}));
    session.PressTab(true);
    EXPECT_EQ(session.FocusId(), 1011);

    // With "32 Bit" checked, Tab enters the group there; the arrows move round it.
    session.Click(1005);
    session.SetFocus(1003);
    session.PressTab(false);
    EXPECT_EQ(session.FocusId(), 1005);
    session.PressArrow(1);
    EXPECT_EQ(session.FocusId(), 1004);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1004), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1005), BST_UNCHECKED);

    // Space toggles a focused check box, and is ignored on a list (it is text there).
    session.SetFocus(1002);
    g_received.clear();
    session.PressSpace();
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1002), BST_CHECKED);
    session.SetFocus(1003);
    session.PressSpace();
    EXPECT_EQ(g_received, (std::vector<Received>{{WM_COMMAND, 1002, BN_CLICKED}}));

    // Arrows on a list choose within it and stop at its ends; typed text starts again at 0.
    g_received.clear();
    session.PressArrow(-1);
    session.PressArrow(-1);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1003, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(session.Find(1003)->editText, "first");
    EXPECT_EQ(g_received, (std::vector<Received>{{WM_COMMAND, 1003, CBN_SELCHANGE}}));
    session.TypeText(1003, "typed");
    session.PressArrow(1);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1003, CB_GETCURSEL, 0, 0), 0);

    // An open list takes Enter and Escape for itself; Tab closes it.
    session.ToggleList();
    ASSERT_EQ(session.OpenList(), session.Find(1003));
    session.PressArrow(1);
    session.PressEscape();
    EXPECT_EQ(session.OpenList(), nullptr);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1003, CB_GETCURSEL, 0, 0), 0);
    session.ToggleList();
    session.PressArrow(1);
    session.PressEnter();
    EXPECT_EQ(session.OpenList(), nullptr);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1003, CB_GETCURSEL, 0, 0), 1);
    session.ToggleList();
    session.PressTab(false);
    EXPECT_EQ(session.OpenList(), nullptr);
    EXPECT_FALSE(session.Ended());

    // Enter presses a focused push button, and the default button from anywhere else.
    session.SetFocus(1001);
    EXPECT_EQ(session.ActiveDefaultId(), 1001);
    g_received.clear();
    session.PressEnter();
    EXPECT_EQ(g_received, (std::vector<Received>{{WM_COMMAND, 1001, BN_CLICKED}}));
    session.SetFocus(1008);
    EXPECT_EQ(session.ActiveDefaultId(), 1000);
    session.PressEnter();
    EXPECT_TRUE(session.Ended());
}

TEST_F(DialogSessionTest, ForeignHandlesAreRefused) {
    session.Start();
    int notADialog = 0;
    HWND stranger = reinterpret_cast<HWND>(&notADialog);
    EXPECT_EQ(GetDlgItem(stranger, 1000), nullptr);
    EXPECT_EQ(SendDlgItemMessageA(stranger, 1003, CB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(EndDialog(stranger, 1));
    EXPECT_EQ(GetDC(stranger), nullptr);
    EXPECT_EQ(GetDlgItem(session.Handle(), 4242), nullptr);
    // A control is not a dialog.
    EXPECT_FALSE(EndDialog(GetDlgItem(session.Handle(), 1000), 1));
    EXPECT_FALSE(session.Ended());
}

TEST(Picture, LoadsSizesAndRendersIntoAControl) {
    // A 4 x 2 bitmap: 4 px = 106 HIMETRIC, 2 px = 53 at 96 pixels per inch.
    std::vector<std::uint8_t> bmp = {'B', 'M'};
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp.push_back(std::uint8_t(v >> (8 * i)));
    };
    u32(14 + 40 + 32);
    u32(0);
    u32(54);
    u32(40);
    u32(4);
    u32(2);
    u32(0x00200001);  // 1 plane, 32 bits
    for (int i = 0; i < 6; ++i) u32(0);
    for (int i = 0; i < 8; ++i) u32(0xFF102030u + std::uint32_t(i));

    IPicture* picture = nullptr;
    ASSERT_EQ(LoadPictureFromBytes(bmp.data(), LONG(bmp.size()), &picture), S_OK);
    LONG width = 0, height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    EXPECT_EQ(width, 106);
    EXPECT_EQ(height, 53);

    DialogSession session(
        LoaderDialogTemplate(), [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    HWND frame = GetDlgItem(session.Handle(), 1006);
    HDC dc = GetDC(frame);
    RECT area{};
    ASSERT_NE(GetClipBox(dc, &area), 0);
    EXPECT_EQ((std::vector<LONG>{area.left, area.top, area.right, area.bottom}),
              (std::vector<LONG>{0, 0, 223, 185}));
    // The whole picture the right way up: source from the bottom edge with a negative height.
    ASSERT_EQ(picture->Render(dc, 0, 0, area.right, area.bottom, 0, height, width, -height, &area),
              S_OK);
    const std::vector<ControlPicture>& drawn = session.Find(1006)->pictures;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].u0, 0.0f);
    EXPECT_FLOAT_EQ(drawn[0].u1, 1.0f);
    EXPECT_FLOAT_EQ(drawn[0].v0, 0.0f);
    EXPECT_FLOAT_EQ(drawn[0].v1, 1.0f);
    EXPECT_EQ(drawn[0].destination.right, 223);
    EXPECT_EQ(drawn[0].destination.bottom, 185);
    EXPECT_EQ((*drawn[0].texels)[0], 0xFF102034u) << "first texel is the top row (stored last)";
    InvalidateRect(frame, nullptr, TRUE);
    EXPECT_TRUE(session.Find(1006)->pictures.empty());
    EXPECT_EQ(ReleaseDC(frame, dc), 1);
    picture->Release();

    const std::uint8_t junk[16] = {1, 2, 3};
    EXPECT_EQ(LoadPictureFromBytes(junk, sizeof junk, &picture), E_FAIL);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(LoadPictureFromBytes(nullptr, 0, &picture), E_INVALIDARG);
}

TEST(Picture, LoadsOnlyAsAPictureAndFromAWholeStream) {
    // The same 1 x 1 bitmap asked for as a picture, as IUnknown, as something else, and from a
    // stream that holds fewer bytes than the size given.
    std::vector<std::uint8_t> bmp = {'B', 'M'};
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp.push_back(std::uint8_t(v >> (8 * i)));
    };
    u32(14 + 40 + 4);
    u32(0);
    u32(54);
    u32(40);
    u32(1);
    u32(1);
    u32(0x00200001);  // 1 plane, 32 bits
    for (int i = 0; i < 6; ++i) u32(0);
    u32(0xFF00FF00u);
    const LONG size = LONG(bmp.size());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bmp.size());
    std::memcpy(GlobalLock(block), bmp.data(), bmp.size());
    EXPECT_FALSE(GlobalUnlock(block));
    const auto load = [&](LONG asked, REFIID riid, void** object) {
        IStream* stream = nullptr;
        EXPECT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
        const HRESULT hr = OleLoadPicture(stream, asked, TRUE, riid, object);
        stream->Release();
        return hr;
    };
    void* object = nullptr;
    ASSERT_EQ(load(size, IID_IUnknown, &object), S_OK);
    ASSERT_NE(object, nullptr);
    IUnknown* unknown = static_cast<IUnknown*>(object);
    void* again = nullptr;
    EXPECT_EQ(unknown->QueryInterface(IID_IUnknown, &again), S_OK);
    EXPECT_EQ(again, object);
    EXPECT_EQ(unknown->Release(), 1u);
    EXPECT_EQ(unknown->Release(), 0u);
    EXPECT_EQ(load(size, IID_IPicture, &object), S_OK);
    static_cast<IPicture*>(object)->Release();
    const IID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(load(size, other, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(load(size + 1, IID_IPicture, &object), E_FAIL) << "the stream ends early";
    EXPECT_EQ(OleLoadPicture(nullptr, size, TRUE, IID_IPicture, &object), E_POINTER);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

// The real window, under SDL's offscreen video driver: the session opens, draws, takes Escape
// (which closes nothing) and then Enter from the event queue, and closes its window again.
TEST(DialogWindow, EscapeDoesNothingAndEnterPressesTheDefaultButton) {
    g_received.clear();
    const std::vector<std::uint8_t> bytes = WriteDialogTemplate(LoaderDialogTemplate());
    RegisterStoreItem(RT_DIALOG, MAKEINTRESOURCEA(135), bytes.data(), DWORD(bytes.size()));
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_RETURN}) {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = key;
        press.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&press);
    }
    const INT_PTR result =
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(135), nullptr, RecordingProc, 0);
    if (result == -1) GTEST_SKIP() << "no OpenGL window under the offscreen driver here";
    EXPECT_EQ(result, 7);
    const std::vector<Received> expected = {
        {WM_INITDIALOG, 0, 0},
        {WM_COMMAND, IDCANCEL, BN_CLICKED},
        {WM_COMMAND, 1000, BN_CLICKED},
    };
    // Painting may come in between; the order of everything else is fixed.
    std::vector<Received> withoutPaint;
    for (const Received& r : g_received) {
        if (r.message != WM_PAINT) withoutPaint.push_back(r);
    }
    EXPECT_EQ(withoutPaint, expected);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
