// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

// Checks that modal dialogs can be driven by scripts instead of a user. DoModal() passes the
// dialog to the registered runner, which plays the next queued script on it; the script types and
// clicks, and what it does decides the result. Scripts must therefore be queued with Then() before
// DoModal() is called, in the order in which the dialogs will open. A result of -1 means that no
// command ended the dialog.
DialogTemplate CountTemplate(int id) {
    using K = ControlKind;
    return DialogTemplate{
        .id = id,
        .caption = "Count",
        .cx = 150,
        .cy = 60,
        .controls =
            {
                {.id = 1037, .kind = K::Edit, .rect = {10, 10, 40, 12}, .style = style::Border},
                {.id = 1, .kind = K::DefPushButton, .text = "OK", .rect = {10, 40, 50, 14}},
                {.id = 2, .kind = K::PushButton, .text = "Cancel", .rect = {70, 40, 50, 14}},
                {.id = 1052, .kind = K::PushButton, .text = "More ...", .rect = {90, 10, 50, 14}},
            },
    };
}

// A dialog whose "More ..." button opens a second one, the way the editor opens its sub-dialogs.
class CountDialog : public Dialog {
  public:
    explicit CountDialog(int id = 910) : Dialog(CountTemplate(id)) {
        BindInt(1037, count);
        // The sub-dialog starts from ten times the outer count, and its value is taken over only
        // after OK. On Cancel or an open end count stays as it was.
        MapCommand(1052, [this] {
            CountDialog inner(911);
            inner.count = count * 10;
            innerResult = inner.DoModal();
            if (innerResult == IdOk) count = inner.count;
            // Needed because count was changed behind the edit's back: without it the edit would
            // keep the old text, and the next OK would read that back over the new count.
            UpdateData(false);
        });
    }

    int count = 1;
    int innerResult = 0;
};

class ModalSeamTest : public ::testing::Test {
  protected:
    testing::ScriptedPrompt prompt_;
    testing::ScriptedModalRunner modal_;
    // Both helpers are passed by address and are therefore declared first, so they are destroyed
    // after services_.
    ScopedServices services_{&prompt_, nullptr, &modal_};
};

TEST_F(ModalSeamTest, TheScriptSeesTheShownValuesAndItsActionsDecideTheResult) {
    CountDialog dlg;
    dlg.count = 7;
    modal_.Then([](Dialog& d) {
        EXPECT_EQ(d.Text(1037), "7");  // initialised before the script runs
        d.Type(1037, "9");
        d.Click(Dialog::IdOk);
    });
    // One run in order: 7 is shown in the edit, the script types 9 and clicks OK, OK reads 9 into
    // count and ends the dialog, and DoModal() returns its result.
    EXPECT_EQ(dlg.DoModal(), Dialog::IdOk);
    EXPECT_EQ(dlg.count, 9);
    EXPECT_TRUE(modal_.AllPlayed());
    // Ran() records template ids in the order the dialogs were opened.
    EXPECT_EQ(modal_.Ran(), std::vector<int>{910});
}

TEST_F(ModalSeamTest, CancelAndAnOpenEndAreTold) {
    CountDialog dlg;
    modal_.Then([](Dialog& d) {
        d.Type(1037, "9");
        d.Click(Dialog::IdCancel);
    });
    EXPECT_EQ(dlg.DoModal(), Dialog::IdCancel);
    EXPECT_EQ(dlg.count, 1);

    // Refused input keeps the dialog open; the script ends there.
    modal_.Then([](Dialog& d) {
        d.Type(1037, "nine");
        d.Click(Dialog::IdOk);
    });
    // The refused "nine" leaves the dialog open when the script is over. DoModal() then returns -1
    // instead of waiting, so a script that forgets to close its dialog cannot hang the test.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Please enter an integer."});
}

TEST_F(ModalSeamTest, ADialogWithoutAScriptIsCountedAndNotRun) {
    CountDialog dlg;
    EXPECT_EQ(dlg.DoModal(), -1);
    // A dialog without a script returns -1 as well, just like one left open; Unscripted() tells
    // the two apart.
    EXPECT_EQ(modal_.Unscripted(), 1);
}

TEST_F(ModalSeamTest, ASubDialogTakesTheNextScript) {
    CountDialog outer;
    outer.count = 2;
    modal_.Then([](Dialog& d) {
        // The second script plays inside this click: the button's handler calls DoModal() on the
        // sub-dialog, and the click returns after that has ended. The outer count of 2 goes in as
        // 20, comes back as 21 and is shown at once.
        d.Click(1052);
        EXPECT_EQ(d.Text(1037), "21");  // the sub-dialog's result is already shown
        d.Click(Dialog::IdOk);
    });
    modal_.Then([](Dialog& inner) {
        EXPECT_EQ(inner.TemplateId(), 911);
        EXPECT_EQ(inner.Text(1037), "20");
        inner.Type(1037, "21");
        inner.Click(Dialog::IdOk);
    });
    EXPECT_EQ(outer.DoModal(), Dialog::IdOk);
    EXPECT_EQ(outer.innerResult, Dialog::IdOk);
    EXPECT_EQ(outer.count, 21);
    EXPECT_EQ(modal_.Ran(), (std::vector<int>{910, 911}));
}

// The same object runs twice. The second run must forget that the first one ended and must show
// the value as it is now, 5, rather than the text left in the edit.
TEST_F(ModalSeamTest, EveryRunStartsAfresh) {
    CountDialog dlg;
    modal_.Then([](Dialog& d) { d.Click(Dialog::IdCancel); });
    dlg.DoModal();
    dlg.count = 5;
    modal_.Then([](Dialog& d) {
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.Text(1037), "5");
        d.Click(Dialog::IdOk);
    });
    EXPECT_EQ(dlg.DoModal(), Dialog::IdOk);
}

}  // namespace
}  // namespace quillon::ui
