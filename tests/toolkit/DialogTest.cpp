// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

// Buttons OK (default), Cancel and Apply, a check box, a list and an edit bound to an integer.
DialogTemplate CommandTemplate() {
    using K = ControlKind;
    return DialogTemplate{
        .id = 903,
        .caption = "Commands",
        .cx = 200,
        .cy = 100,
        .controls =
            {
                {.id = 1037, .kind = K::Edit, .rect = {10, 10, 40, 12}, .style = style::Border},
                {.id = 1034,
                 .kind = K::DropDownList,
                 .items = {"None RAID", "Span"},
                 .rect = {10, 28, 70, 50}},
                {.id = 1008, .kind = K::CheckBox, .text = "Vendor text", .rect = {10, 46, 80, 10}},
                {.id = 1, .kind = K::DefPushButton, .text = "OK", .rect = {10, 80, 50, 14}},
                {.id = 2, .kind = K::PushButton, .text = "Cancel", .rect = {70, 80, 50, 14}},
                {.id = 1018, .kind = K::PushButton, .text = "Apply Changes", .rect = {130, 80, 60, 14}},
            },
    };
}

// A dialog that writes down each handler call, so tests can check which handlers ran and in what
// order. The bound value starts at 3 and the tests type other numbers, which shows whether OK
// stored the edit's value or left it alone.
class CommandDialog : public Dialog {
  public:
    CommandDialog() : Dialog(CommandTemplate()) {
        // Member initialisers run before the constructor's body, so drives already holds 3 here.
        BindInt(1037, drives);
        MapCommand(1018, [this] { log.push_back("apply"); });
        MapCommand(1008, [this] { log.push_back(IsChecked(1008) ? "checked" : "unchecked"); });
        // The template has no control 1015. The mapping alone is enough for SendCommand() to reach
        // this handler.
        MapCommand(1015, [this] { log.push_back("load"); });
        // Reads the selection inside the handler, so the log shows whether the new choice was
        // already in place when the handler was called.
        MapSelChange(1034, [this] { log.push_back("type " + std::to_string(Selection(1034))); });
    }

    int drives = 3;
    bool refuseOk = false;
    std::vector<std::string> log;

  protected:
    // Logs before it may refuse, so a refused OK is still visible in the log. The base class reads
    // the values and closes the dialog; returning before that call leaves the dialog open and
    // drives unchanged.
    void OnOK() override {
        log.push_back("ok");
        if (refuseOk) return;
        Dialog::OnOK();
    }
};

class DialogTest : public ::testing::Test {
  protected:
    testing::ScriptedPrompt prompt_;
    // The order of these members matters: the prompt is in place before the dialog exists and is
    // destroyed after it. Messages from the dialog then land in prompt_ instead of opening a box
    // that would wait for a user.
    ScopedServices services_{&prompt_, nullptr, nullptr};
    CommandDialog dlg_;

    void SetUp() override { dlg_.Create(); }
};

TEST_F(DialogTest, ClicksReachTheHandlerMappedForTheControl) {
    EXPECT_TRUE(dlg_.Click(1018));
    EXPECT_TRUE(dlg_.Click(1008));
    EXPECT_TRUE(dlg_.Click(1008));
    // The check box has changed state by the time its handler runs, so the first click logs
    // "checked" and the second "unchecked".
    EXPECT_EQ(dlg_.log, (std::vector<std::string>{"apply", "checked", "unchecked"}));

    dlg_.Enable(1018, false);
    EXPECT_FALSE(dlg_.Click(1018));
    EXPECT_EQ(dlg_.log.size(), 3u);
}

TEST_F(DialogTest, SentCommandsReachHandlersWithoutAControl) {
    ASSERT_EQ(dlg_.Control(1015), nullptr);
    EXPECT_TRUE(dlg_.SendCommand(1015));
    // A sent command goes by its id alone, whether or not a control carries it. The result tells
    // whether a handler was found.
    EXPECT_TRUE(dlg_.SendCommand(1018));
    EXPECT_FALSE(dlg_.SendCommand(1016));  // nothing mapped
    EXPECT_EQ(dlg_.log, (std::vector<std::string>{"load", "apply"}));
    EXPECT_FALSE(dlg_.IsEnded());
}

TEST_F(DialogTest, OnlyTheUsersChoiceNotifiesASelectionChange) {
    dlg_.SetSelection(1034, 1);
    EXPECT_TRUE(dlg_.log.empty());
    EXPECT_TRUE(dlg_.Choose(1034, 0));
    EXPECT_EQ(dlg_.log, std::vector<std::string>{"type 0"});  // the new selection is in place
    // The list has two entries, so index 5 cannot be chosen. The attempt after it uses a valid
    // index, leaving the disabled list as the only reason to refuse.
    EXPECT_FALSE(dlg_.Choose(1034, 5));
    dlg_.Enable(1034, false);
    EXPECT_FALSE(dlg_.Choose(1034, 1));
    EXPECT_EQ(dlg_.log.size(), 1u);
}

TEST_F(DialogTest, OkReadsTheValuesAndCloses) {
    ASSERT_TRUE(dlg_.Type(1037, "4"));
    EXPECT_TRUE(dlg_.Click(1));
    EXPECT_TRUE(dlg_.IsEnded());
    EXPECT_EQ(dlg_.result(), Dialog::IdOk);
    EXPECT_EQ(dlg_.drives, 4);
}

TEST_F(DialogTest, OkWithARefusedValueStaysOpen) {
    dlg_.Type(1037, "four");
    // Click() is true because the button took the click, not because the dialog closed. The
    // refused value shows a message, puts the focus back on the edit and leaves drives as it was.
    EXPECT_TRUE(dlg_.Click(1));
    EXPECT_FALSE(dlg_.IsEnded());
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Please enter an integer."});
    EXPECT_EQ(dlg_.FocusedId(), 1037);
    EXPECT_EQ(dlg_.drives, 3);
}

TEST_F(DialogTest, AnOkOverrideMayRefuse) {
    dlg_.refuseOk = true;
    // The number is a valid one, so only the override's refusal can explain why drives stays 3.
    dlg_.Type(1037, "4");
    dlg_.Click(1);
    EXPECT_FALSE(dlg_.IsEnded());
    EXPECT_EQ(dlg_.drives, 3);
    EXPECT_EQ(dlg_.log, std::vector<std::string>{"ok"});
}

TEST_F(DialogTest, AHandlerMappedForOkReplacesTheStandardOne) {
    dlg_.MapCommand(Dialog::IdOk, [this] { dlg_.log.push_back("mapped ok"); });
    dlg_.Click(1);
    // The override's "ok" is missing from the log: a mapped handler runs in place of OnOK(), so
    // nothing is read and nothing closes unless that handler does it.
    EXPECT_EQ(dlg_.log, std::vector<std::string>{"mapped ok"});
    EXPECT_FALSE(dlg_.IsEnded());
}

TEST_F(DialogTest, CancelClosesWithoutReading) {
    // Text that OK would refuse: the empty prompt at the end proves that Cancel does not check the
    // values.
    dlg_.Type(1037, "not a number");
    EXPECT_TRUE(dlg_.Click(2));
    EXPECT_TRUE(dlg_.IsEnded());
    EXPECT_EQ(dlg_.result(), Dialog::IdCancel);
    EXPECT_EQ(dlg_.drives, 3);
    EXPECT_TRUE(prompt_.Said().empty());
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
    struct Case {
        Qt::Key key;
        int focus;
        int result;
    };
    // The focus is never on a button, so each key has to travel from the focused control up to the
    // dialog.
    const Case cases[] = {
        {Qt::Key_Return, 1037, Dialog::IdOk},
        {Qt::Key_Enter, 1034, Dialog::IdOk},
        {Qt::Key_Escape, 1037, Dialog::IdCancel},
        {Qt::Key_Escape, 1008, Dialog::IdCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        // Each case ends its dialog, so the next one needs a new one. It uses the prompt installed
        // by the fixture.
        CommandDialog dlg;
        dlg.Create();
        dlg.Type(1037, "2");
        QTest::keyClick(dlg.Control(c.focus), c.key);
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_EQ(dlg.result(), c.result);
        // OK stores the typed 2, while Cancel keeps the initial 3.
        EXPECT_EQ(dlg.drives, c.result == Dialog::IdOk ? 2 : 3);
    }
}

TEST_F(DialogTest, EnterDoesNothingWhileTheDefaultButtonIsDisabled) {
    dlg_.Enable(1, false);
    QTest::keyClick(dlg_.Control(1037), Qt::Key_Return);
    EXPECT_FALSE(dlg_.IsEnded());
    EXPECT_TRUE(dlg_.log.empty());
}

TEST_F(DialogTest, EscapeWithARefusableValueShowsNothing) {
    dlg_.Type(1037, "x");
    QTest::keyClick(&dlg_, Qt::Key_Escape);
    EXPECT_TRUE(dlg_.IsEnded());
    EXPECT_EQ(dlg_.result(), Dialog::IdCancel);
    EXPECT_TRUE(prompt_.Said().empty());
}

TEST_F(DialogTest, TheCloseBoxIsTheCancelCommand) {
    int cancels = 0;
    dlg_.MapCommand(Dialog::IdCancel, [&] { ++cancels; });
    // Qt calls reject() when a dialog's close box is used. It goes through the command map, so a
    // handler mapped for Cancel decides whether the dialog ends.
    dlg_.reject();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(dlg_.IsEnded());
}

TEST_F(DialogTest, TakesItsCaptionAndFixedSizeFromTheTemplate) {
    EXPECT_EQ(dlg_.windowTitle(), "Commands");
    // Equal minimum and maximum sizes keep the user from resizing the dialog.
    EXPECT_EQ(dlg_.minimumSize(), dlg_.maximumSize());
    EXPECT_EQ(dlg_.size(), dlg_.Units().ToPixels(200, 100));
    EXPECT_TRUE(dlg_.windowFlags() & Qt::WindowCloseButtonHint);

    DialogTemplate noMenu = CommandTemplate();
    noMenu.systemMenu = false;
    Dialog progress(noMenu);
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowCloseButtonHint);
}

// A window shown over its owner stays on the owner's screen, caption first: a dialog larger than
// a frame near the screen's edge would otherwise have its caption off the screen.
TEST(DialogPlace, ShownOverItsOwnerWithinTheOwnersScreen) {
    testing::ScriptedPrompt prompt;
    ScopedServices services{&prompt, nullptr, nullptr};
    QWidget probe;
    const QRect work = probe.screen()->availableGeometry();
    const struct {
        const char* what;
        QPoint owner;      // the owner's top left corner, relative to the screen's free area
        bool atTheCorner;  // false: centred over the owner
    } cases[] = {
        {"in the middle", {work.width() / 2 - 50, work.height() / 2 - 30}, false},
        {"at the top left", {0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget owner;
        owner.setGeometry(QRect(work.topLeft() + c.owner, QSize(100, 60)));
        owner.show();
        // Declared after owner so that it is destroyed first; otherwise the owner would delete its
        // child, which lives on the stack.
        CommandDialog dlg;  // 200 x 100 dialog units: larger than the owner
        // setParent() without flags would turn the dialog into a child widget inside the owner, so
        // its own window flags are passed along.
        dlg.setParent(&owner, dlg.windowFlags());
        dlg.Create();
        dlg.ShowOverActiveWindow();
        const QRect at = dlg.frameGeometry();
        EXPECT_TRUE(work.contains(at)) << at.x() << "," << at.y();
        if (c.atTheCorner) {
            // Centring alone would go off the screen here. With base units of 6 by 13 the dialog
            // is 300 x 163 pixels, and centred over a 100 x 60 owner in the corner it would start
            // about 100 pixels too far left and 51 too high.
            EXPECT_EQ(at.topLeft(), work.topLeft());
        } else {
            // Within two pixels: the halves of both windows' sizes round.
            const QPoint off = at.center() - owner.frameGeometry().center();
            EXPECT_LE(std::abs(off.x()), 2) << off.x();
            EXPECT_LE(std::abs(off.y()), 2) << off.y();
        }
    }
}

}  // namespace
}  // namespace quillon::ui
