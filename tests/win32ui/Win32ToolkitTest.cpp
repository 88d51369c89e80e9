// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <utility>
#include <vector>

#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/win32/DialogTemplateBuilder.h"
#include "ui/toolkit/win32/OwnerWindow.h"
#include "ui/toolkit/win32/Win32FileChooser.h"
#include "ui/toolkit/win32/Win32Prompt.h"

namespace quillon::ui {
namespace {

// One control of every kind the program's templates use.
const DialogTemplate& Sample() {
    using K = ControlKind;
    // clang-format off
    static const DialogTemplate t{
        .id = 900,
        .caption = "Sample \xC4",
        .cx = 200,
        .cy = 120,
        .controls = {
            {.id = 1001, .kind = K::Edit, .rect = {10, 10, 60, 12}, .style = style::Border},
            {.id = 1002, .kind = K::UpDown, .rect = {70, 10, 8, 12}, .style = style::ArrowKeys | style::AlignRight | style::SetBuddyInt},
            {.id = 1003, .kind = K::CheckBox, .text = "Check", .rect = {10, 30, 60, 10}},
            {.id = 1004, .kind = K::RadioButton, .text = "One", .rect = {10, 45, 40, 10}, .style = style::Group},
            {.id = 1005, .kind = K::RadioButton, .text = "Two", .rect = {60, 45, 40, 10}},
            {.id = 1006, .kind = K::DropDownList, .items = {"a", "b", "c"}, .rect = {10, 60, 60, 50}, .style = style::VScroll},
            {.id = 1007, .kind = K::ProgressBar, .rect = {10, 80, 100, 10}, .style = style::Smooth},
            {.id = 1008, .kind = K::Tree, .rect = {120, 10, 70, 60}, .style = style::Border | style::HasButtons},
            {.id = 1009, .kind = K::Label, .text = "Label", .rect = {120, 75, 60, 8}},
            {.id = 1010, .kind = K::Edit, .rect = {120, 85, 60, 12}, .disabled = true},
            {.kind = K::GroupBox, .text = "Frame", .rect = {5, 5, 110, 95}},
            {.id = Dialog::IdOk, .kind = K::DefPushButton, .text = "OK", .rect = {140, 100, 50, 14}},
        },
    };
    // clang-format on
    return t;
}

// Ties four members to controls of the sample template. Create() shows the members' values in the
// controls, and an accepted OK writes the controls' values back, so a test can set up, operate and
// read the dialog through plain fields.
class SampleDialog : public Dialog {
  public:
    SampleDialog() : Dialog(Sample()) {
        // The last two numbers are the accepted range, ends included as the refusal text says: 3
        // passes, 12 is refused.
        BindInt(1001, number, 1, 9);
        BindText(1010, text, 4);
        // Bound by the first button of the group; the value counts from 0 within it, so 1 stands
        // for control 1005, "Two".
        BindRadio(1004, radio);
        BindIndex(1006, entry);
    }
    int number = 3;
    std::string text = "ab";
    int radio = 1;
    int entry = 2;
};

// Puts a scripted prompt and a scripted modal runner in place of the real ones, so refusals are
// recorded instead of shown. The services object holds pointers to both and is declared last, so
// it is destroyed before them.
class Win32ToolkitTest : public ::testing::Test {
  protected:
    testing::ScriptedPrompt prompt_;
    testing::ScriptedModalRunner modal_;
    ScopedServices services_{&prompt_, nullptr, &modal_};
};

TEST_F(Win32ToolkitTest, TheTemplateIsAnExtendedDialogTemplateInDialogUnits) {
    const std::vector<std::uint16_t> words = BuildDialogTemplate(Sample());
    // Words up to index 12 are read below, so a shorter template has to stop the test here.
    ASSERT_GT(words.size(), 13u);
    EXPECT_EQ(words[0], 1);       // dlgVer
    EXPECT_EQ(words[1], 0xFFFF);  // the extended form
    // Index 8 follows the version, the signature and three 32-bit fields (help id, extended style,
    // style), two words each. The position x and y fill 9 and 10, which puts the size at 11 and
    // 12.
    EXPECT_EQ(words[8], Sample().controls.size());
    EXPECT_EQ(words[11], 200);  // cx, cy in dialog units
    EXPECT_EQ(words[12], 120);
}

// The dialog font follows the desktop's message font: twice the stock size gives twice the template's
// points and a dialog about twice as large, each control still at its template rectangle in the
// dialog's own units. The desktop's own font (here Wine's) keeps the look as drawn.
TEST_F(Win32ToolkitTest, ALargerMessageFontGivesAProportionallyLargerExactLayout) {
    const auto fontWord = [](const std::vector<std::uint16_t>& words) {
        std::size_t at = 15;  // after the header, the menu and the class: the caption, then the size
        while (at < words.size() && words[at] != 0) ++at;
        return at + 1 < words.size() ? words[at + 1] : 0;
    };
    EXPECT_EQ(fontWord(BuildDialogTemplate(Sample(), 9.0)), 8);
    EXPECT_EQ(fontWord(BuildDialogTemplate(Sample(), 18.0)), 16);

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    NONCLIENTMETRICSW stock{};
    stock.cbSize = sizeof stock;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof stock, &stock, 0));
    struct Layout {
        LONG fontHeight;
        SIZE client;
    };
    const auto layout = [&](LONG messageHeight) {
        NONCLIENTMETRICSW metrics = stock;
        metrics.lfMessageFont.lfHeight = messageHeight;
        EXPECT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
        SampleDialog dlg;
        EXPECT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof stock, &stock, 0));
        const auto& controls = Sample().controls;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ControlTemplate& c = controls[i];
            const bool buddy = i + 1 < controls.size() && controls[i + 1].kind == ControlKind::UpDown;
            // A list's height is its dropped list's; an up-down and its buddy share the buddy's place.
            if (c.id == kNoId || c.kind == ControlKind::DropDownList || c.kind == ControlKind::UpDown ||
                buddy)
                continue;
            // The dialog manager converts the place and the size each on its own.
            RECT at{c.rect.x, c.rect.y, c.rect.cx, c.rect.cy};
            MapDialogRect(dlg.Handle(), &at);
            RECT got{};
            GetWindowRect(dlg.Control(c.id), &got);
            MapWindowPoints(nullptr, dlg.Handle(), reinterpret_cast<POINT*>(&got), 2);
            EXPECT_EQ(got.left, at.left) << messageHeight << " px, control " << c.id;
            EXPECT_EQ(got.top, at.top) << messageHeight << " px, control " << c.id;
            EXPECT_EQ(got.right - got.left, at.right) << messageHeight << " px, control " << c.id;
            EXPECT_EQ(got.bottom - got.top, at.bottom) << messageHeight << " px, control " << c.id;
        }
        RECT want{0, 0, Sample().cx, Sample().cy};
        MapDialogRect(dlg.Handle(), &want);
        RECT client{};
        GetClientRect(dlg.Handle(), &client);
        EXPECT_EQ(client.right, want.right);
        EXPECT_EQ(client.bottom, want.bottom);
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dlg.Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
        return Layout{font.lfHeight, {client.right, client.bottom}};
    };
    const Layout asIs = layout(stock.lfMessageFont.lfHeight);
    const Layout large = layout(-MulDiv(18, dpi, 72));
    EXPECT_EQ(asIs.fontHeight, -MulDiv(8, dpi, 72));
    EXPECT_EQ(large.fontHeight, -MulDiv(16, dpi, 72));
    for (const auto& [small, big] :
         {std::pair{asIs.client.cx, large.client.cx}, std::pair{asIs.client.cy, large.client.cy}}) {
        EXPECT_GE(big, small * 17 / 10);
        EXPECT_LE(big, small * 23 / 10);
    }
}

TEST_F(Win32ToolkitTest, EveryControlIsMadeByTheDialogManagerWithItsClassAndPlace) {
    SampleDialog dlg;
    ASSERT_NE(dlg.Handle(), nullptr);
    const struct {
        int id;
        const wchar_t* cls;
    } kinds[] = {{1001, L"Edit"},     {1002, L"msctls_updown32"},   {1003, L"Button"},
                 {1006, L"ComboBox"}, {1007, L"msctls_progress32"}, {1008, L"SysTreeView32"},
                 {1009, L"Static"},   {Dialog::IdOk, L"Button"}};
    for (const auto& k : kinds) {
        HWND h = dlg.Control(k.id);
        ASSERT_NE(h, nullptr) << k.id;
        wchar_t cls[64] = {};
        GetClassNameW(h, cls, 64);
        // Window class names ignore case, so the comparison does too.
        EXPECT_EQ(_wcsicmp(cls, k.cls), 0) << k.id;
    }
    // The place is the template's, converted with the dialog's own base units.
    RECT want{120, 75, 120 + 60, 75 + 8};
    // Turns dialog units into pixels in place: x is multiplied by the base width and divided by 4,
    // y by the base height and divided by 8. With base units of 8 by 16, the corner 120, 75 would
    // become 240, 150.
    MapDialogRect(dlg.Handle(), &want);
    RECT got{};
    GetWindowRect(dlg.Control(1009), &got);
    // GetWindowRect answers in screen coordinates while the template counts from the dialog's
    // client area. The rectangle is passed as two points, hence the count of 2.
    MapWindowPoints(nullptr, dlg.Handle(), reinterpret_cast<POINT*>(&got), 2);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right - got.left, want.right - want.left);
    EXPECT_EQ(got.bottom - got.top, want.bottom - want.top);
    EXPECT_EQ(dlg.Control(4711), nullptr);
    EXPECT_FALSE(dlg.IsEnabled(1010));
    // This test does not call Create(), so the bound entry 2 has not been selected and the list
    // shows no text.
    EXPECT_EQ(dlg.Text(1006), "");
}

TEST_F(Win32ToolkitTest, ValuesAreShownAndReadBack) {
    SampleDialog dlg;
    dlg.Create();
    EXPECT_EQ(dlg.Text(1001), "3");
    EXPECT_EQ(dlg.Text(1010), "ab");
    EXPECT_EQ(dlg.Limit(1010), 4);
    EXPECT_EQ(dlg.RadioIndex(1004), 1);
    EXPECT_EQ(dlg.Selection(1006), 2);
    EXPECT_EQ(dlg.Text(1006), "c");

    // The blanks around the number are accepted: OK below stores 7.
    EXPECT_TRUE(dlg.Type(1001, " 7 "));
    EXPECT_TRUE(dlg.Click(1004));
    EXPECT_TRUE(dlg.Choose(1006, 0));
    EXPECT_TRUE(dlg.Click(1003));
    EXPECT_TRUE(dlg.IsChecked(1003));
    // OK checks the fields and copies them to the members; only then does the dialog end.
    EXPECT_TRUE(dlg.Click(Dialog::IdOk));
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.Result(), Dialog::IdOk);
    EXPECT_EQ(dlg.number, 7);
    EXPECT_EQ(dlg.radio, 0);
    EXPECT_EQ(dlg.entry, 0);
    EXPECT_TRUE(prompt_.Said().empty());
}

TEST_F(Win32ToolkitTest, RefusalsCarryTheFrameworksTextsAndKeepTheDialogOpen) {
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {{"x", "Please enter an integer."},
                 {"12", "Please enter an integer between 1 and 9."},
                 {"", "Please enter an integer."}};
    // Three ways to fail: no number, a number above the range, and an empty field, which gets the
    // same text as no number.
    for (const auto& c : cases) {
        SampleDialog dlg;
        dlg.Create();
        // Empties the record so that the text and icon read below come from this OK.
        prompt_.Clear();
        dlg.Type(1001, c.typed);
        dlg.Click(Dialog::IdOk);
        EXPECT_FALSE(dlg.IsEnded()) << c.typed;
        EXPECT_EQ(prompt_.LastText(), c.refusal) << c.typed;
        EXPECT_EQ(prompt_.LastIcon(), MessageIcon::Error);
        // The focus goes to the refused field, ready for the correction.
        EXPECT_EQ(dlg.FocusedId(), 1001);
    }
    SampleDialog dlg;
    dlg.Create();
    prompt_.Clear();
    // The template makes this field disabled, and a disabled window takes no keyboard input. Field
    // 1001 still holds the valid 3, so the refusal below can come only from the text length.
    dlg.Enable(1010);
    dlg.SetText(1010, "abcdef");  // the program may put in more than the user can type
    dlg.Click(Dialog::IdOk);
    EXPECT_EQ(prompt_.LastText(), "Please enter no more than 4 characters.");
    EXPECT_EQ(dlg.FocusedId(), 1010);
    // Typing stops at the limit.
    dlg.Type(1010, "123456");
    EXPECT_EQ(dlg.Text(1010), "1234");
}

TEST_F(Win32ToolkitTest, EveryByteOfATextComesBackUnchanged) {
    SampleDialog dlg;
    std::string all;
    // Starts at 1 because a zero byte would end the window text; the string holds the other 255
    // values.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    // An edit field, a label and a check box: three window classes, each with its own handling of
    // text.
    for (int id : {1001, 1009, 1003}) {
        dlg.SetText(id, all);
        EXPECT_EQ(dlg.Text(id), all) << id;
    }
}

TEST_F(Win32ToolkitTest, UpDownStepsWithinItsRangeAndWritesTheBuddy) {
    SampleDialog dlg;
    UpDownControl* upDown = dlg.UpDown(1002);
    ASSERT_NE(upDown, nullptr);
    EXPECT_EQ(upDown->Lower(), 100);  // the Windows default
    EXPECT_EQ(upDown->Upper(), 0);
    // The range has to be set first: the default runs downwards from 100 to 0.
    upDown->SetRange(2, 4);
    upDown->SetPos(3);
    EXPECT_EQ(dlg.Text(1001), "3");
    upDown->StepUp();
    // The first step goes from 3 to 4; this one is already at the upper end and must leave 4
    // standing.
    upDown->StepUp();
    EXPECT_EQ(dlg.Text(1001), "4");
    dlg.SetText(1001, "2");
    // The position is read from the buddy's text, so a number put in there counts as the current
    // one. The step down that follows is held at the lower end, 2.
    EXPECT_EQ(upDown->Pos(), 2);
    upDown->StepDown();
    EXPECT_EQ(dlg.Text(1001), "2");
}

TEST_F(Win32ToolkitTest, ProgressBarStepsAndStartsAgainPastItsEnd) {
    SampleDialog dlg;
    ProgressControl* bar = dlg.Progress(1007);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Lower(), 0);
    EXPECT_EQ(bar->Upper(), 100);
    bar->SetStep(40);
    // StepIt returns the position before the step: 0, then 40, with the bar at 80 after two steps.
    EXPECT_EQ(bar->StepIt(), 0);
    EXPECT_EQ(bar->StepIt(), 40);
    EXPECT_EQ(bar->Pos(), 80);
    bar->StepIt();
    // A third step would reach 120, past the upper end of 100, so the bar starts over. The exact
    // place is left open; it only has to be below 80.
    EXPECT_LT(bar->Pos(), 80);
}

TEST_F(Win32ToolkitTest, FileFiltersBecomeTheSeparatorsWindowsExpects) {
    const std::string got = Win32FileFilter("Firmware Binary File (*.upd)|*.upd||");
    // The length is given because the text contains zeros, at which a plain literal would be cut
    // off: 28 characters, a zero, 5 characters and four zeros make 38.
    const std::string want("Firmware Binary File (*.upd)\0*.upd\0\0\0\0", 38);
    EXPECT_EQ(got, want);
}

TEST_F(Win32ToolkitTest, TheRealModalLoopRunsUntilTheDialogEnds) {
    // Without a runner installed, DoModal uses the real message loop. The fixture's runner is put
    // back at the end.
    SetModalRunner(nullptr);
    SampleDialog dlg;
    // The user's click arrives as a message while the loop runs.
    PostMessageW(dlg.Handle(), WM_COMMAND, MAKEWPARAM(Dialog::IdOk, BN_CLICKED), 0);
    EXPECT_EQ(dlg.DoModal(), Dialog::IdOk);
    SetModalRunner(&modal_);
}

// Reads how the program's other windows stand when the user cancels it from inside the modal loop.
class WatchingDialog final : public SampleDialog {
  public:
    explicit WatchingDialog(HWND other) : other_(other) {}
    // Starts as true, so the test also fails if OnCancel is not reached.
    bool otherEnabled = true;

  protected:
    void OnCancel() override {
        // Has to be read before the base class handles the cancel, while the dialog still counts
        // as running.
        otherEnabled = IsWindowEnabled(other_);
        SampleDialog::OnCancel();
    }

  private:
    HWND other_;
};

TEST_F(Win32ToolkitTest, ADialogWithoutOwnerStillBlocksTheProgramsOtherWindowsWhileItRuns) {
    SetModalRunner(nullptr);
    // A visible top-level window that is not handed to the dialog as its owner; it must be
    // disabled all the same and enabled again afterwards.
    HWND other = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(IsWindowEnabled(other));
    WatchingDialog dlg(other);
    PostMessageW(dlg.Handle(), WM_COMMAND, MAKEWPARAM(Dialog::IdCancel, BN_CLICKED), 0);
    EXPECT_EQ(dlg.DoModal(), Dialog::IdCancel);
    EXPECT_FALSE(dlg.otherEnabled);
    EXPECT_TRUE(IsWindowEnabled(other));
    DestroyWindow(other);
    SetModalRunner(&modal_);
}

// Message boxes: a timer running in the box's own modal loop reads the box and presses OK.
std::wstring g_caption;
std::wstring g_text;
HWND g_owner = nullptr;
bool g_ownerEnabled = true;
int g_defaultId = 0;
RECT g_boxRect{};

BOOL CALLBACK CloseBox(HWND hwnd, LPARAM) {
    wchar_t buffer[256] = {};
    GetClassNameW(hwnd, buffer, 256);
    if (std::wstring(buffer) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
    GetWindowTextW(hwnd, buffer, 256);
    g_caption = buffer;
    GetDlgItemTextW(hwnd, 0xFFFF, buffer, 256);
    g_text = buffer;
    g_owner = GetWindow(hwnd, GW_OWNER);
    GetWindowRect(hwnd, &g_boxRect);
    g_ownerEnabled = g_owner && IsWindowEnabled(g_owner);
    // The button Enter presses is drawn as the default one.
    g_defaultId = 0;
    for (int id : {IDOK, IDCANCEL}) {
        HWND button = GetDlgItem(hwnd, id);
        if (button && (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) g_defaultId = id;
    }
    PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return FALSE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    // Looks only at windows of the current thread, so boxes of other programs are left alone.
    EnumThreadWindows(GetCurrentThreadId(), CloseBox, 0);
}

TEST_F(Win32ToolkitTest, MessageBoxesAreCaptionedQuillonAndShowTheBytes) {
    // With no window given, the ticks go to this thread's queue, and the message box's own loop
    // delivers them while Message or Confirm is waiting. The returned id is needed to stop the
    // timer.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, OnTimer);
    Win32Prompt prompt;
    prompt.Message("Caf\xE9 \xFF", MessageIcon::Error);
    EXPECT_EQ(g_caption, L"Quillon");
    // Each byte becomes the character with the same number: E9 gives U+00E9 and FF gives U+00FF.
    EXPECT_EQ(g_text, L"Caf\u00E9 \u00FF");
    // Both boxes have the same caption, so without clearing it the next check could pass on the
    // old value.
    g_caption.clear();
    EXPECT_TRUE(prompt.Confirm("Sure?"));
    EXPECT_EQ(g_caption, L"Quillon");
    EXPECT_EQ(g_text, L"Sure?");
    KillTimer(nullptr, timer);
}

// A box belongs to the program's front window on screen, never to a hidden one (the progress window
// before the transfer), so the window it answers for takes no input while it is up.
TEST_F(Win32ToolkitTest, ABoxBelongsToTheFrontWindowOnScreenWhichItDisables) {
    HWND main = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Owned by main and created without WS_VISIBLE. Moving it to the top below puts it in front
    // without showing it, so a choice made by window order alone would pick it.
    HWND hidden = CreateWindowExW(0, L"STATIC", L"progress", WS_POPUP | WS_CAPTION, 0, 0, 100, 50, main,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowPos(hidden, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND child = CreateWindowExW(0, L"STATIC", L"form", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(OwnerForNewWindow(), main);
    EXPECT_EQ(OwnerForNewWindow(child), main);  // a form asks for its frame
    // A disabled main window (a dialogue under way) still owns what the dialogue shows.
    EnableWindow(main, FALSE);
    EXPECT_EQ(OwnerForNewWindow(), main);
    // Must be enabled again before the box opens; otherwise the check that the box disables its
    // owner would prove nothing.
    EnableWindow(main, TRUE);

    const UINT_PTR timer = SetTimer(nullptr, 0, 10, OnTimer);
    Win32Prompt prompt;
    prompt.Message("Refused", MessageIcon::Error);
    EXPECT_EQ(g_owner, main);
    EXPECT_FALSE(g_ownerEnabled);
    EXPECT_EQ(g_defaultId, IDOK);
    // A question: Enter alone must not say yes.
    EXPECT_TRUE(prompt.Confirm("Sure?"));
    EXPECT_EQ(g_owner, main);
    // Cancel is the default button of a question, whereas the plain message above had OK.
    EXPECT_EQ(g_defaultId, IDCANCEL);
    KillTimer(nullptr, timer);
    // The owner must take input again once the boxes are closed.
    EXPECT_TRUE(IsWindowEnabled(main));
    // Destroys the child and the owned hidden window along with it.
    DestroyWindow(main);
}

// A main window that counts the times the program lost the activation to another program.
int g_activationLost = 0;

LRESULT CALLBACK CountingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATEAPP && !wParam) ++g_activationLost;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CountingMainWindow() {
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = CountingProcedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuillonTestMain";
        return RegisterClassW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    HWND main = CreateWindowExW(0, L"QuillonTestMain", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(main);
    g_activationLost = 0;
    return main;
}

class WindowOf final : public Window {
  public:
    explicit WindowOf(HWND hwnd) { hwnd_ = hwnd; }
};

// A dialog that ends the way the History window does after a restore: a box, then the end.
class EndsAfterABox final : public Dialog {
  public:
    explicit EndsAfterABox(Window* owner) : Dialog(Sample(), owner) {}

  protected:
    void OnOK() override {
        Win32Prompt().Message("Done", MessageIcon::Information);
        EndDialog(IdOk);
    }
};

// The program keeps the activation while a modal dialog closes, and its owner takes the keys again:
// the dialog hides only once the windows it disabled take input, as the system's own EndDialog
// orders it. Hidden first, the active window would hand the activation to another program, and
// the main window would stay behind it, without the keys.
TEST_F(Win32ToolkitTest, TheProgramKeepsTheActivationAndTheOwnerHasItWhenADialogEnds) {
    SetModalRunner(nullptr);
    HWND main = CountingMainWindow();
    WindowOf owner(main);
    for (WPARAM command : {MAKEWPARAM(Dialog::IdCancel, BN_CLICKED), MAKEWPARAM(Dialog::IdOk, BN_CLICKED)}) {
        SCOPED_TRACE(LOWORD(command) == Dialog::IdOk ? "after a box" : "Escape");
        EndsAfterABox dlg(&owner);
        PostMessageW(dlg.Handle(), WM_COMMAND, command, 0);
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, OnTimer);
        dlg.DoModal();
        KillTimer(nullptr, timer);
        EXPECT_EQ(g_activationLost, 0);
        EXPECT_EQ(GetForegroundWindow(), main);
        EXPECT_EQ(GetActiveWindow(), main);
    }
    DestroyWindow(main);
    SetModalRunner(&modal_);
}

// A window shown over a disabled owner while a dialogue goes on (the progress window of a
// download, before the outcome's box) hides without handing the activation to another program.
TEST_F(Win32ToolkitTest, AWindowHiddenOverItsDisabledOwnerKeepsTheActivationInTheProgram) {
    HWND main = CountingMainWindow();
    WindowOf owner(main);
    EnableWindow(main, FALSE);
    Dialog progress(Sample(), &owner);
    progress.Create();
    progress.ShowOverActiveWindow();
    ASSERT_EQ(GetActiveWindow(), progress.Handle());
    progress.HideWindow();
    EXPECT_FALSE(IsWindowVisible(progress.Handle()));
    EXPECT_EQ(g_activationLost, 0);
    EnableWindow(main, TRUE);
    DestroyWindow(main);
}

// A box opens over the window it answers for, as the program's dialogs (and the Qt program's boxes)
// do, not in the middle of the screen, where the system puts it.
TEST_F(Win32ToolkitTest, ABoxOpensCentredOverItsOwner) {
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &screen));
    // Away from the screen's middle, room enough around it for the box.
    const RECT o{screen.rcWork.left + 40, screen.rcWork.top + 40, screen.rcWork.left + 640,
                 screen.rcWork.top + 440};
    HWND main = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, o.left, o.top,
                                o.right - o.left, o.bottom - o.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, OnTimer);
    Win32Prompt prompt;
    for (bool question : {false, true}) {
        SCOPED_TRACE(question ? "question" : "message");
        g_boxRect = RECT{};
        if (question) {
            prompt.Confirm("Sure?");
        } else {
            prompt.Message("Done", MessageIcon::Information);
        }
        EXPECT_EQ(g_owner, main);
        EXPECT_NEAR((g_boxRect.left + g_boxRect.right) / 2, (o.left + o.right) / 2, 1);
        EXPECT_NEAR((g_boxRect.top + g_boxRect.bottom) / 2, (o.top + o.bottom) / 2, 1);
    }
    KillTimer(nullptr, timer);
    DestroyWindow(main);
}

HWND Popup(int x, int y, int w, int h) {
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
}

// A window centred over its owner stays on the owner's screen, caption first: a dialog larger than
// a frame near the screen's edge would otherwise have its caption off the screen.
TEST(Win32CentreOverOwner, CentresOverTheOwnerWithinItsScreen) {
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &screen));
    const RECT work = screen.rcWork;
    const int dw = 500, dh = 400, ow = 300, oh = 200;
    const struct {
        const char* what;
        int ownerX, ownerY;
        int x, y;  // where the window lands
    } cases[] = {
        {"in the middle", (work.left + work.right - ow) / 2, (work.top + work.bottom - oh) / 2,
         (work.left + work.right - ow) / 2 + (ow - dw) / 2,
         (work.top + work.bottom - oh) / 2 + (oh - dh) / 2},
        {"at the top left", work.left, work.top, work.left, work.top},
        {"at the bottom right", work.right - ow, work.bottom - oh, work.right - dw, work.bottom - dh},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND owner = Popup(c.ownerX, c.ownerY, ow, oh);
        HWND window = Popup(0, 0, dw, dh);
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(window, nullptr);
        CentreOverOwner(window, owner);
        RECT r{};
        GetWindowRect(window, &r);
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
        DestroyWindow(window);
        DestroyWindow(owner);
    }
}

}  // namespace
}  // namespace quillon::ui
