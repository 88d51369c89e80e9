// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "common/Clock.h"
#include "device/BridgeDevice.h"
#include "device/CQuillonDoc.h"
#include "firmware/ThreadStarter.h"
#include "history/BlockHistory.h"
#include "ui/app/CScsiTreeCtrl.h"
#include "ui/app/GuiClock.h"
#include "ui/toolkit/Form.h"

#if defined(QUILLON_TOOLKIT_WIN32)
struct HWND__;
#else
class QKeyEvent;
class QResizeEvent;
class QLabel;
class QPushButton;
class QWidget;
#endif

namespace quillon::ui {

// The view's notes as each toolkit has them: windows by handle on Win32, widgets on Qt.
#if defined(QUILLON_TOOLKIT_WIN32)
using ViewLabel = HWND__;
using ViewPanel = HWND__;
using ViewButton = HWND__;
#else
using ViewLabel = QLabel;
using ViewPanel = QWidget;
using ViewButton = QPushButton;
#endif

class DeviceEventSource;

// The device view: form 139 in the main window's client area, with the tree of bridges and the
// three buttons that act on them. What the buttons do is the same on both toolkits
// (CQuillonView.cpp); the notes over and beside the tree are drawn by each its own way (qt/, win32/).
class CQuillonView : public Form {
  public:
    using Label = ViewLabel;
    using Panel = ViewPanel;
    using PushButton = ViewButton;

    static constexpr int kFormId = 139;
    static constexpr int IdTree = 1000;
    static constexpr int IdDownloadFirmware = 1001;
    static constexpr int IdConfigurationEditor = 1002;
    static constexpr int IdRescanBus = 1006;

    static constexpr const char* kFirmwareFilter = "Firmware Binary File (*.upd)|*.upd||";
    static constexpr const char* kCannotGetConfiguration =
        "Can't get configuration information of the selected device";
    static constexpr const char* kScanningText = "Scanning for bridges...";
    static constexpr const char* kBridgesChangedText = "Bridges changed";
    static constexpr const char* kBridgesChangedButton = "Rescan";
    static constexpr const char* kHistoryNeedsBridge =
        "Select a bridge to see the history of its configuration.";
    static constexpr const char* kNoHistoryKept =
        "No history is kept for these bridges: the built-in simulated set starts afresh each run.";
    // Where the tree and the notes sit in the form (dialog units): the notes below the buttons
    // while scanning (never on the tree, which fills in meanwhile) and after a scan. When devices
    // changed, the note "Bridges changed" takes the bottom of the tree's place, and the tree, shortened
    // by the note's height and a gap, shows every bridge's text above it.
    static constexpr DluRect kTreeAt{7, 7, 159, 132};
    static constexpr DluRect kScanNotesAt{175, 73, 88, 66};
    static constexpr DluRect kScanningNoteAt = kScanNotesAt;
    static constexpr int kChangedNoteHeight = 18;
    static constexpr int kChangedNoteGap = 3;
    static constexpr DluRect kChangedNoteAt{kTreeAt.x, kTreeAt.y + kTreeAt.cy - kChangedNoteHeight,
                                            kTreeAt.cx, kChangedNoteHeight};
    static constexpr DluRect kTreeAboveChangedNoteAt{kTreeAt.x, kTreeAt.y, kTreeAt.cx,
                                                     kTreeAt.cy - kChangedNoteHeight - kChangedNoteGap};

    explicit CQuillonView(CQuillonDoc& doc, Window* parent = nullptr);
    ~CQuillonView() override;

    CQuillonDoc& GetDocument() const { return doc_; }
    CScsiTreeCtrl& TreeCtrl() { return tree_; }

    // The first showing: fits the main window to the form and fills the tree.
    void OnInitialUpdate();

    // The three commands. Each is refused (does nothing) while a dialogue of the view is under way
    // (IsBusy) or a rescan runs: none may change the list of bridges, or start a second transfer,
    // under a question, a file dialog, the progress window or an editor.
    void OnConfigurationEditor();
    void OnDownloadFirmware();
    // The whole firmware dialogue for one bridge, from the file choice on.
    void DownloadFirmware(BridgeDevice& device);
    // Refused while busy (the note "Bridges changed" then stays up, so the rescan is not lost).
    // F5 anywhere in the main window gives this command too.
    void OnRescanBus();
    // File > History...: the selected bridge's records in the History window, where one can be
    // restored. Refused like the three commands; says why when no history is kept.
    void OnHistory();
    // The history every write of this program keeps; none when these bridges keep none.
    void SetHistory(history::BlockHistory* history) { history_ = history; }

    // Enter or a double-click on a bridge item: the Configuration Editor; nothing on another item.
    void OnActivateBridge();

    // A dialogue of the view (a file dialog, a question, the progress window, an editor) is under
    // way; the main window takes no input meanwhile.
    bool IsBusy() const { return busy_ > 0; }
    // The main window the view sits in: what owns its dialogs.
    Window* FrameWindow() const;

    // The bridge of the selected tree item, looked up again in the document; none when the
    // selection is not a bridge or the bridge is gone.
    BridgeDevice* GetSelectedBridge() const;
    // Called by the tree after each selection change.
    void UpdateButtons();

    // What long work waits through (the firmware transfer, a rescan) and the threads it runs on;
    // by default the real ones, tests bring a fake clock and threads they control.
    void SetWorkSeams(Clock& clock, ThreadStarter& threads);

    // While a rescan runs: the wait cursor is up and the tree says so.
    bool IsScanning() const { return scanning_; }

    // What the main window says below its buttons after a scan: paths refused for lack of
    // permission (how many, and what to do), no pass-through nodes at all; empty when all is well.
    static std::string ScanNotesText(const ScanReport& scan);
    // How many refused paths the note names; the others it counts.
    static constexpr std::size_t kRefusedPathsNamed = 3;
    Label* ScanNotes() const { return scanNotes_; }
    // "Scanning for bridges..." below the buttons, with the paths still waited for; shown while a
    // rescan takes long.
    Label* ScanningNote() const { return scanningNote_; }
    // Where a rescan stands: the tree so far and the paths waited for in the note, which shows
    // once the rescan has taken long (a picture of the window draws both by hand).
    void ShowProgress(const ScanProgress& progress);
    void ShowScanning(bool show);

    // Rescans on every change `source` reports (see OnDevicesChanged).
    void WatchDevices(DeviceEventSource& source);
    // A disk, CD/DVD or tape node appeared or went: rescan now when nothing is open or running,
    // else show the note "Bridges changed" with a button to rescan. Never rescans under a dialog,
    // a message or a firmware transfer.
    void OnDevicesChanged();
    // The note and its button; hidden unless a change waits for a rescan.
    Panel* BridgesChangedNote() const { return changedNote_; }
    PushButton* BridgesChangedButton() const { return changedButton_; }
    // Shows or hides the note, the tree making way for it or taking its place back (a picture of
    // the window shows it this way too).
    void ShowBridgesChanged(bool show);

#if defined(QUILLON_TOOLKIT_WIN32)
    // The program's message loop shows the view each key first: true when the view took it (F5
    // on any window of the main window, which rescans).
    bool PreTranslateKey(HWND__* target, unsigned message, std::uintptr_t key);

  protected:
    // The tree's selection changes, double-clicks and Enter arrive as notifications to the form.
    bool OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
#else
  protected:
    // F5 where the focus is: keys the form's controls leave come here.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
#endif

  private:
    // Marks the view busy and takes input from the main window while a dialogue runs; then gives
    // it back, with the focus where it was (the tree when nothing of the form had it).
    class DialogueScope;
    void BeginDialogue();
    void EndDialogue();

    // --- Each toolkit's own (qt/CQuillonView.cpp, win32/CQuillonView.cpp).
    // Takes input from the main window, or gives it back and makes the window active again.
    void LockFrame(bool lock);
    // Makes the notes, hidden, and binds the tree.
    void CreateNotes();
    void FitFrameToForm();
    // Places the controls for the view's size: the tree takes what the view has beyond the form,
    // the buttons and the notes beside it keep their places relative to its right edge. While the
    // note "Bridges changed" shows, it spans the bottom of the tree's place and the tree ends above it.
    void LayOut();
    void SetScanningNoteText(const std::string& text);
    void ShowScanNotes();
    void SetWaitCursor(bool wait);
    // A dialog or a message box is up somewhere in the program.
    bool ModalWindowUp() const;

    CQuillonDoc& doc_;
    CScsiTreeCtrl tree_;

    GuiClock guiClock_;
    StdThreadStarter stdThreads_;
    Clock* clock_ = &guiClock_;
    ThreadStarter* threads_ = &stdThreads_;

    Label* scanningNote_ = nullptr;
    Label* scanNotes_ = nullptr;
    bool scanning_ = false;
    int busy_ = 0;             // a dialog or a firmware download of this view is under way
    int focusBefore_ = kNoId;  // the control that had the focus when the dialogue began
    Panel* changedNote_ = nullptr;
    PushButton* changedButton_ = nullptr;
    bool changedNoteUp_ = false;  // the tree makes way for the note
    bool cursorSet_ = false;
    history::BlockHistory* history_ = nullptr;
};

}  // namespace quillon::ui
