// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "device/CQuillonDoc.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeWork.h"
#include "testkit/SimBridges.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/toolkit/ScriptedFileChooser.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/app/CAboutDialog.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/InputBlocker.h"

namespace quillon::test {

// The desktop program's shell (the menu, the main window and its device view) as both toolkits
// must show it, checked through the view's shared calls. What only a toolkit can tell (its menu
// objects, its tree items, pixels and window rectangles) each toolkit's test reads from its own
// controls and hands in.

// One menu as shown: its title and its items (text and command id; a separator is {"", 0}).
struct ShownMenu {
    std::string title;
    std::vector<std::pair<std::string, int>> items;
};

// File with History... and Exit, Help with About, in that order, with the commands' ids (Exit's and
// About's the framework's own).
inline void ExpectTheMenu(const std::vector<ShownMenu>& shown) {
    const std::vector<ShownMenu> expected = {
        {"&File", {{"&History...", 32771}, {"", 0}, {"E&xit", 57665}}},
        {"&Help", {{"&About Quillon...", 57664}}},
    };
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown[i].title, expected[i].title);
        EXPECT_EQ(shown[i].items, expected[i].items) << expected[i].title;
    }
}

// The tree as a toolkit's test reads it from its own control.
struct ShownTree {
    std::function<std::string()> rootText;
    std::function<bool()> rootExpanded;
    std::function<std::vector<std::string>()> childTexts;
    // Selects the root's child `index`, or the root itself for -1, as a click on it does.
    std::function<void(int index)> select;
    // The selected item: the root's child index, -1 for the root itself.
    std::function<int()> selected;
    // The image-list index of the root's child `index` picture (-1 for the root's own).
    std::function<int(int index)> picture;
};

inline void ExpectBridgeButtons(ui::CQuillonView& view, bool enabled) {
    EXPECT_EQ(view.IsEnabled(ui::CQuillonView::IdConfigurationEditor), enabled);
    EXPECT_EQ(view.IsEnabled(ui::CQuillonView::IdDownloadFirmware), enabled);
    EXPECT_TRUE(view.IsEnabled(ui::CQuillonView::IdRescanBus));
}

// No bridges: "System" holds the placeholder alone, which is selected; only Rescan works.
inline void ExpectThePlaceholderAlone(ui::CQuillonView& view, const ShownTree& tree) {
    EXPECT_EQ(tree.rootText(), "System");
    EXPECT_TRUE(tree.rootExpanded());
    EXPECT_EQ(tree.childTexts(), std::vector<std::string>{"No Device Found ..."});
    EXPECT_EQ(tree.selected(), 0);
    EXPECT_EQ(view.TreeCtrl().SelectedKind(), ui::CScsiTreeCtrl::ItemKindNoDevice);
    EXPECT_EQ(view.TreeCtrl().SelectedIndex(), 0);
    EXPECT_EQ(view.GetSelectedBridge(), nullptr);
    EXPECT_EQ(tree.picture(0), view.TreeCtrl().Indices().NoDevice);
    ExpectBridgeButtons(view, false);
    EXPECT_FALSE(view.Click(ui::CQuillonView::IdConfigurationEditor));
}

// Two or more bridges: the buttons work exactly while a bridge is selected, on the bridge selected.
inline void ExpectTheBridgeButtonsFollowTheSelection(ui::CQuillonView& view, CQuillonDoc& doc,
                                                     const ShownTree& tree) {
    using Tree = ui::CScsiTreeCtrl;
    ASSERT_GE(tree.childTexts().size(), 2u);
    EXPECT_EQ(tree.selected(), 0);  // the first bridge from the start
    const struct {
        const char* what;
        int item;
        bool enabled;
        std::uint8_t kind;
        int index;
    } cases[] = {
        {"system", -1, false, Tree::ItemKindSystem, -1},
        {"second bridge", 1, true, Tree::ItemKindBridge, 1},
        {"first bridge", 0, true, Tree::ItemKindBridge, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tree.select(c.item);
        EXPECT_EQ(tree.selected(), c.item);
        EXPECT_EQ(view.TreeCtrl().SelectedKind(), c.kind);
        EXPECT_EQ(view.GetSelectedBridge(), c.index < 0 ? nullptr : doc.GetDevice(c.index));
        ExpectBridgeButtons(view, c.enabled);
    }
}

// The bridges the pictures test starts with, one per device type, in this order, and the picture
// each shows.
struct PictureCase {
    std::uint8_t deviceType;
    int ui::CScsiTreeCtrl::ImageIndices::*picture;
};

inline std::vector<PictureCase> PictureCases() {
    using I = ui::CScsiTreeCtrl::ImageIndices;
    return {
        {0x0E, &I::Drive}, {0x00, &I::Drive}, {0x07, &I::Drive},   {0x05, &I::Disc},
        {0x04, &I::Disc},  {0x01, &I::Tape},  {0x03, &I::Unknown}, {0x1F, &I::Unknown},
    };
}

inline void ExpectAPicturePerDeviceType(ui::CQuillonView& view, const ShownTree& tree) {
    const ui::CScsiTreeCtrl::ImageIndices& images = view.TreeCtrl().Indices();
    const std::vector<PictureCase> cases = PictureCases();
    EXPECT_EQ(tree.picture(-1), images.System);
    ASSERT_EQ(tree.childTexts().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(tree.picture(static_cast<int>(i)), images.*cases[i].picture)
            << "device type " << int(cases[i].deviceType);
    }
}

// A bridge whose block arrived short (500 of 512 bytes) is listed, but the editor refuses it and
// says why; nothing is written.
inline void ExpectAShortBlockIsRefusedWithTheReason(ui::CQuillonView& view,
                                                    ui::testing::ScriptedModalRunner& modal,
                                                    ui::testing::ScriptedPrompt& prompt) {
    EXPECT_TRUE(view.Click(ui::CQuillonView::IdConfigurationEditor));
    EXPECT_TRUE(modal.Ran().empty());
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"Can't get configuration information of the selected device\n"
                                       "The device reported: only 500 of 512 bytes moved."});
    EXPECT_EQ(prompt.LastIcon(), MessageIcon::Error);
}

// The editor belongs to the main window, which takes no input while it is up and takes it again
// afterwards, with the focus back on the button that opened it. `owner` tells whether a dialog
// is owned by the main window; `frameTakesInput` whether the main window takes input.
inline void ExpectTheEditorBelongsToTheMainWindow(ui::CQuillonView& view,
                                                  ui::testing::ScriptedModalRunner& modal,
                                                  const std::function<bool(ui::Dialog&)>& ownedByTheFrame,
                                                  const std::function<bool()>& frameTakesInput) {
    view.Focus(ui::CQuillonView::IdConfigurationEditor);
    bool owned = false;
    bool inputUnder = true;
    modal.Then([&](ui::Dialog& editor) {
        owned = ownedByTheFrame(editor);
        inputUnder = frameTakesInput();
        editor.Click(ui::Dialog::IdCancel);
    });
    EXPECT_TRUE(view.Click(ui::CQuillonView::IdConfigurationEditor));
    EXPECT_EQ(modal.Ran(), std::vector<int>{140});
    EXPECT_TRUE(owned);
    EXPECT_FALSE(inputUnder);
    EXPECT_TRUE(frameTakesInput());
    EXPECT_EQ(view.FocusedId(), ui::CQuillonView::IdConfigurationEditor);
}

// The program as a shell check drives it: the view and its document over simulated bridges, the
// doubles, and what only the toolkit can tell.
struct ShellUnderTest {
    ui::CQuillonView& view;
    CQuillonDoc& doc;
    sim::SimulatedTransport& transport;
    ui::testing::ScriptedPrompt& prompt;
    ui::testing::ScriptedFileChooser& files;
    ui::testing::ScriptedModalRunner& modal;
    FakeWork& work;
    // The main window takes input (its menu and its client).
    std::function<bool()> frameTakesInput;
    // The note "Bridges changed" is on screen.
    std::function<bool()> changedNoteShown;

    std::size_t Sent(std::uint8_t opcode, int selector = -1) const {
        std::size_t n = 0;
        for (const auto& c : transport.SentCommands())
            n += c.cdb[0] == opcode && (selector < 0 || c.cdb[4] == selector);
        return n;
    }
};

inline constexpr std::uint8_t kInquiryOpcode = 0x12;
inline constexpr std::uint8_t kWriteBufferOpcode = 0x3B;

// Modal means modal, with two bridges listed: under the firmware question the main window takes no
// input and nothing reaches a command that could change the list or start a second transfer (a
// second download would choose an image the program refuses); the image confirmed is the one the
// confirmed bridge receives, and a device change waits for the user. `underTheQuestion` adds what
// the toolkit's own controls send meanwhile (clicks on the buttons, the note's Rescan).
inline void ExpectNothingElseStartsUnderTheFirmwareQuestion(ShellUnderTest& s,
                                                            const std::function<void()>& underTheQuestion) {
    using ui::CQuillonView;
    TempFolder dir;
    const std::vector<std::uint8_t> image = MakeImage(4000, 4000, 2, 0x0A);
    std::vector<std::uint8_t> refused = MakeImage(4000);
    refused[64] = 0x00;
    s.files.Choose(dir.WriteFile("good.upd", image));
    s.files.Choose(dir.WriteFile("refused.upd", refused));
    s.prompt.AnswerConfirm(true);
    const BridgeDevice* first = s.doc.GetDevice(0);
    const std::size_t inquiries = s.Sent(kInquiryOpcode);
    bool asked = false;
    s.prompt.WhileAsking([&] {
        asked = true;
        EXPECT_TRUE(s.view.IsBusy());
        EXPECT_FALSE(s.frameTakesInput());
        // The commands as the menu, the note's button or a device event reach them.
        s.view.OnDownloadFirmware();
        s.view.OnConfigurationEditor();
        s.view.OnRescanBus();
        s.view.OnDevicesChanged();
        underTheQuestion();
    });

    EXPECT_TRUE(s.view.Click(CQuillonView::IdDownloadFirmware));

    EXPECT_TRUE(asked);
    EXPECT_EQ(s.files.Requests().size(), 1u);      // no second file dialog
    EXPECT_TRUE(s.modal.Ran().empty());            // no editor
    EXPECT_EQ(s.Sent(kInquiryOpcode), inquiries);  // no rescan
    EXPECT_EQ(s.doc.GetDevice(0), first);
    EXPECT_EQ(s.Sent(kWriteBufferOpcode, 0x00), 1u);  // one firmware transfer
    ASSERT_EQ(s.transport.Bridges().size(), 2u);
    EXPECT_EQ(s.transport.Bridges()[0].firmware, image);
    EXPECT_TRUE(s.transport.Bridges()[1].firmware.empty());
    EXPECT_EQ(s.prompt.LastText().rfind("Download Firmware Completed.", 0), 0u) << s.prompt.LastText();
    // The change waits for the user, and the main window takes input again.
    EXPECT_TRUE(s.changedNoteShown());
    EXPECT_TRUE(s.frameTakesInput());
    EXPECT_FALSE(s.view.IsBusy());
}

// What the question asks for the bridge "disk" of MakeBridge("disk", {Disk(0)}, 1) and an image of
// version 2.0A: the versions and the advice, then which bridge and the warning not to unplug it,
// then the question as the last line above the buttons.
inline const std::string kNewerFirmwareQuestionForTheDisk =
    "Version of the current firmware = 1.05\nVersion of the firmware to be downloaded = 2.0A\n\n"
    "You're downloading a newer version of \nfirmware. Make sure all applications are\nclosed before "
    "downloading.\n\n"
    "Bridge: Tevano  Bridge disk     1.05\nPath: \\\\.\\PhysicalDrive0\nUnique ID: 000AB00000000001\n\n"
    "Do not unplug or power off the bridge until the transfer has finished.\n\n"
    "Do you want to continue ?";

inline const std::string kFirmwareCompleted =
    "Download Firmware Completed.\n\n"
    "Please power off the device and disconnect it from the system.\n"
    "To use it again, power on and re-connect it to the system.\n"
    "Then click \"Rescan 1394 Bus\" button.";

// With the one bridge "disk" listed: "Download Firmware ..." asks for a *.upd file, asks the question
// naming the bridge, sends the image behind the progress window while the program takes no input,
// says it is done, and rescans nothing. `progressTitle` gives the caption of the progress window on
// screen (empty when none is); `duringTransfer` adds what the toolkit's test tries meanwhile.
inline void ExpectTheFirmwareGoesBehindTheProgressWindowAfterTheQuestion(
    ShellUnderTest& s, const std::function<std::string()>& progressTitle,
    const std::function<void()>& duringTransfer) {
    using ui::CQuillonView;
    TempFolder dir;
    const std::vector<std::uint8_t> image = MakeImage(4000, 4000, 2, 0x0A);
    s.files.Choose(dir.WriteFile("good.upd", image));
    s.prompt.AnswerConfirm(true);
    s.work.finishAfterSleeps = 1;
    const std::size_t inquiries = s.Sent(kInquiryOpcode);
    const BridgeDevice* selected = s.view.GetSelectedBridge();
    std::vector<std::string> titles;
    s.work.duringSleep = [&] {
        titles.push_back(progressTitle());
        EXPECT_TRUE(ui::InputBlocker::Active());
        duringTransfer();
    };

    EXPECT_TRUE(s.view.Click(CQuillonView::IdDownloadFirmware));

    ASSERT_EQ(s.files.Requests().size(), 1u);
    EXPECT_FALSE(s.files.Requests()[0].save);
    EXPECT_EQ(s.files.Requests()[0].filter, "Firmware Binary File (*.upd)|*.upd||");
    ASSERT_FALSE(titles.empty());
    for (const std::string& t : titles) EXPECT_EQ(t, "Download In Progress ...");
    ASSERT_EQ(s.prompt.Said().size(), 2u);
    EXPECT_EQ(s.prompt.Said()[0].text, kNewerFirmwareQuestionForTheDisk);
    EXPECT_TRUE(s.prompt.Said()[0].question);
    EXPECT_EQ(s.prompt.Said()[1].text, kFirmwareCompleted);
    EXPECT_EQ(s.prompt.Said()[1].icon, MessageIcon::Information);
    EXPECT_EQ(s.Sent(kWriteBufferOpcode, 0x00), 1u);
    EXPECT_EQ(s.transport.Bridges()[0].firmware, image);
    EXPECT_EQ(s.Sent(kInquiryOpcode), inquiries);  // nothing rescanned
    EXPECT_EQ(progressTitle(), "");
    EXPECT_FALSE(ui::InputBlocker::Active());
    EXPECT_EQ(s.view.GetSelectedBridge(), selected);
    EXPECT_TRUE(s.view.IsEnabled(CQuillonView::IdDownloadFirmware));
}

// The keys of the main window as each toolkit delivers them to its own controls.
struct ShellKeys {
    // F5 where the focus is on the form's control `id`.
    std::function<void(int id)> pressF5;
    // Enter on the tree.
    std::function<void()> pressEnterOnTree;
    // Enter where the focus is on the form's push button `id`.
    std::function<void(int id)> pressEnterOnButton;
    // A click of the mouse on the form's push button `id`, then Enter wherever the focus is.
    std::function<void(int id)> clickButton;
    std::function<void()> pressEnter;
    // A double-click on the root's child `index` (-1 the root), as the mouse gives it.
    std::function<void(int index)> doubleClick;
};

// A keyboard-only user: the tree has the focus from the start, F5 rescans wherever the focus is in
// the form, and the tree keeps the focus.
inline void ExpectF5RescansWhereverTheFocusIsInTheForm(ShellUnderTest& s, const ShellKeys& keys) {
    using ui::CQuillonView;
    EXPECT_EQ(s.view.FocusedId(), CQuillonView::IdTree);
    for (int id : {CQuillonView::IdTree, CQuillonView::IdDownloadFirmware}) {
        const std::size_t inquiries = s.Sent(kInquiryOpcode);
        keys.pressF5(id);
        EXPECT_GT(s.Sent(kInquiryOpcode), inquiries) << id;
    }
    EXPECT_EQ(s.view.FocusedId(), CQuillonView::IdTree);
}

// Enter on a push button that has the focus is its click, as in every dialog: a user who tabbed
// to "Rescan 1394 Bus" rescans with Enter as with Space.
inline void ExpectEnterOnAFocusedButtonClicksIt(ShellUnderTest& s, const ShellKeys& keys) {
    const std::size_t inquiries = s.Sent(kInquiryOpcode);
    keys.pressEnterOnButton(ui::CQuillonView::IdRescanBus);
    EXPECT_GT(s.Sent(kInquiryOpcode), inquiries);
}

// A click gives a push button the focus as Tab does: Enter then presses that button again.
inline void ExpectEnterPressesTheButtonAClickFocused(ShellUnderTest& s, const ShellKeys& keys) {
    const std::size_t before = s.Sent(kInquiryOpcode);
    keys.clickButton(ui::CQuillonView::IdRescanBus);
    const std::size_t clicked = s.Sent(kInquiryOpcode);
    EXPECT_GT(clicked, before);
    EXPECT_EQ(s.view.FocusedId(), ui::CQuillonView::IdRescanBus);
    keys.pressEnter();
    EXPECT_GT(s.Sent(kInquiryOpcode), clicked);
}

// Tab's round from the tree, as the toolkit's own Tab goes: the form's buttons in template order,
// nothing unseen between them, then the tree again.
inline void ExpectTabStopsOnlyOnTheVisibleControls(const std::vector<int>& stopsAfterTheTree) {
    using ui::CQuillonView;
    EXPECT_EQ(stopsAfterTheTree,
              (std::vector<int>{CQuillonView::IdDownloadFirmware, CQuillonView::IdConfigurationEditor,
                                CQuillonView::IdRescanBus}));
}

// With two bridges listed, Enter or a double-click on a bridge opens the editor, with the focus back
// on the tree afterwards; neither does anything on "System".
inline void ExpectEnterOrADoubleClickOnABridgeOpensTheEditor(ShellUnderTest& s, const ShownTree& tree,
                                                             const ShellKeys& keys) {
    using ui::CQuillonView;
    s.modal.Then([](ui::Dialog& editor) { editor.Click(ui::Dialog::IdCancel); });
    keys.pressEnterOnTree();
    EXPECT_EQ(s.modal.Ran(), std::vector<int>{140});
    EXPECT_EQ(s.view.FocusedId(), CQuillonView::IdTree);

    s.modal.Then([](ui::Dialog& editor) { editor.Click(ui::Dialog::IdCancel); });
    tree.select(1);
    keys.doubleClick(1);
    EXPECT_EQ(s.modal.Ran(), (std::vector<int>{140, 140}));
    EXPECT_EQ(s.view.GetSelectedBridge(), s.doc.GetDevice(1));

    tree.select(-1);
    keys.pressEnterOnTree();
    keys.doubleClick(-1);
    EXPECT_EQ(s.modal.Ran().size(), 2u);
}

// The main window as the program opens it: its caption and icon, the tree with "System" open over
// the document's bridges in device-list order (or the placeholder) and the first child selected,
// the window fitted to the form, nothing said.
struct ShownStart {
    std::string caption;
    bool hasIcon = false;
    bool visible = false;
    bool fittedToTheForm = false;
};

inline void ExpectTheWindowAsItOpens(ui::CQuillonView& view, CQuillonDoc& doc, const ShownTree& tree,
                                     const ShownStart& shown, ui::testing::ScriptedPrompt& prompt) {
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.caption, "1394 Configuration Utility ZOLT-HM7712-C3");
    EXPECT_TRUE(shown.hasIcon);
    EXPECT_TRUE(shown.fittedToTheForm);
    EXPECT_EQ(tree.rootText(), "System");
    EXPECT_TRUE(tree.rootExpanded());
    std::vector<std::string> expected;
    for (int i = 0; i < doc.DeviceCount(); ++i) expected.push_back(doc.GetDevice(i)->DescriptionText());
    if (expected.empty()) expected.push_back("No Device Found ...");
    EXPECT_EQ(tree.childTexts(), expected);
    EXPECT_EQ(tree.selected(), 0);
    ExpectBridgeButtons(view, doc.DeviceCount() > 0);
    EXPECT_TRUE(prompt.Said().empty());
}

// Help > About shows box 100 with its texts; OK closes it and nothing else changes. `about` gives
// the command as the menu does, `labels` the box's non-empty static texts in template order.
inline void ExpectAboutShowsTheBoxAndChangesNothing(
    ui::CQuillonView& view, ui::testing::ScriptedModalRunner& modal, ui::testing::ScriptedPrompt& prompt,
    const ShownTree& tree, const std::function<void()>& about,
    const std::function<std::vector<std::string>(ui::Dialog&)>& labels) {
    const int selected = tree.selected();
    modal.Then([&](ui::Dialog& dlg) {
        EXPECT_EQ(dlg.TemplateId(), ui::CAboutDialog::kTemplateId);
        EXPECT_EQ(labels(dlg),
                  (std::vector<std::string>{"1394 Configuration Utility for ZOLT-HM7712-C3 VER:1.0",
                                            "Copyright 2026 The Quillon developers. MIT License."}));
        EXPECT_TRUE(dlg.Click(ui::Dialog::IdOk));
    });
    about();
    EXPECT_EQ(modal.Ran(), std::vector<int>{ui::CAboutDialog::kTemplateId});
    EXPECT_TRUE(modal.AllPlayed());
    EXPECT_EQ(tree.selected(), selected);
    EXPECT_TRUE(view.IsEnabled(ui::CQuillonView::IdRescanBus));
    EXPECT_TRUE(prompt.Said().empty());
}

// A bridge's label in the tree is its identification text as stored: the 8 vendor, 16 product and 4
// revision characters, blanks and bytes above 7Fh kept, ending at a zero byte.
struct LabelCase {
    const char* what;
    std::string vendor, product, revision;
    std::string label;
};

inline void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.what;
}

inline std::string LabelCaseName(const LabelCase& c) {
    std::string name = c.what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

inline std::vector<LabelCase> LabelCases() {
    return {
        {"padded", "Tevano", "FireDrive", "1.05", "Tevano  FireDrive       1.05"},
        {"every field full", "ABCDEFGH", "0123456789abcdef", "2.0A", "ABCDEFGH0123456789abcdef2.0A"},
        {"cut at a zero byte", "Tevano", std::string("Fire\0Drive", 10), "1.05", "Tevano  Fire"},
        {"leading blanks kept", "  Tev", " Box", "1.05", "  Tev    Box            1.05"},
        {"bytes above 7Fh", "Tev\xE9no", "Box", "1.05", "Tev\xE9no  Box             1.05"},
    };
}

// The one bridge a label case is shown on.
inline sim::SimulatedBridge LabelledBridge(const LabelCase& c) {
    sim::SimulatedBridge b = MakeBridge("b", {Disk(0)}, 1);
    b.vendor = c.vendor;
    b.product = c.product;
    b.revision = c.revision;
    return b;
}

inline void ExpectTheLabel(const ShownTree& tree, const LabelCase& c) {
    EXPECT_EQ(tree.childTexts(), std::vector<std::string>{c.label});
}

// Sixteen bridges of one disk each, named `name` and their number: more than the tree shows at once.
inline std::vector<sim::SimulatedBridge> SixteenBridges(const std::string& name) {
    std::vector<sim::SimulatedBridge> bridges;
    for (int i = 0; i < 16; ++i)
        bridges.push_back(MakeBridge(name + std::to_string(i), {Disk(i)}, static_cast<std::uint8_t>(i + 1)));
    return bridges;
}

// Sixteen bridges do not fit the tree: it scrolls, and the selected bridge is always in sight.
// `inSight` tells whether the root's child `index` is whole inside the tree's visible area.
inline void ExpectSixteenBridgesScrollWithTheSelectionInSight(ui::CQuillonView& view, CQuillonDoc& doc,
                                                              const ShownTree& tree,
                                                              const std::function<bool(int index)>& inSight) {
    ASSERT_EQ(tree.childTexts().size(), 16u);
    for (int i : {15, 0, 9}) {
        tree.select(i);
        EXPECT_TRUE(inSight(i)) << "bridge " << i << " is out of sight";
        EXPECT_EQ(view.GetSelectedBridge(), doc.GetDevice(i)) << i;
    }
}

// A rectangle in the main window's client area, in pixels; right and bottom are past its edge.
struct ShownBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The note below the buttons reads whole: it has the height its text needs at its width, lies
// inside the main window's client area (nothing hidden below the window's edge) and below the
// buttons.
inline void ExpectTheWholeNoteShown(const ShownBox& note, int textHeight, const ShownBox& client,
                                    int buttonsBottom) {
    EXPECT_GE(note.bottom - note.top, textHeight) << "the text is cut at the note's bottom";
    EXPECT_GE(note.left, client.left);
    EXPECT_GE(note.top, client.top);
    EXPECT_LE(note.right, client.right) << "the note reaches past the window";
    EXPECT_LE(note.bottom, client.bottom) << "the note reaches past the window";
    EXPECT_GE(note.top, buttonsBottom);
}

inline bool Overlap(const ShownBox& a, const ShownBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The note "Bridges changed" and the tree around it as a toolkit's test reads them, in the form's
// pixels.
struct ShownChangedNote {
    // The note's frame, and the whole tree control.
    std::function<ShownBox()> note;
    std::function<ShownBox()> tree;
    // Of each bridge item, the part of its row on screen: its rectangle clipped to the tree's
    // client area (empty when scrolled out of it).
    std::function<std::vector<ShownBox>()> bridgeRows;
    // Makes the main window larger by (dx, dy); tells how much larger than the form the form's area
    // became.
    std::function<std::pair<int, int>(int dx, int dy)> grow;
    // The note's Rescan, as the mouse clicks it.
    std::function<void()> clickRescan;
};

// With sixteen bridges listed and a device change under a dialog, the note shows at the bottom of the
// tree's place and no bridge's row is under it, with the last or the first bridge in sight, at the
// window's first size and larger (the last bridge, selected before, stays in sight as the tree
// shortens); its Rescan hides it and the tree takes its full height again.
inline void ExpectTheChangedNoteCoversNoBridge(ShellUnderTest& s, const ShownTree& items,
                                               const ShownChangedNote& shown) {
    using ui::CQuillonView;
    ASSERT_EQ(s.doc.DeviceCount(), 16);
    ASSERT_FALSE(s.changedNoteShown());
    const ShownBox full0 = shown.tree();
    // A row whole in sight has the rows' full height; a row cut by the tree's edge has less.
    const auto inSight = [](const std::vector<ShownBox>& rows, std::size_t i) {
        int whole = 0;
        for (const ShownBox& r : rows) whole = std::max(whole, r.bottom - r.top);
        return whole > 0 && rows[i].bottom - rows[i].top == whole;
    };
    items.select(15);  // at the bottom of the whole tree
    s.modal.Then([&s](ui::Dialog& editor) {
        s.view.OnDevicesChanged();
        editor.Click(ui::Dialog::IdCancel);
    });
    EXPECT_TRUE(s.view.Click(CQuillonView::IdConfigurationEditor));
    ASSERT_TRUE(s.changedNoteShown());
    EXPECT_TRUE(inSight(shown.bridgeRows(), 15))
        << "the selected bridge went out of sight as the tree shortened";

    const auto expectNothingUnder = [&](const ShownBox& full, const char* size) {
        SCOPED_TRACE(size);
        const ShownBox note = shown.note();
        const ShownBox tree = shown.tree();
        // The note spans the bottom of the tree's place; the tree ends above it.
        EXPECT_EQ(note.left, full.left);
        EXPECT_EQ(note.right, full.right);
        EXPECT_EQ(note.bottom, full.bottom);
        EXPECT_GT(note.top, full.top);
        EXPECT_EQ(tree.left, full.left);
        EXPECT_EQ(tree.top, full.top);
        EXPECT_EQ(tree.right, full.right);
        EXPECT_LT(tree.bottom, note.top);
        for (int selected : {15, 0}) {
            items.select(selected);
            const std::vector<ShownBox> rows = shown.bridgeRows();
            ASSERT_EQ(rows.size(), 16u);
            EXPECT_TRUE(inSight(rows, static_cast<std::size_t>(selected)))
                << "bridge " << selected << " selected and out of sight";
            for (std::size_t i = 0; i < rows.size(); ++i)
                EXPECT_FALSE(Overlap(rows[i], note))
                    << "bridge " << i << " under the note, " << selected << " selected";
        }
    };
    expectNothingUnder(full0, "the window's first size");
    const auto [dx, dy] = shown.grow(200, 120);
    ASSERT_GT(dy, 0);
    const ShownBox full1{full0.left, full0.top, full0.right + dx, full0.bottom + dy};
    expectNothingUnder(full1, "a larger window");

    shown.clickRescan();
    EXPECT_FALSE(s.changedNoteShown());
    const ShownBox tree = shown.tree();
    EXPECT_EQ(std::vector<int>({tree.left, tree.top, tree.right, tree.bottom}),
              std::vector<int>({full1.left, full1.top, full1.right, full1.bottom}))
        << "the tree has not its full height again";
}

// File > Exit closes the main window without a question or a dialog. `exit` gives the command as
// the menu does; `closed` tells whether the window is gone from the screen.
inline void ExpectExitClosesTheWindowWithoutAQuestion(ui::testing::ScriptedPrompt& prompt,
                                                      ui::testing::ScriptedModalRunner& modal,
                                                      const std::function<void()>& exit,
                                                      const std::function<bool()>& closed) {
    EXPECT_FALSE(closed());
    const std::size_t said = prompt.Said().size();
    const std::size_t ran = modal.Ran().size();
    exit();
    EXPECT_TRUE(closed());
    EXPECT_EQ(prompt.Said().size(), said);
    EXPECT_EQ(modal.Ran().size(), ran);
}

// A window larger than the form gives the tree the room; the buttons keep their place beside it.
// `rectOf` gives a form control's rectangle in the form; `grow` makes the main window larger by
// (dx, dy) and tells how much larger than the form the form's area became.
inline void ExpectTheTreeTakesTheRoomOfALargerWindow(
    const std::function<ShownBox(int id)>& rectOf,
    const std::function<std::pair<int, int>(int dx, int dy)>& grow) {
    using ui::CQuillonView;
    const ShownBox tree0 = rectOf(CQuillonView::IdTree);
    std::vector<ShownBox> buttons0;
    const int buttons[] = {CQuillonView::IdRescanBus, CQuillonView::IdConfigurationEditor,
                           CQuillonView::IdDownloadFirmware};
    for (int id : buttons) buttons0.push_back(rectOf(id));
    const auto [dx, dy] = grow(200, 120);
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0);
    const ShownBox tree1 = rectOf(CQuillonView::IdTree);
    EXPECT_EQ(tree1.left, tree0.left);
    EXPECT_EQ(tree1.top, tree0.top);
    EXPECT_EQ(tree1.right, tree0.right + dx);
    EXPECT_EQ(tree1.bottom, tree0.bottom + dy);
    for (std::size_t i = 0; i < buttons0.size(); ++i) {
        const ShownBox b = rectOf(buttons[i]);
        EXPECT_EQ(b.left, buttons0[i].left + dx) << buttons[i];
        EXPECT_EQ(b.right, buttons0[i].right + dx) << buttons[i];
        EXPECT_EQ(b.top, buttons0[i].top) << buttons[i];
        EXPECT_EQ(b.bottom, buttons0[i].bottom) << buttons[i];
    }
}

}  // namespace quillon::test
