// SPDX-License-Identifier: MIT
#pragma once

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <string>
#include <vector>

#include "device/CQuillonDoc.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeWork.h"
#include "testkit/SimBridges.h"
#include "tests/support/ShellChecks.h"
#include "tests/support/toolkit/ScriptedFileChooser.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CQuillonView.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::test {

// The tree as the shared shell checks read it, from the Qt tree widget's items.
inline ShownTree ShownTreeOf(ui::CQuillonView& view) {
    ui::CScsiTreeCtrl& tree = view.TreeCtrl();
    // A negative index is the root and 0 upwards its children, so -1 gives the root and 1 the
    // second bridge. The functions below refer to the view's own tree control, so the view must
    // outlive the ShownTree.
    const auto item = [&tree](int index) {
        return index < 0 ? tree.RootItem() : tree.RootItem()->child(index);
    };
    // Each function reads the widget when it is called, so one ShownTree also shows what a later
    // rescan did to the tree.
    return ShownTree{
        .rootText = [&tree] { return tree.RootItem()->text(0).toLatin1().toStdString(); },
        .rootExpanded = [&tree] { return tree.RootItem()->isExpanded(); },
        .childTexts =
            [&tree] {
                std::vector<std::string> texts;
                for (int i = 0; i < tree.RootItem()->childCount(); ++i)
                    texts.push_back(tree.RootItem()->child(i)->text(0).toLatin1().toStdString());
                return texts;
            },
        .select = [&tree, item](int index) { tree.Widget()->setCurrentItem(item(index)); },
        .selected =
            [&tree] {
                QTreeWidgetItem* current = tree.Widget()->currentItem();
                // The root reads as -1, the number select takes for it. indexOfChild also gives -1
                // when there is no current item.
                return current == tree.RootItem() ? -1 : tree.RootItem()->indexOfChild(current);
            },
        .picture = [item](int index) { return ui::CScsiTreeCtrl::ImageOf(*item(index)); },
    };
}

// The device view as the program builds it: a document scanned over simulated bridges, the main
// window with the view inside, and the doubles every window test needs.
class ViewHarness {
  public:
    explicit ViewHarness(std::vector<sim::SimulatedBridge> bridges) : transport(std::move(bridges)) {
        // The scan comes first, so that OnInitialUpdate finds the bridges to fill the tree with.
        doc.OnNewDocument();
        view = new ui::CQuillonView(doc);
        // One FakeWork serves as both the clock and the threads.
        view->SetWorkSeams(work, work);
        frame.SetView(view);
        view->OnInitialUpdate();
    }

    ui::CScsiTreeCtrl& Tree() { return view->TreeCtrl(); }
    QTreeWidgetItem* Root() { return Tree().RootItem(); }
    QTreeWidgetItem* Current() { return Tree().Widget()->currentItem(); }

    std::vector<std::string> ChildTexts() {
        std::vector<std::string> texts;
        // Without a root the list is empty, whereas Shown() needs a root to read from.
        for (int i = 0; Root() && i < Root()->childCount(); ++i) {
            texts.push_back(Root()->child(i)->text(0).toLatin1().toStdString());
        }
        return texts;
    }

    ShownTree Shown() { return ShownTreeOf(*view); }

    // The program as the shared shell checks drive it.
    ShellUnderTest Shell() {
        // The two lambdas capture this harness, so it must outlive the shell. The note is tested
        // with isHidden because the harness does not show the frame, and isVisible is false for
        // any child of an unshown window.
        return ShellUnderTest{*view,
                              doc,
                              transport,
                              prompt,
                              files,
                              modal,
                              work,
                              [this] { return frame.InputEnabled(); },
                              [this] { return !view->BridgesChangedNote()->isHidden(); }};
    }

    // Commands of one kind sent so far (0x12 INQUIRY, 0x3B WRITE BUFFER ...).
    std::size_t Sent(std::uint8_t opcode) const {
        std::size_t n = 0;
        // Commands of the constructor's scan count too, so compare the number before and after a
        // step.
        for (const auto& s : transport.SentCommands()) n += s.cdb[0] == opcode;
        return n;
    }

    // Only the simulated bridge changes; the document keeps its list until it rescans.
    void Unplug(const std::string& name) {
        transport.Modify(name, [](sim::SimulatedBridge& b) { b.unplugged = true; });
    }

    // Members are built in this order and destroyed in reverse: the document needs the transport,
    // and the frame goes before everything its view uses.
    sim::SimulatedTransport transport;
    CQuillonDoc doc{transport};
    FakeWork work;
    ui::testing::ScriptedPrompt prompt;
    ui::testing::ScriptedFileChooser files;
    ui::testing::ScriptedModalRunner modal;
    // Declared after the three doubles it points to and before the frame, so they outlast both.
    ui::ScopedServices services{&prompt, &files, &modal};
    ui::CMainFrame frame;
    ui::CQuillonView* view = nullptr;
};

}  // namespace quillon::test
