// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QTest>

#include "ui/toolkit/qt/EditControl.h"

namespace quillon::ui {
namespace {

// Checks how an edit control keeps to its length limit. Input through insert() or the keyboard is
// cut to the room left, while SetText() may store a longer text whole. A text already over the
// limit can be shortened but takes no further input until there is room again. Without a limit,
// text of any length goes in.
TEST(EditControlTest, TheUserCannotTypeOrInsertBeyondTheLimit) {
    struct Case {
        const char* before;
        int cursor;
        const char* inserted;
        const char* after;
    };
    const Case cases[] = {
        {"", 0, "1234567890", "123456"},
        {"abcd", 2, "XYZ", "abXYcd"},  // the tail of the insertion is dropped, not the text's end
        {"abcdef", 6, "g", "abcdef"},
        {"abc", 3, "de", "abcde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inserted);
        EditControl edit;
        edit.SetLimit(6);
        edit.SetText(c.before);
        edit.setCursorPosition(c.cursor);
        // The room is the limit less the present length: with "abcd" and a limit of 6 two
        // characters fit, so "XYZ" enters as "XY" at position 2.
        edit.insert(c.inserted);
        EXPECT_EQ(edit.text(), c.after);
    }
}

TEST(EditControlTest, KeysTypedAtTheLimitAreDropped) {
    EditControl edit;
    edit.SetLimit(2);
    QTest::keyClicks(&edit, "A0B");
    EXPECT_EQ(edit.text(), "A0");
}

TEST(EditControlTest, TheProgramsTextIsKeptWholeAndCanOnlyShrink) {
    EditControl edit;
    edit.SetLimit(4);
    edit.SetText("longer than four");
    EXPECT_EQ(edit.text(), "longer than four");

    edit.end(false);
    // Deleting one of the 16 characters leaves 15, still over the limit of 4, so the X that
    // follows is dropped.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "longer than fou");
    QTest::keyClick(&edit, Qt::Key_X);
    EXPECT_EQ(edit.text(), "longer than fou");

    // Typing replaces the selection, so the old text no longer counts against the limit and the
    // first four of the six keys fit.
    edit.selectAll();
    QTest::keyClicks(&edit, "abcdef");
    EXPECT_EQ(edit.text(), "abcd");
}

TEST(EditControlTest, NoLimitMeansAnyLength) {
    EditControl edit;
    const QString text(300, u'x');
    edit.insert(text);
    EXPECT_EQ(edit.text(), text);
}

}  // namespace
}  // namespace quillon::ui
