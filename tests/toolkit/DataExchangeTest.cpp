// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/toolkit/DataExchange.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/qt/EditControl.h"

namespace quillon::ui {
namespace {

// A dialog with one binding of each sort, bound in this order: count (int), wait (int 2..35), name
// (text, 16), type (list), source (radio group).
class ExchangeDialog : public Dialog {
  public:
    // Ids 104 and 105 form one radio group: 104 carries style::Group and 105 does not, so 105
    // joins the group before it. A radio binding names the first button and exchanges a zero-based
    // index, so source == 0 means 104 and source == 1 means 105. A button added to the group must
    // follow 105 and leave style::Group off.
    static DialogTemplate Template() {
        using K = ControlKind;
        return DialogTemplate{
            .id = 901,
            .caption = "Exchange",
            .cx = 160,
            .cy = 120,
            .controls =
                {
                    {.id = 100, .kind = K::Edit, .rect = {10, 10, 40, 12}, .style = style::Border},
                    {.id = 101, .kind = K::Edit, .rect = {10, 26, 40, 12}, .style = style::Border},
                    {.id = 102, .kind = K::Edit, .rect = {10, 42, 100, 12}, .style = style::Border},
                    {.id = 103, .kind = K::DropDownList, .items = {"A", "B", "C"}, .rect = {10, 58, 60, 50}},
                    {.id = 104,
                     .kind = K::RadioButton,
                     .text = "One",
                     .rect = {10, 76, 40, 10},
                     .style = style::Group},
                    {.id = 105, .kind = K::RadioButton, .text = "Two", .rect = {60, 76, 40, 10}},
                    {.id = 1, .kind = K::DefPushButton, .text = "OK", .rect = {10, 100, 50, 14}},
                },
        };
    }

    // The order of these calls is the order in which UpdateData(true) reads.
    // ReadingStopsAtTheFirstRefusal depends on it: count is already taken when wait is refused,
    // while name and type are still untouched. Moving a binding changes what that test has to
    // expect.
    ExchangeDialog() : Dialog(Template()) {
        BindInt(100, count);
        BindInt(101, wait, 2, 35);
        BindText(102, name, 16);
        BindIndex(103, type);
        BindRadio(104, source);
    }

    // These start values double as expected results: -5 must survive a text that is no integer,
    // and "Tevano" and 2 must survive a read that stops before reaching them.
    int count = -5;
    int wait = 35;
    std::string name = "Tevano";
    int type = 2;
    int source = 1;
};

class DataExchangeTest : public ::testing::Test {
  protected:
    testing::ScriptedPrompt prompt_;
    // prompt_ is declared before services_ because its address is passed here. Members are built
    // in order and destroyed in reverse, so the prompt outlives the registration.
    ScopedServices services_{&prompt_, nullptr, nullptr};
    ExchangeDialog dlg_;
};

TEST_F(DataExchangeTest, ShowingPutsEveryValueIntoItsControlAndSetsTypingLimits) {
    ASSERT_TRUE(dlg_.UpdateData(false));
    EXPECT_EQ(dlg_.Text(100), "-5");
    EXPECT_EQ(dlg_.Text(101), "35");
    EXPECT_EQ(dlg_.Text(102), "Tevano");
    // The 16 given to BindText does two jobs: it is set as the typing limit of the edit and is
    // checked again on reading. An integer binding sets no length limit, which reads back as 0.
    EXPECT_EQ(dlg_.Limit(102), 16);
    EXPECT_EQ(dlg_.Limit(100), 0);
    EXPECT_EQ(dlg_.Selection(103), 2);
    EXPECT_EQ(dlg_.RadioIndex(104), 1);

    // Indexes start at 0, so -1 is the value for "nothing chosen", both for the list and for the
    // radio group. Showing it clears the earlier choice and is no error.
    dlg_.type = -1;
    dlg_.source = -1;
    dlg_.UpdateData(false);
    EXPECT_EQ(dlg_.Selection(103), -1);
    EXPECT_EQ(dlg_.RadioIndex(104), -1);
    EXPECT_TRUE(prompt_.Said().empty());
}

TEST_F(DataExchangeTest, ReadingTakesEveryControlBack) {
    dlg_.UpdateData(false);
    // Surrounding blanks and a leading plus sign are accepted: " 12 " gives 12 and "+2" gives 2,
    // which is also the lowest value that the range 2..35 allows.
    dlg_.SetText(100, " 12 ");
    dlg_.SetText(101, "+2");
    dlg_.SetText(102, "0123456789ABCDEF");  // exactly the limit
    // An empty list selection is a valid answer on reading too: type becomes -1 and no box
    // appears.
    dlg_.SetSelection(103, -1);
    dlg_.SetRadioIndex(104, 0);

    ASSERT_TRUE(dlg_.UpdateData(true));
    EXPECT_EQ(dlg_.count, 12);
    EXPECT_EQ(dlg_.wait, 2);
    EXPECT_EQ(dlg_.name, "0123456789ABCDEF");
    EXPECT_EQ(dlg_.type, -1);
    EXPECT_EQ(dlg_.source, 0);
    EXPECT_TRUE(prompt_.Said().empty());
}

TEST_F(DataExchangeTest, ARefusalShowsTheStandardTextAndPutsTheFocusOnTheField) {
    struct Case {
        int id;
        std::string text;
        std::string message;
    };
    // A text that is no integer gets the plain message even where a range is bound, as "3 s"
    // shows. A number outside the range gets the range message, and so does 99999999999, which is
    // too large for a 32-bit int but still counts as a number.
    const Case cases[] = {
        {100, "abc", "Please enter an integer."},
        {100, "", "Please enter an integer."},
        {101, "1", "Please enter an integer between 2 and 35."},
        {101, "36", "Please enter an integer between 2 and 35."},
        {101, "99999999999", "Please enter an integer between 2 and 35."},
        {101, "3 s", "Please enter an integer."},
        {102, "0123456789ABCDEFG", "Please enter no more than 16 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case needs a fresh dialog. Fields are read in binding order, so "abc" left in 100
        // would be refused first and the cases for 101 and 102 would not reach their own field.
        ExchangeDialog dlg;
        dlg.UpdateData(false);
        // The focus starts on the OK button, so finding it on the field afterwards shows that the
        // refusal moved it there.
        dlg.Focus(1);
        dlg.SetText(c.id, c.text);  // the program may put in what the user could not type
        // prompt_ belongs to the fixture and collects boxes across the loop; without clearing it,
        // the count of 1 below would fail from the second case on.
        prompt_.Clear();

        EXPECT_FALSE(dlg.UpdateData(true));
        ASSERT_EQ(prompt_.Said().size(), 1u);
        EXPECT_EQ(prompt_.LastText(), c.message);
        EXPECT_EQ(prompt_.LastIcon(), MessageIcon::Error);
        EXPECT_EQ(dlg.FocusedId(), c.id);
        // The whole text is left selected, so the next key typed replaces it. For the empty text
        // both sides of the comparison are empty.
        EXPECT_EQ(dlg.Edit(c.id)->selectedText().toStdString(), c.text);
        EXPECT_EQ(dlg.Text(c.id), c.text);  // nothing is cut or corrected
    }
}

// Two fields hold bad input, 50 for wait and 25 characters for a name limited to 16, yet one box
// appears, because the read ends at the first refusal. A failed UpdateData(true) can therefore
// leave the variables partly updated.
TEST_F(DataExchangeTest, ReadingStopsAtTheFirstRefusal) {
    dlg_.UpdateData(false);
    dlg_.SetText(100, "8");
    dlg_.SetText(101, "50");
    dlg_.SetText(102, "this text is far too long");
    dlg_.SetSelection(103, 0);

    EXPECT_FALSE(dlg_.UpdateData(true));
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Please enter an integer between 2 and 35."});
    EXPECT_EQ(dlg_.count, 8);        // read before the refusal
    EXPECT_EQ(dlg_.wait, 50);        // taken, then refused, as the framework does
    EXPECT_EQ(dlg_.name, "Tevano");  // never reached
    EXPECT_EQ(dlg_.type, 2);
    EXPECT_EQ(dlg_.FocusedId(), 101);
}

// This differs from a number out of range: "seven" yields no number to store, so count stays -5,
// whereas 50 in the wait field is stored before it is refused.
TEST_F(DataExchangeTest, AnIntegerThatIsNoIntegerLeavesItsValue) {
    dlg_.UpdateData(false);
    dlg_.SetText(100, "seven");
    EXPECT_FALSE(dlg_.UpdateData(true));
    EXPECT_EQ(dlg_.count, -5);
}

}  // namespace
}  // namespace quillon::ui
