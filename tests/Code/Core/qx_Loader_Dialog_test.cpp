/*
 * Drives qxLoaderDialog with a scripted viewer instead of a user. SetUp registers a sound dialog
 * template and a JPEG picture in the store and turns on debug logging. Each test installs a viewer
 * callback that clicks, chooses, types or presses keys in a DialogSession, then calls ShowDialog.
 * Afterwards it checks the dialog's public fields, the qx_log.txt file or the painted picture.
 * Cancelling ends the process, so those paths run inside death tests.
 */
#include "Code/Core/qx_Loader_Dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Code/Core/kvUtility.h"
#include "Content/Art/Draw.h"
#include "Content/Art/Encode.h"
#include "Content/Dialog/DialogTemplateWriter.h"
#include "Content/Dialog/LoaderDialog.h"
#include "Platform/dialog/DialogSession.h"
#include "Platform/dialog/PictureBackEnd.h"
#include "Platform/system/Store.h"
#include "tests/support/TempDir.h"

namespace {

using Viewer = std::function<void(DialogSession&)>;

// A picture of its own size (not the frame's): left half orange, right half teal.
art::Bytes SmallPicture() {
    // At 64x40 the picture differs from its frame, so stretching shows in the destination
    // rectangle. The colour split at x = 32 lets a test tell left from right.
    art::Image image(64, 40, art::Hex(0xF07830));
    art::FillRect(image, 32, 0, 32, 40, art::Hex(0x1FB5A8));
    return art::EncodeJpeg(image, 95);
}

// MAKEINTRESOURCEA turns the integer id into the name form the store takes, and the byte count is
// narrowed to DWORD.
void Register(LPCSTR kind, WORD name, const std::vector<std::uint8_t>& bytes) {
    RegisterStoreItem(kind, MAKEINTRESOURCEA(name), bytes.data(), DWORD(bytes.size()));
}

class LoaderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With g_debug_mode at 1 the dialog writes qx_log.txt, which Log() reads back; TearDown
        // sets it to 0 again.
        g_debug_mode = 1;
        // Later registrations win, so every test starts from a sound template and picture.
        Register(RT_DIALOG, IDD_LOADER_DIALOG, WriteDialogTemplate(LoaderDialogTemplate()));
        Register("BINARY", IDR_DIALOG_PICTURE, SmallPicture());
    }
    void TearDown() override {
        // Clearing the viewer keeps a callback that captured a finished test's locals by reference
        // from being called again.
        SetDialogViewerForTesting(nullptr);
        g_debug_mode = 0;
    }

    // Shows the dialog with `viewer` playing the viewer's part.
    bool Show(qxLoaderDialog& dialog, Viewer viewer) {
        // ShowDialog hands the session to this viewer. Its result is true when the demo starts and
        // false when the template or picture fails to load.
        SetDialogViewerForTesting(std::move(viewer));
        return dialog.ShowDialog();
    }

    // The file is read afresh on each call, so the result reflects the log at that moment.
    std::string Log() const { return ReadFileText(m_dir.path() / "qx_log.txt"); }
    bool LogExists() const { return std::filesystem::exists(m_dir.path() / "qx_log.txt"); }

    TempDir m_dir{true};
};

// Gathers the dialog's nine outputs into one value so that a failed EXPECT_EQ prints every field
// through operator<< below.
struct Record {
    int fullscreen, width, height, depth, retrace, multisample, mipmapping, gamma, resolution;
    bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << "full " << r.fullscreen << ", " << r.width << "x" << r.height << ", depth "
               << r.depth << ", retrace " << r.retrace << ", multisample " << r.multisample
               << ", mip " << r.mipmapping << ", gamma " << r.gamma << ", resolution "
               << r.resolution;
}

// Braced initialisation follows Record's field order, which is why wait_for_retrace lands in
// retrace and gamma_level in gamma.
Record RecordOf(const qxLoaderDialog& d) {
    return {d.fullscreen,  d.width,      d.height,      d.depth,           d.wait_for_retrace,
            d.multisample, d.mipmapping, d.gamma_level, d.resolution_index};
}

}  // namespace

TEST_F(LoaderDialogTest, EachChoiceReachesTheRecord) {
    // Fullscreen, 640x480 at 16 bit, waiting for retrace, no multisampling, mipmapping on, gamma
    // 1, resolution index 2.
    const Record defaults{1, 640, 480, 16, 1, 0, 1, 1, 2};
    const struct {
        const char* what;
        Viewer actions;
        Record expected;
    } cases[] = {
        {"start at once", [](DialogSession&) {}, defaults},
        {"windowed",
         [](DialogSession& s) { s.Click(IDC_WINDOWED); },
         {0, 640, 480, 16, 1, 0, 1, 1, 2}},
        {"windowed twice",
         [](DialogSession& s) {
             // Two clicks restore the default, so a click toggles the check box instead of setting
             // it.
             s.Click(IDC_WINDOWED);
             s.Click(IDC_WINDOWED);
         },
         defaults},
        {"32 bit", [](DialogSession& s) { s.Click(IDC_32BIT); }, {1, 640, 480, 32, 1, 0, 1, 1, 2}},
        {"32 then 16 bit",
         [](DialogSession& s) {
             // In a radio group the later click wins, and 16 bit is already the default.
             s.Click(IDC_32BIT);
             s.Click(IDC_16BIT);
         },
         defaults},
        {"no retrace",
         [](DialogSession& s) { s.Click(IDC_WAIT_FOR_RETRACE); },
         {1, 640, 480, 16, 0, 0, 1, 1, 2}},
        {"multisampling",
         [](DialogSession& s) { s.Click(IDC_MULTISAMPLE); },
         {1, 640, 480, 16, 1, 1, 1, 1, 2}},
        {"no trilinear",
         [](DialogSession& s) { s.Click(IDC_TRILINEAR); },
         {1, 640, 480, 16, 1, 0, 0, 1, 2}},
        {"smallest mode",
         [](DialogSession& s) { s.Choose(IDC_RESOLUTION, 0); },
         {1, 320, 200, 16, 1, 0, 1, 1, 0}},
        {"largest mode",
         [](DialogSession& s) { s.Choose(IDC_RESOLUTION, 7); },
         {1, 1600, 1200, 16, 1, 0, 1, 1, 7}},
        {"brightest gamma",
         [](DialogSession& s) { s.Choose(IDC_GAMMA, 10); },
         {1, 640, 480, 16, 1, 0, 1, 10, 2}},
        {"typed mode",
         [](DialogSession& s) { s.TypeText(IDC_RESOLUTION, "1920x1080"); },
         {1, 640, 480, 16, 1, 0, 1, 1, -1}},
        {"typed gamma",
         [](DialogSession& s) { s.TypeText(IDC_GAMMA, "3"); },
         {1, 640, 480, 16, 1, 0, 1, -1, 2}},
        {"escape does nothing", [](DialogSession& s) { s.PressEscape(); }, defaults},
        // The keyboard alone: the focus starts on "Start Demo" and Tab goes through the
        // controls in template order, entering the radio buttons at the checked one.
        {"keys: windowed, then two modes down",
         [](DialogSession& s) {
             // Two Tabs from Start Demo reach the windowed check box, and Space clears it. The
             // next Tab enters the resolution list, where two Downs move from index 2 to 4,
             // 1024x768.
             s.PressTab(false);
             s.PressTab(false);
             s.PressSpace();
             s.PressTab(false);
             s.PressArrow(1);
             s.PressArrow(1);
         },
         {0, 1024, 768, 16, 1, 0, 1, 1, 4}},
        {"keys: 32 bit by arrow",
         [](DialogSession& s) {
             // Four Tabs enter the depth group at the checked 16 bit button; Down moves the check
             // to 32 bit.
             for (int i = 0; i < 4; ++i) s.PressTab(false);
             s.PressArrow(1);
         },
         {1, 640, 480, 32, 1, 0, 1, 1, 2}},
        {"keys: back to trilinear filtering",
         [](DialogSession& s) {
             // Shift+Tab from Start Demo wraps round to the trilinear check box, and Space clears
             // mipmapping.
             s.PressTab(true);
             s.PressSpace();
         },
         {1, 640, 480, 16, 1, 0, 0, 1, 2}},
        {"keys: brightest gamma from the open list",
         [](DialogSession& s) {
             // Two Shift+Tabs reach the gamma list. Twelve Downs from entry 1 would pass entry 10,
             // so the result relies on the list clamping.
             s.PressTab(true);
             s.PressTab(true);
             s.ToggleList();
             for (int i = 0; i < 12; ++i) s.PressArrow(1);  // stops at the last entry
             s.PressEnter();                                // closes the list only
         },
         {1, 640, 480, 16, 1, 0, 1, 10, 2}},
        {"keys: escape closes the list as it was",
         [](DialogSession& s) {
             // Escape while the list is open drops the arrow's move without cancelling the dialog,
             // so the Enter added below starts with the defaults.
             s.PressTab(true);
             s.PressTab(true);
             s.ToggleList();
             s.PressArrow(1);
             s.PressEscape();
         },
         defaults},
    };
    // Each case gets a fresh dialog. Its viewer plays the case's actions and then presses Enter,
    // which must start the demo.
    for (const auto& c : cases) {
        qxLoaderDialog dialog;
        const bool shown = Show(dialog, [&](DialogSession& s) {
            c.actions(s);
            s.PressEnter();
        });
        EXPECT_TRUE(shown) << c.what;
        EXPECT_EQ(RecordOf(dialog), c.expected) << c.what;
    }
    // The start button itself does what Enter does.
    qxLoaderDialog dialog;
    // With no other action, clicking Start Demo must give the same defaults as pressing Enter.
    EXPECT_TRUE(Show(dialog, [](DialogSession& s) { s.Click(IDC_START_DEMO); }));
    EXPECT_EQ(RecordOf(dialog), defaults);
}

TEST_F(LoaderDialogTest, LogsTheChosenSettings) {
    qxLoaderDialog dialog;
    ASSERT_TRUE(Show(dialog, [](DialogSession& s) {
        s.Click(IDC_WINDOWED);
        s.Click(IDC_32BIT);
        s.Click(IDC_MULTISAMPLE);
        s.Choose(IDC_RESOLUTION, 4);
        s.PressEnter();
    }));
    // One line per setting in this order. Retrace and mipmapping appear because they are on by
    // default, and the gamma line carries the list's label.
    const std::string expected =
        "User has selected to run demo with the following settings:\n"
        "Video Mode:1024x768\n"
        "Video Depth: 32 Bit\n"
        "Windowed mode selected\n"
        "Wait for retrace selected\n"
        "Multi-sample selected\n"
        "Mipmapping selected\n"
        "GammaLevel:1 - Normal Gamma\n";
    EXPECT_NE(Log().find(expected), std::string::npos) << Log();
    // The fallback line belongs to typed text, so a resolution chosen from the list must not
    // produce it.
    EXPECT_EQ(Log().find("Odd behavoir"), std::string::npos);
}

// Text that matches no entry leaves each index outside its list. The dialog then falls back to
// 640x480 for the mode, and gamma is left at -1.
TEST_F(LoaderDialogTest, TypedTextFallsBackWithoutReadingOutsideTheLists) {
    qxLoaderDialog dialog;
    ASSERT_TRUE(Show(dialog, [](DialogSession& s) {
        s.TypeText(IDC_RESOLUTION, "huge");
        s.TypeText(IDC_GAMMA, "bright");
        s.PressEnter();
    }));
    const std::string log = Log();
    EXPECT_NE(
        log.find("Odd behavoir in update screen details! base on enum! Defaulting to 640x480.\n"),
        std::string::npos);
    EXPECT_NE(log.find("Video Mode:640x480\n"), std::string::npos);
    // Gamma -1 is logged as the bare number, not as a label looked up from the list.
    EXPECT_NE(log.find("GammaLevel:-1\n"), std::string::npos);
    EXPECT_EQ(dialog.gamma_level, -1);
}

TEST_F(LoaderDialogTest, PictureIsStretchedOverItsFrame) {
    qxLoaderDialog dialog;
    std::vector<ControlPicture> drawn;
    RECT frame{};
    ASSERT_TRUE(Show(dialog, [&](DialogSession& s) {
        s.Paint();
        s.Paint();  // painting again replaces the picture rather than stacking it
        drawn = s.Find(IDC_PICTURE)->pictures;
        frame = s.PixelRect(*s.Find(IDC_PICTURE));
        s.PressEnter();
    }));
    // g_loader_dialog still points at the shown dialog after ShowDialog returns.
    EXPECT_EQ(g_loader_dialog, &dialog);
    // The picture's 64x40 pixel size is kept in HIMETRIC units.
    EXPECT_EQ(dialog.picture_width, PixelsToHimetric(64));
    EXPECT_EQ(dialog.picture_height, PixelsToHimetric(40));
    // Two paints must leave exactly one picture on the control.
    ASSERT_EQ(drawn.size(), 1u);
    const ControlPicture& p = drawn[0];
    EXPECT_EQ(p.width, 64u);
    EXPECT_EQ(p.height, 40u);
    // The whole picture, with u and v running from 0 to 1, is drawn over the frame's full extent
    // from its origin.
    EXPECT_EQ((std::vector<LONG>{p.destination.left, p.destination.top, p.destination.right,
                                 p.destination.bottom}),
              (std::vector<LONG>{0, 0, frame.right - frame.left, frame.bottom - frame.top}));
    EXPECT_FLOAT_EQ(p.u0, 0.0f);
    EXPECT_FLOAT_EQ(p.v0, 0.0f);
    EXPECT_FLOAT_EQ(p.u1, 1.0f);
    EXPECT_FLOAT_EQ(p.v1, 1.0f);
    // Left is orange, right teal: the picture is not mirrored.
    const std::uint32_t left = (*p.texels)[20 * 64 + 4], right = (*p.texels)[20 * 64 + 60];
    EXPECT_GT((left >> 16) & 0xFF, 0xC0u);
    EXPECT_LT((right >> 16) & 0xFF, 0x60u);
}

TEST_F(LoaderDialogTest, MissingPictureOrTemplateMeansNoDialog) {
    const struct {
        const char* what;
        LPCSTR kind;
        WORD name;
        std::vector<std::uint8_t> bytes;
        const char* logLine;
    } cases[] = {
        {"damaged picture",
         "BINARY",
         IDR_DIALOG_PICTURE,
         {0xFF, 0xD8, 0xFF, 0xE0, 1, 2},
         "Failure to load jpg loader dialog image\n"},
        {"empty picture",
         "BINARY",
         IDR_DIALOG_PICTURE,
         {},
         "Failure to load jpg loader dialog image\n"},
        {"damaged template",
         RT_DIALOG,
         IDD_LOADER_DIALOG,
         {1, 2, 3},
         "Failure to run the loader dialog\n"},
    };
    // Calling SetUp again restores the sound template and picture, so each case breaks only the
    // one item it registers afterwards.
    for (const auto& c : cases) {
        SetUp();
        Register(c.kind, c.name, c.bytes);
        bool viewerCalled = false;
        qxLoaderDialog dialog;
        // A failed load must make ShowDialog return false before any viewer runs.
        EXPECT_FALSE(Show(dialog, [&](DialogSession& s) {
            viewerCalled = true;
            s.PressEnter();
        })) << c.what;
        EXPECT_FALSE(viewerCalled) << c.what;
        EXPECT_NE(Log().find(c.logLine), std::string::npos) << c.what;
    }
}

TEST_F(LoaderDialogTest, CancellingEndsTheProgramWithStatusZero) {
    const struct {
        const char* what;
        Viewer cancel;
    } ways[] = {
        {"Exit", [](DialogSession& s) { s.Click(IDC_EXIT); }},
        {"close box or Alt+F4", [](DialogSession& s) { s.Close(); }},
    };
    // Both ways of cancelling are checked with logging on and off.
    for (const auto& way : ways) {
        for (int debug : {1, 0}) {
            // The log is removed first, so LogExists reflects only this run.
            std::filesystem::remove(m_dir.path() / "qx_log.txt");
            g_debug_mode = debug;
            // EXPECT_EXIT runs the block in a child process. If Show returns instead of ending the
            // program, _Exit(3) fails the check for status zero.
            EXPECT_EXIT(
                {
                    qxLoaderDialog dialog;
                    Show(dialog, way.cancel);
                    std::_Exit(3);  // not reached when the dialog ends the program
                },
                ::testing::ExitedWithCode(0), "")
                << way.what;
            // With logging on, the cancel line must end the log; with logging off, no log file may
            // appear at all.
            if (debug) {
                const std::string log = Log();
                const std::string last = "User Cancelled Run.\n";
                EXPECT_TRUE(log.size() >= last.size() &&
                            log.compare(log.size() - last.size(), last.size(), last) == 0)
                    << way.what << ": " << log;
            } else
                EXPECT_FALSE(LogExists()) << way.what << ": nothing is written without -d";
        }
    }
}
