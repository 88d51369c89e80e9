// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/toolkit/ControlBindings.h"
#include "ui/toolkit/DialogTemplate.h"
#include "ui/toolkit/qt/DialogUnits.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace quillon::ui {

class EditControl;
class ProgressControl;
class UpDownControl;

// The controls of one template inside a window, and everything the window's code does with them by
// control id: state, values, data exchange and the dispatch of clicks and selection changes.
// A dialog is one such window; a form shown inside the main window can be another.
class ControlHost : public ControlBindings {
  public:
    // Creates every control of the template as a child of window, in template order, at its place
    // converted from dialog units with the template's font, which becomes the window's font.
    ControlHost(QWidget& window, const DialogTemplate& tmpl);
    virtual ~ControlHost();
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    const DialogTemplate& Template() const { return template_; }
    const DialogUnits& Units() const { return units_; }
    // The client area the template asks for, in pixels.
    QSize ClientSize() const;

    // --- Controls. Null when the template has no control of that id (or not of that type).
    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const {
        return dynamic_cast<T*>(Control(id));
    }
    QPushButton* Button(int id) const;
    EditControl* Edit(int id) const;
    QComboBox* ComboBox(int id) const;
    QAbstractButton* CheckBox(int id) const;  // check boxes and radio buttons
    QLabel* Label(int id) const;
    QGroupBox* GroupBox(int id) const;
    UpDownControl* UpDown(int id) const;
    ProgressControl* Progress(int id) const;
    QTreeWidget* Tree(int id) const;
    // Every control in template order, one per template line (controls without an id included).
    const std::vector<QWidget*>& Controls() const { return controls_; }
    // The id of the control that is or holds w; kNoId when none.
    int IdOf(const QWidget* w) const;

    // --- State by id.
    void Enable(int id, bool enable = true);
    bool IsEnabled(int id) const;
    void Show(int id, bool show = true);
    bool IsShown(int id) const;  // not hidden (whether or not the window itself is on screen)
    void SetReadOnly(int id, bool readOnly = true);
    bool IsReadOnly(int id) const;
    void Focus(int id);
    void SelectAllText(int id);  // an edit's whole text, as when tabbing into it
    int FocusedId() const;       // the control that has (or gets, once the window shows) the focus

    // --- Values by id, set as the program does (no notifications).
    void SetText(int id, const std::string& text);  // edits, labels, buttons, group boxes
    std::string Text(int id) const;
    void SetLimit(int id, int maxChars);  // the typing limit of an edit; 0 for none
    int Limit(int id) const;
    void SetCheck(int id, bool checked);
    bool IsChecked(int id) const;
    void SetSelection(int id, int index);        // drop-down lists; -1 or a number out of range: none
    int Selection(int id) const;                 // -1 for none
    void SetRadioIndex(int firstId, int index);  // the group that starts at firstId; -1: none checked
    int RadioIndex(int firstId) const;

    // --- What the user does. Each acts only on an enabled, shown control, sends the control's
    // notification as the user's action would, and says whether it acted.
    bool Click(int id);                          // buttons, check boxes, radio buttons
    bool Choose(int id, int index);              // picks an entry of a drop-down list
    bool Type(int id, const std::string& text);  // replaces an edit's text, within its limit

    // --- Dispatch (handlers are mapped through ControlBindings).
    // Runs the handler mapped for the command id, else the window's own handling; false when nothing
    // took it.
    bool SendCommand(int id);

    // --- Data exchange over the bound values (ControlBindings).
    // saveAndValidate false shows the values; true reads and checks them, with the refusal (if any)
    // shown through the process-wide prompt. Returns false on a refusal.
    bool UpdateData(bool saveAndValidate);

  protected:
    // Commands with no mapped handler come here (a dialog answers OK and Cancel).
    virtual bool OnUnmappedCommand(int id);

  private:
    QWidget* Create(const ControlTemplate& c, QButtonGroup*& radioGroup);
    QButtonGroup* RadioGroup(int firstId) const;
    void NotifySelChange(int id);

    QWidget& window_;
    DialogTemplate template_;
    DialogUnits units_;
    std::vector<QWidget*> controls_;
    std::map<int, QWidget*> byId_;
    std::map<const QAbstractButton*, QButtonGroup*> radioGroups_;
};

}  // namespace quillon::ui
