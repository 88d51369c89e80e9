// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <cstdlib>
#include <functional>
#include <utility>

#include "tests/toolkit/SampleTemplate.h"
#include "ui/toolkit/ControlHost.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/ProgressControl.h"
#include "ui/toolkit/UpDownControl.h"
#include "ui/toolkit/qt/EditControl.h"
#include "ui/toolkit/qt/GroupBoxControl.h"

namespace quillon::ui {
namespace {

using testing::SampleTemplate;

// Builds real Qt widgets from dialog templates and checks their kind, place, state and response to
// input. Fixture tests each start with a fresh sample template and a Dialog built from it, then
// compare the two by position, since Controls() keeps the template's order, or by control id.
// Calls such as SetRadioIndex and Enable act for the program, while Click and Type act for the
// user and report whether the control accepted the input. The other tests cover the desktop font,
// a group box drawn on its own, and a template hosted in a plain widget through ControlHost.
class ControlHostTest : public ::testing::Test {
  protected:
    // Must stay declared before dlg_: members are initialised in declaration order, and dlg_ is
    // constructed from this template.
    DialogTemplate tmpl_ = SampleTemplate();
    Dialog dlg_{tmpl_};
};

TEST_F(ControlHostTest, CreatesEveryControlInTemplateOrderWithItsKindAndState) {
    ASSERT_EQ(dlg_.Controls().size(), tmpl_.controls.size());
    // Indexed by the integer value of ControlKind, so the predicates must stand in the enum's
    // order. A kind added to the enum needs its predicate at the same position, or the lookup
    // below picks the wrong one or runs past the end.
    const std::function<bool(QWidget*)> isKind[] = {
        [](QWidget* w) {
            // Plain and default buttons are both QPushButton; only isDefault() tells the two kinds
            // apart.
            auto* b = dynamic_cast<QPushButton*>(w);
            return b && !b->isDefault();
        },
        [](QWidget* w) {
            auto* b = dynamic_cast<QPushButton*>(w);
            return b && b->isDefault();
        },
        [](QWidget* w) { return dynamic_cast<EditControl*>(w) != nullptr; },
        [](QWidget* w) { return dynamic_cast<QCheckBox*>(w) != nullptr; },
        [](QWidget* w) { return dynamic_cast<QRadioButton*>(w) != nullptr; },
        [](QWidget* w) { return dynamic_cast<QGroupBox*>(w) != nullptr; },
        [](QWidget* w) { return dynamic_cast<QLabel*>(w) != nullptr; },
        [](QWidget* w) { return dynamic_cast<QLabel*>(w) != nullptr; },
        [](QWidget* w) {
            auto* c = dynamic_cast<QComboBox*>(w);
            return c && !c->isEditable();
        },
        [](QWidget* w) { return dynamic_cast<QTreeWidget*>(w) != nullptr; },
        [](QWidget* w) { return dynamic_cast<ProgressControl*>(w) != nullptr; },
        [](QWidget* w) { return dynamic_cast<UpDownControl*>(w) != nullptr; },
    };
    for (std::size_t i = 0; i < tmpl_.controls.size(); ++i) {
        const ControlTemplate& c = tmpl_.controls[i];
        QWidget* w = dlg_.Controls()[i];
        EXPECT_TRUE(isKind[static_cast<int>(c.kind)](w)) << "control " << i << " id " << c.id;
        EXPECT_EQ(w->isEnabled(), !c.disabled) << "control " << i << " id " << c.id;
        // Several controls may share kNoId, so only a real id can be expected to lead back to this
        // very widget.
        if (c.id != kNoId) {
            EXPECT_EQ(dlg_.Control(c.id), w) << c.id;
        }
    }
    // A lookup yields null for an unknown id, and the typed accessors also do so for a control of
    // another kind.
    EXPECT_EQ(dlg_.Control(4242), nullptr);
    EXPECT_EQ(dlg_.Edit(1001), nullptr);  // a list is not an edit
}

// The desktop's font decides the dialog font's size: twice the stock size gives twice the template's
// points and a form about twice as large, each control still at its template rectangle in the
// dialog's own units. The stock size gives the look as drawn.
TEST(ControlHostFontTest, ALargerDesktopFontGivesAProportionallyLargerExactLayout) {
    const QFont stock = QApplication::font();
    // The sizes expected below, 8 and 16 points, hold only for a 9-point desktop, so a different
    // stock font stops the test here.
    ASSERT_EQ(stock.pointSize(), 9) << "the stock desktop font of these tests";
    const DialogTemplate tmpl = SampleTemplate();
    // Builds the sample dialog under a desktop font of the given size, checks its layout, and
    // returns its font size and its pixel size for comparison.
    const auto layout = [&tmpl, &stock](int desktopPoints) {
        QFont desktop = stock;
        desktop.setPointSize(desktopPoints);
        QApplication::setFont(desktop);
        Dialog dlg(tmpl);
        // The application font is shared by the whole test program, so it is put back as soon as
        // the dialog exists. The dialog must keep the size it took during construction: its font
        // is read only after this.
        QApplication::setFont(stock);
        const DialogUnits& u = dlg.Units();
        for (std::size_t i = 0; i < tmpl.controls.size(); ++i) {
            const ControlTemplate& c = tmpl.controls[i];
            // An up-down's buddy is the control just before it in the template. The bound on i + 1
            // keeps the last control from looking past the end.
            const bool buddy =
                i + 1 < tmpl.controls.size() && tmpl.controls[i + 1].kind == ControlKind::UpDown;
            // One line high, a picture's own size, an up-down and the buddy it takes its place from.
            if (c.kind == ControlKind::DropDownList || c.kind == ControlKind::Icon ||
                c.kind == ControlKind::UpDown || buddy)
                continue;
            EXPECT_EQ(dlg.Controls()[i]->geometry(), u.ToPixels(c.rect))
                << desktopPoints << " pt, control " << i;
        }
        EXPECT_EQ(dlg.size(), u.ToPixels(tmpl.cx, tmpl.cy)) << desktopPoints << " pt";
        return std::pair{dlg.font().pointSize(), dlg.size()};
    };
    const auto [stockPoints, stockSize] = layout(9);
    const auto [largePoints, largeSize] = layout(18);
    EXPECT_EQ(stockPoints, 8);
    // Twice the stock desktop size doubles the template's points: 8 * 18 / 9 = 16.
    EXPECT_EQ(largePoints, 16);
    for (const auto& [small, large] : {std::pair{stockSize.width(), largeSize.width()},
                                       std::pair{stockSize.height(), largeSize.height()}}) {
        // Font metrics and base units are rounded to whole pixels, so the form is not exactly
        // twice as large. A side of 300 pixels may become 510 to 690. The multiplication has to
        // come first, as 17 / 10 alone is 1 in integers.
        EXPECT_GE(large, small * 17 / 10);
        EXPECT_LE(large, small * 23 / 10);
    }
}

TEST_F(ControlHostTest, PlacesControlsAtTheirTemplateRectangles) {
    const DialogUnits& u = dlg_.Units();
    // The numbers in this test repeat those of SampleTemplate() in dialog units, so a change to
    // the sample's rectangles has to be made here too.
    EXPECT_EQ(dlg_.size(), u.ToPixels(230, 190));
    EXPECT_EQ(dlg_.Control(1004)->geometry(), u.ToPixels(DluRect{70, 50, 52, 12}));
    EXPECT_EQ(dlg_.Control(1)->geometry(), u.ToPixels(DluRect{55, 168, 50, 14}));
    EXPECT_EQ(dlg_.Control(1005)->geometry(), u.ToPixels(DluRect{14, 76, 140, 10}));

    // A drop-down list's template height is that of the dropped list; the box itself is one line.
    const QRect list = dlg_.Control(1001)->geometry();
    EXPECT_EQ(list.topLeft(), QPoint(u.X(70), u.Y(14)));
    EXPECT_EQ(list.width(), u.X(70));
    EXPECT_LT(list.height(), u.Y(60));
    EXPECT_EQ(dlg_.ComboBox(1001)->count(), 2);
    EXPECT_EQ(dlg_.ComboBox(1001)->itemText(1), "Span");
}

TEST_F(ControlHostTest, UpDownSitsAtItsBuddysRightEdge) {
    const DialogUnits& u = dlg_.Units();
    UpDownControl* upDown = dlg_.UpDown(1003);
    ASSERT_NE(upDown, nullptr);
    EXPECT_EQ(upDown->Buddy(), dlg_.Edit(1002));
    const QRect buddy = dlg_.Control(1002)->geometry();
    const QRect arrows = upDown->geometry();
    // QRect::right() is left + width - 1, so the first pixel beyond the buddy is right() + 1. A
    // buddy at 100 that is 40 wide has right() 139, and the arrows start at 140.
    EXPECT_EQ(arrows.left(), buddy.right() + 1);
    EXPECT_EQ(arrows.top(), buddy.top());
    EXPECT_EQ(arrows.height(), buddy.height());
    EXPECT_EQ(arrows.width(), u.X(11));
    // The buddy's width must be what is left over, not a conversion of its own. With a base width
    // of 6, X(40) is 60 and X(11) is 16.5, rounded to 17, leaving 43; converting the remaining 29
    // units would give 44 and overlap by a pixel.
    EXPECT_EQ(buddy.width() + arrows.width(), u.X(40));  // the buddy gives up the arrows' width
}

TEST_F(ControlHostTest, TabOrderFollowsTheTemplateOverTabStopsOnly) {
    std::vector<int> expected;
    for (const ControlTemplate& c : tmpl_.controls) {
        // These kinds never take the focus by Tab. Disabled controls stay in the expected list,
        // because neither this filter nor the focus policy read below depends on the enabled
        // state.
        const bool stop = c.kind != ControlKind::Label && c.kind != ControlKind::GroupBox &&
                          c.kind != ControlKind::Icon && c.kind != ControlKind::ProgressBar &&
                          c.kind != ControlKind::UpDown;
        if (stop) expected.push_back(c.id);
    }
    QWidget* first = dlg_.Control(expected.front());
    std::vector<int> chain;
    QWidget* w = first;
    // Qt's focus chain is a ring through all widgets of the window, so the walk ends on returning
    // to its start. The test comes after the step because w equals first on entry.
    do {
        if (w->focusPolicy() & Qt::TabFocus) {
            const int id = dlg_.IdOf(w);
            // The ring also holds widgets that are not template controls, such as the dialog
            // itself. Only a widget that its own id leads back to is counted, so no control is
            // listed twice through an inner widget.
            if (id != kNoId && dlg_.Control(id) == w) chain.push_back(id);
        }
        w = w->nextInFocusChain();
    } while (w != first);
    EXPECT_EQ(chain, expected);
}

TEST_F(ControlHostTest, RadioGroupsFollowTheTemplateNotTheWindow) {
    // A group is named by the id of its first button, and the index counts from 0 within it: index
    // 1 of group 1006 is button 1007. Button 1008 starts a second group although all the buttons
    // share one parent window.
    dlg_.SetRadioIndex(1006, 1);
    dlg_.SetRadioIndex(1008, 0);
    EXPECT_EQ(dlg_.RadioIndex(1006), 1);
    EXPECT_EQ(dlg_.RadioIndex(1008), 0);

    EXPECT_TRUE(dlg_.Click(1006));
    EXPECT_EQ(dlg_.RadioIndex(1006), 0);
    EXPECT_FALSE(dlg_.IsChecked(1007));
    EXPECT_EQ(dlg_.RadioIndex(1008), 0);  // the other group is untouched

    // Index -1 clears the whole group, which a user cannot do by clicking, since a click always
    // leaves one button checked.
    dlg_.SetRadioIndex(1006, -1);
    EXPECT_EQ(dlg_.RadioIndex(1006), -1);
    EXPECT_FALSE(dlg_.IsChecked(1006));
    EXPECT_FALSE(dlg_.IsChecked(1007));
}

TEST_F(ControlHostTest, GroupBoxesLieBehindTheControlsTheySurround) {
    // The group boxes come last in the template; a click inside them must still reach the controls.
    for (int id : {1002, 1005, 1006}) {
        QWidget* control = dlg_.Control(id);
        // childAt() returns the topmost child at a point, so a group box stacked above the control
        // would be found instead of it.
        QWidget* hit = dlg_.childAt(control->geometry().center());
        ASSERT_NE(hit, nullptr) << id;
        EXPECT_EQ(dlg_.IdOf(hit), id);
    }
}

// The frame shows against the window in a light theme and in a high-contrast black one.
TEST(GroupBoxControlTest, TheFrameContrastsWithTheWindowInEveryTheme) {
    // Each theme is imposed through the box's own palette, so the result does not depend on the
    // desktop running the test.
    const struct {
        const char* theme;
        QColor window;
        QColor text;
    } themes[] = {{"light", QColor(0xEF, 0xEF, 0xEF), Qt::black},
                  {"high contrast black", Qt::black, Qt::white},
                  {"high contrast white", Qt::white, Qt::black}};
    for (const auto& t : themes) {
        SCOPED_TRACE(t.theme);
        GroupBoxControl box(QStringLiteral("Group"));
        QPalette palette = box.palette();
        palette.setColor(QPalette::Window, t.window);
        palette.setColor(QPalette::WindowText, t.text);
        box.setPalette(palette);
        box.resize(120, 60);
        QImage image(box.size(), QImage::Format_RGB32);
        // The image starts in the window colour, so a frame that was not drawn gives a difference
        // of 0 and fails the check.
        image.fill(t.window);
        box.render(&image);
        // The left edge, half way down: the frame line.
        const QColor line = image.pixelColor(0, 40);
        // Lightness runs from 0 to 255. On the light theme's window, 239, the line must be 198 or
        // darker; on black it must be 41 or lighter.
        EXPECT_GT(std::abs(line.lightness() - t.window.lightness()), 40) << line.name().toStdString();
    }
}

TEST_F(ControlHostTest, ListsStartWithoutSelection) {
    EXPECT_EQ(dlg_.Selection(1001), -1);
    // A valid selection comes first, so that the -1 expected after the bad index shows that the
    // selection was cleared and not merely left alone.
    dlg_.SetSelection(1001, 1);
    EXPECT_EQ(dlg_.Selection(1001), 1);
    dlg_.SetSelection(1001, 7);  // no such entry: no selection, as on Windows
    EXPECT_EQ(dlg_.Selection(1001), -1);
}

TEST_F(ControlHostTest, LabelsShowAmpersandsAsWindowsStaticTextDoes) {
    // Reached by its place in the template, so inserting a control before index 14 of the sample
    // moves this check to another widget.
    EXPECT_EQ(dynamic_cast<QLabel*>(dlg_.Controls()[14])->text(), "RAID Type:");
    EXPECT_EQ(dlg_.Text(1014), "Stripe & Size:");
    EXPECT_EQ(dlg_.Text(1016), "A&&B");  // no-prefix style: as typed
}

TEST_F(ControlHostTest, StateHelpersActOnTheControlOfTheId) {
    dlg_.Enable(1004);
    EXPECT_TRUE(dlg_.IsEnabled(1004));
    dlg_.Enable(1002, false);
    EXPECT_FALSE(dlg_.IsEnabled(1002));
    // An up-down and its buddy are separate controls with separate ids: disabling the edit does
    // not reach the arrows.
    EXPECT_TRUE(dlg_.IsEnabled(1003));  // the up-down keeps its own state

    dlg_.SetReadOnly(1002);
    EXPECT_TRUE(dlg_.IsReadOnly(1002));
    dlg_.SetReadOnly(1002, false);
    EXPECT_FALSE(dlg_.IsReadOnly(1002));

    dlg_.Show(1013, false);
    EXPECT_FALSE(dlg_.IsShown(1013));
    dlg_.Show(1013);
    // The test never shows the dialog itself, and QWidget::isVisible() is false while a parent is
    // hidden. IsShown() therefore has to report the control's own state.
    EXPECT_TRUE(dlg_.IsShown(1013));

    dlg_.SetCheck(1005, true);
    EXPECT_TRUE(dlg_.IsChecked(1005));
    dlg_.SetCheck(1005, false);
    EXPECT_FALSE(dlg_.IsChecked(1005));

    dlg_.SetText(1002, "12");
    EXPECT_EQ(dlg_.Text(1002), "12");
    dlg_.SetText(1015, "Order");
    EXPECT_EQ(dlg_.Text(1015), "Order");

    dlg_.Focus(1012);  // disabled: cannot take the focus
    EXPECT_EQ(dlg_.FocusedId(), kNoId);
    // The edit was disabled earlier in this test and could not take the focus until it is enabled
    // again.
    dlg_.Enable(1002);
    dlg_.Focus(1002);
    EXPECT_EQ(dlg_.FocusedId(), 1002);
}

TEST_F(ControlHostTest, TheUserCannotActOnDisabledOrHiddenControls) {
    int clicks = 0;
    dlg_.MapCommand(1012, [&] { ++clicks; });
    EXPECT_FALSE(dlg_.Click(1012));  // created disabled
    // Enabled but hidden, so the refusal that follows can only come from the control being hidden.
    dlg_.Enable(1012);
    dlg_.Show(1012, false);
    EXPECT_FALSE(dlg_.Click(1012));
    dlg_.Show(1012);
    EXPECT_TRUE(dlg_.Click(1012));
    // One accepted click out of three: the refused ones must not reach the handler either.
    EXPECT_EQ(clicks, 1);

    EXPECT_FALSE(dlg_.Click(1008));  // a disabled radio button stays unchecked
    EXPECT_FALSE(dlg_.IsChecked(1008));
    EXPECT_FALSE(dlg_.Type(1004, "x"));
    EXPECT_EQ(dlg_.Text(1004), "");
    // Enabled again, so that being read-only is the only reason left to refuse the typing.
    dlg_.Enable(1004);
    dlg_.SetReadOnly(1004);
    EXPECT_FALSE(dlg_.Type(1004, "x"));
}

}  // namespace
}  // namespace quillon::ui

namespace quillon::ui {
namespace {

// A form inside the main window is a plain widget hosting a template, not a dialog.
TEST(ControlHostFormTest, APlainWidgetHostsATemplateAndDispatchesItsClicks) {
    using K = ControlKind;
    const DialogTemplate form{
        .id = 139,
        .cx = 276,
        .cy = 148,
        .childForm = true,
        .controls =
            {{.id = 1000,
              .kind = K::Tree,
              .rect = {7, 7, 159, 132},
              .style = style::Border | style::NoScroll},
             {.id = 1006, .kind = K::PushButton, .text = "Rescan 1394 Bus", .rect = {175, 7, 88, 14}}},
    };
    QWidget view;
    // The host works on a widget it is given, so view is declared first and outlives it.
    ControlHost host(view, form);
    int rescans = 0;
    host.MapCommand(1006, [&] { ++rescans; });

    EXPECT_TRUE(host.Click(1006));
    EXPECT_EQ(rescans, 1);
    ASSERT_NE(host.Tree(1000), nullptr);
    EXPECT_EQ(host.Tree(1000)->parentWidget(), &view);
    EXPECT_EQ(host.Tree(1000)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The form names no font size and still gets 8 points on the 9-point desktop, set on the
    // hosting widget itself.
    EXPECT_EQ(view.font().pointSize(), 8);
    EXPECT_FALSE(host.SendCommand(1));  // no dialog behind it: OK means nothing here
}

}  // namespace
}  // namespace quillon::ui
