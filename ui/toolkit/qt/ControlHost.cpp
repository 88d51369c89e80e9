// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/ControlHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>

#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/qt/EditControl.h"
#include "ui/toolkit/qt/GroupBoxControl.h"
#include "ui/toolkit/qt/ProgressControl.h"
#include "ui/toolkit/qt/UpDownControl.h"

namespace quillon::ui {

namespace {

// The program's texts are 8-bit, as the bridge holds them: one byte is one character (Latin-1),
// so every byte value shows as a character and comes back as the same byte.
QString ToQt(const std::string& s) {
    // The length is passed explicitly, so a zero byte inside the text does not cut it short.
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Only characters up to U+00FF have a byte of their own; anything above that, typed or pasted,
// does not survive the conversion.
std::string FromQt(const QString& s) {
    return s.toLatin1().toStdString();
}

// Static texts show "&x" as an underlined x on Windows; without mnemonics here, show just the x.
QString WithoutMnemonics(const QString& text) {
    // An '&' is dropped and the character after it is copied unseen, so "&Wait" gives "Wait" and
    // "A && B" gives "A & B". An '&' at the very end has nothing to mark and stays.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

bool IsTabStopByDefault(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::Edit:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::DropDownList:
        case ControlKind::Tree:
            return true;
        default:
            return false;
    }
}

// Windows sizes an icon control to its picture.
constexpr int kIconSize = 32;

}  // namespace

// The template is copied but the window is only referenced, so the window must outlive the host.
// units_ starts as (1, 1) merely to be constructed; no rectangle is converted before the real
// units replace it.
ControlHost::ControlHost(QWidget& window, const DialogTemplate& tmpl)
    : window_(window), template_(tmpl), units_(1, 1) {
    // The font comes first: the dialog units are measured from it, and the children created below
    // inherit it.
    window_.setFont(DialogFont(template_.fontName, template_.fontSize));
    units_ = DialogUnits::FromFont(window_.font());

    // Both carry state from one template line to the next: the radio group still open, and the
    // control an up-down takes as its buddy.
    QButtonGroup* radioGroup = nullptr;
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < template_.controls.size(); ++i) {
        const ControlTemplate c = AsCreated(template_, i);
        QWidget* w = Create(c, radioGroup);
        controls_.push_back(w);
        // With a repeated id, emplace keeps the first control; the later one is in controls_ but
        // cannot be reached by id.
        if (c.id != kNoId) byId_.emplace(c.id, w);
        w->setEnabled(!c.disabled);

        // NoTabStop only cancels the default of the kind; when both notes are set, TabStop wins.
        const bool tabStop =
            (IsTabStopByDefault(c.kind) && !(c.style & style::NoTabStop)) || (c.style & style::TabStop);
        if (c.kind == ControlKind::UpDown) {
            auto* upDown = static_cast<UpDownControl*>(w);
            upDown->SetArrowKeys(c.style & style::ArrowKeys);
            // The cast gives null when the up-down is the first control or does not follow an
            // edit.
            upDown->SetBuddy(dynamic_cast<QLineEdit*>(previous), c.style & style::AlignRight);
            if (tabStop) upDown->setFocusPolicy(Qt::StrongFocus);
        } else if (tabStop) {
            w->setFocusPolicy(Qt::StrongFocus);
        } else if (w->focusPolicy() != Qt::NoFocus) {
            // A control that is no tab stop can still be focused with the mouse, unless its widget
            // takes no focus at all.
            w->setFocusPolicy(Qt::ClickFocus);
        }
        previous = w;
    }

    // Template order is the tab order.
    QWidget* lastStop = nullptr;
    // Qt orders tabs by pairs, so each stop is chained to the one before it: stops A, B, C give
    // (A, B) and (B, C), with the controls between them passed over.
    for (QWidget* w : controls_) {
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        if (lastStop) QWidget::setTabOrder(lastStop, w);
        lastStop = w;
    }
    // Group boxes are frames drawn behind the controls they surround, never in their way.
    for (QWidget* w : controls_) {
        if (dynamic_cast<QGroupBox*>(w)) w->lower();
    }
}

// The connected lambdas hold this host but have the window as their context, so they would
// otherwise stay connected after the host is gone. The raw pointers in controls_ are used here, so
// no control may be deleted earlier.
ControlHost::~ControlHost() {
    // The window outlives this part of it; its children must not call back into it.
    for (QWidget* w : controls_) QObject::disconnect(w, nullptr, &window_, nullptr);
}

// Makes the widget for one template line as a child of the window, which owns it. radioGroup is
// read and changed: it passes the open group on to the next call.
QWidget* ControlHost::Create(const ControlTemplate& c, QButtonGroup*& radioGroup) {
    const QRect rect = units_.ToPixels(c.rect);
    const QString text = ToQt(c.text);
    // The Group note closes the open group on any kind of control, not just on radio buttons.
    // Without it, radio buttons keep joining the same group even with other controls between them.
    if (c.style & style::Group) radioGroup = nullptr;  // a new group starts here

    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* b = new QPushButton(text, &window_);
            b->setDefault(c.kind == ControlKind::DefPushButton);
            b->setGeometry(rect);
            QObject::connect(b, &QPushButton::clicked, &window_, [this, id = c.id] { SendCommand(id); });
            return b;
        }
        case ControlKind::Edit: {
            auto* e = new EditControl(&window_);
            e->setFrame(c.style & (style::Border | style::StaticEdge));
            e->setReadOnly(c.style & style::ReadOnly);
            e->setGeometry(rect);
            return e;
        }
        case ControlKind::CheckBox:
        case ControlKind::RadioButton: {
            QAbstractButton* b = nullptr;
            if (c.kind == ControlKind::CheckBox) {
                b = new QCheckBox(text, &window_);
            } else {
                b = new QRadioButton(text, &window_);
                // Groups follow the template, not the parent: each gets its own exclusive set.
                b->setAutoExclusive(false);
                // Created at the first radio button that needs it, so a Group note with no radio
                // button after it makes no empty group.
                if (!radioGroup) radioGroup = new QButtonGroup(&window_);
                radioGroup->addButton(b);
                radioGroups_.emplace(b, radioGroup);
            }
            b->setGeometry(rect);
            // Qt emits clicked for the user's click and for click(), but not for setChecked, so
            // SetCheck and SetRadioIndex change the state without sending a command.
            QObject::connect(b, &QAbstractButton::clicked, &window_, [this, id = c.id] { SendCommand(id); });
            return b;
        }
        case ControlKind::GroupBox: {
            auto* g = new GroupBoxControl(text, &window_);
            g->setGeometry(rect);
            return g;
        }
        case ControlKind::Label: {
            auto* l = new QLabel((c.style & style::NoPrefix) ? text : WithoutMnemonics(text), &window_);
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(true);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            l->setGeometry(rect);
            return l;
        }
        case ControlKind::Icon: {
            auto* l = new QLabel(&window_);
            l->setPixmap(QIcon(text).pixmap(kIconSize, kIconSize));
            l->setGeometry(rect.x(), rect.y(), kIconSize, kIconSize);
            return l;
        }
        case ControlKind::DropDownList: {
            auto* box = new QComboBox(&window_);
            box->setEditable(false);
            // Adding to an empty box makes Qt select entry 0, hence the reset after the loop.
            for (const std::string& item : c.items) box->addItem(ToQt(item));
            box->setCurrentIndex(-1);  // a new list has no selection
            // The template's height is that of the dropped-down list; the closed box is as high as
            // its font needs.
            const int closed = box->sizeHint().height();
            // At least 1, as it is divided by below. With a template height of 120 pixels, a
            // closed box of 24 and a font height of 16, the list shows (120 - 24) / 16 = 6
            // entries; a template height no greater than the closed box still shows one.
            const int itemHeight = std::max(1, QFontMetrics(window_.font()).height());
            box->setMaxVisibleItems(std::max(1, (rect.height() - closed) / itemHeight));
            box->setGeometry(rect.x(), rect.y(), rect.width(), closed);
            // activated reports the user's choice, even of the entry already selected, and stays
            // silent on setCurrentIndex. SetSelection therefore sends nothing, and Choose has to
            // notify by itself.
            QObject::connect(box, &QComboBox::activated, &window_,
                             [this, id = c.id] { NotifySelChange(id); });
            return box;
        }
        case ControlKind::Tree: {
            auto* t = new QTreeWidget(&window_);
            t->setHeaderHidden(true);
            t->setRootIsDecorated(c.style & style::HasButtons);
            t->setFrameShape((c.style & (style::Border | style::StaticEdge)) ? QFrame::StyledPanel
                                                                             : QFrame::NoFrame);
            if (c.style & style::NoScroll) {
                t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            }
            t->setGeometry(rect);
            return t;
        }
        case ControlKind::ProgressBar: {
            auto* p = new ProgressControl(&window_);
            p->setGeometry(rect);
            return p;
        }
        case ControlKind::UpDown: {
            auto* u = new UpDownControl(&window_);
            u->setGeometry(rect);
            return u;
        }
    }
    // Reached only with a value outside the enumeration; a bare widget keeps controls_ free of
    // nulls and in step with the template lines.
    return new QWidget(&window_);
}

QSize ControlHost::ClientSize() const {
    return units_.ToPixels(template_.cx, template_.cy);
}

QWidget* ControlHost::Control(int id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

QPushButton* ControlHost::Button(int id) const {
    return ControlAs<QPushButton>(id);
}
EditControl* ControlHost::Edit(int id) const {
    return ControlAs<EditControl>(id);
}
QComboBox* ControlHost::ComboBox(int id) const {
    return ControlAs<QComboBox>(id);
}
// The cast alone would let push buttons through; isCheckable sorts them out, so SetCheck and
// IsChecked leave them alone.
QAbstractButton* ControlHost::CheckBox(int id) const {
    QAbstractButton* b = ControlAs<QAbstractButton>(id);
    return (b && b->isCheckable()) ? b : nullptr;
}
QLabel* ControlHost::Label(int id) const {
    return ControlAs<QLabel>(id);
}
QGroupBox* ControlHost::GroupBox(int id) const {
    return ControlAs<QGroupBox>(id);
}
UpDownControl* ControlHost::UpDown(int id) const {
    return ControlAs<UpDownControl>(id);
}
ProgressControl* ControlHost::Progress(int id) const {
    return ControlAs<ProgressControl>(id);
}
QTreeWidget* ControlHost::Tree(int id) const {
    return ControlAs<QTreeWidget>(id);
}

// Climbs from w through its parents, because focus may sit on an inner widget of a control, such
// as a tree's viewport. The climb ends at the window, and a control without an id is passed over
// on the way.
int ControlHost::IdOf(const QWidget* w) const {
    for (; w && w != &window_; w = w->parentWidget()) {
        for (const auto& [id, control] : byId_) {
            if (control == w) return id;
        }
    }
    return kNoId;
}

void ControlHost::Enable(int id, bool enable) {
    if (QWidget* w = Control(id)) w->setEnabled(enable);
}

// Also false while the window itself is disabled, since Qt disables children along with their
// parent.
bool ControlHost::IsEnabled(int id) const {
    const QWidget* w = Control(id);
    return w && w->isEnabled();
}

void ControlHost::Show(int id, bool show) {
    if (QWidget* w = Control(id)) w->setVisible(show);
}

bool ControlHost::IsShown(int id) const {
    const QWidget* w = Control(id);
    return w && w->isVisibleTo(&window_);
}

void ControlHost::SetReadOnly(int id, bool readOnly) {
    if (EditControl* e = Edit(id)) e->setReadOnly(readOnly);
}

bool ControlHost::IsReadOnly(int id) const {
    const EditControl* e = Edit(id);
    return e && e->isReadOnly();
}

void ControlHost::Focus(int id) {
    if (QWidget* w = Control(id)) w->setFocus(Qt::OtherFocusReason);
}

void ControlHost::SelectAllText(int id) {
    if (EditControl* edit = Edit(id)) edit->selectAll();
}

int ControlHost::FocusedId() const {
    return IdOf(window_.focusWidget());
}

// An unknown id makes w null; every cast then fails and the call does nothing, as it does for
// kinds that have no text here.
void ControlHost::SetText(int id, const std::string& text) {
    QWidget* w = Control(id);
    if (auto* e = dynamic_cast<EditControl*>(w)) {
        e->SetText(ToQt(text));
    } else if (auto* l = dynamic_cast<QLabel*>(w)) {
        l->setText(ToQt(text));
    } else if (auto* b = dynamic_cast<QAbstractButton*>(w)) {
        b->setText(ToQt(text));
    } else if (auto* g = dynamic_cast<QGroupBox*>(w)) {
        g->setTitle(ToQt(text));
    }
}

// Reads one kind more than SetText writes: a drop-down list answers with its current entry. An
// unknown id or a kind without text gives an empty string.
std::string ControlHost::Text(int id) const {
    const QWidget* w = Control(id);
    if (auto* e = dynamic_cast<const QLineEdit*>(w)) return FromQt(e->text());
    if (auto* l = dynamic_cast<const QLabel*>(w)) return FromQt(l->text());
    if (auto* b = dynamic_cast<const QAbstractButton*>(w)) return FromQt(b->text());
    if (auto* g = dynamic_cast<const QGroupBox*>(w)) return FromQt(g->title());
    if (auto* c = dynamic_cast<const QComboBox*>(w)) return FromQt(c->currentText());
    return {};
}

void ControlHost::SetLimit(int id, int maxChars) {
    if (EditControl* e = Edit(id)) e->SetLimit(maxChars);
}

int ControlHost::Limit(int id) const {
    const EditControl* e = Edit(id);
    return e ? e->Limit() : 0;
}

void ControlHost::SetCheck(int id, bool checked) {
    QAbstractButton* b = CheckBox(id);
    if (!b) return;
    // Only a radio button has a group; for a check box it stays null and the button is simply set.
    // Checking a radio button leaves the group exclusive, so the group itself clears the one
    // checked before.
    QButtonGroup* group = radioGroups_.count(b) ? radioGroups_.at(b) : nullptr;
    // An exclusive group refuses to clear its checked button; let go of it for the moment.
    if (group && !checked) group->setExclusive(false);
    b->setChecked(checked);
    if (group) group->setExclusive(true);
}

bool ControlHost::IsChecked(int id) const {
    const QAbstractButton* b = CheckBox(id);
    return b && b->isChecked();
}

void ControlHost::SetSelection(int id, int index) {
    QComboBox* box = ComboBox(id);
    if (!box) return;
    // With 5 entries, 0 to 4 select; 5 or -1 clears the selection.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

int ControlHost::Selection(int id) const {
    const QComboBox* box = ComboBox(id);
    return box ? box->currentIndex() : -1;
}

// Every radio button is in the map, so any member finds its group, not just the first. An unknown
// id looks up null, which is never a key.
QButtonGroup* ControlHost::RadioGroup(int firstId) const {
    auto* b = dynamic_cast<const QAbstractButton*>(Control(firstId));
    auto it = radioGroups_.find(b);
    return it == radioGroups_.end() ? nullptr : it->second;
}

void ControlHost::SetRadioIndex(int firstId, int index) {
    QButtonGroup* group = RadioGroup(firstId);
    if (!group) return;
    const QList<QAbstractButton*> buttons = group->buttons();
    // With exclusivity on, the group would refuse to end up with none checked. While it is off
    // each button is set on its own: index 1 of three gives off, on, off, and -1 matches no
    // button. It must be turned on again afterwards, or later clicks could leave several checked.
    group->setExclusive(false);
    for (qsizetype i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(i == index);
    group->setExclusive(true);
}

int ControlHost::RadioIndex(int firstId) const {
    QButtonGroup* group = RadioGroup(firstId);
    if (!group) return -1;
    // The position in this list is the index. Create adds the buttons in template order, and
    // SetRadioIndex counts in the same list, so both use the same numbers.
    const QList<QAbstractButton*> buttons = group->buttons();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked()) return static_cast<int>(i);
    }
    return -1;
}

// click() toggles a check box or selects a radio button before clicked reaches SendCommand. True
// means that the click took place, not that a handler took the command.
bool ControlHost::Click(int id) {
    auto* b = dynamic_cast<QAbstractButton*>(Control(id));
    if (!b || !b->isEnabled() || !b->isVisibleTo(&window_)) return false;
    b->click();
    return true;
}

bool ControlHost::Choose(int id, int index) {
    QComboBox* box = ComboBox(id);
    if (!box || !box->isEnabled() || !box->isVisibleTo(&window_) || index < 0 || index >= box->count()) {
        return false;
    }
    box->setCurrentIndex(index);
    // Comes after the selection is set, so that the handler already reads the new entry.
    NotifySelChange(id);
    return true;
}

bool ControlHost::Type(int id, const std::string& text) {
    EditControl* e = Edit(id);
    if (!e || !e->isEnabled() || !e->isVisibleTo(&window_) || e->isReadOnly()) return false;
    // With everything selected, insert replaces the old text, and an empty text clears the edit.
    e->selectAll();
    e->insert(ToQt(text));
    return true;
}

bool ControlHost::SendCommand(int id) {
    // The unmapped route is tried only when no mapped handler took the command, so a handler
    // mapped for an id comes before a dialog's own OK or Cancel handling.
    return RunCommandHandler(id) || OnUnmappedCommand(id);
}

// The handler's result is dropped: unlike a command, a selection change without a handler has no
// further route.
void ControlHost::NotifySelChange(int id) {
    RunSelChangeHandler(id);
}

bool ControlHost::OnUnmappedCommand(int) {
    return false;
}

bool ControlHost::UpdateData(bool saveAndValidate) {
    // Prompt() is looked up on each call, so a replacement put in place after this host was built
    // still receives the refusal.
    return Exchange().Run(*this, saveAndValidate, Prompt());
}

}  // namespace quillon::ui
