// SPDX-License-Identifier: MIT
// The device view's notes, cursor and frame fitting on Qt.
#include "ui/app/CQuillonView.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "ui/app/CMainFrame.h"

namespace quillon::ui {

void CQuillonView::CreateNotes() {
    // No smaller than the form (the main window scrolls then); larger, the tree takes the room.
    setMinimumSize(ClientSize());
    if (QTreeWidget* tree = Tree(IdTree)) {
        tree_.Attach(*tree, *this);
        // Enter or a double-click on an item.
        QObject::connect(tree, &QTreeWidget::itemActivated, this, [this] { OnActivateBridge(); });
    }

    // Below the buttons while a rescan takes long enough to be noticed, in the scan notes' place.
    scanningNote_ = new QLabel(QString::fromLatin1(kScanningText), this);
    scanningNote_->setObjectName(QStringLiteral("scanningNote"));
    scanningNote_->setWordWrap(true);
    scanningNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scanningNote_->setTextFormat(Qt::PlainText);
    scanningNote_->setGeometry(Units().ToPixels(kScanningNoteAt));
    scanningNote_->hide();

    // Below the buttons: why devices may be missing, after each scan.
    scanNotes_ = new QLabel(this);
    scanNotes_->setObjectName(QStringLiteral("scanNotes"));
    scanNotes_->setWordWrap(true);
    scanNotes_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scanNotes_->setGeometry(Units().ToPixels(kScanNotesAt));
    scanNotes_->hide();

    // At the bottom of the tree's place when devices changed while a rescan had to wait; the tree
    // makes way for it (LayOut).
    auto* note = new QFrame(this);
    note->setFrameShape(QFrame::StyledPanel);
    note->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(note);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(new QLabel(QString::fromLatin1(kBridgesChangedText), note), 1);
    changedButton_ = new QPushButton(QString::fromLatin1(kBridgesChangedButton), note);
    layout->addWidget(changedButton_);
    QObject::connect(changedButton_, &QPushButton::clicked, this, [this] { OnRescanBus(); });
    note->setGeometry(Units().ToPixels(kChangedNoteAt));
    note->hide();
    changedNote_ = note;
}

CQuillonView::~CQuillonView() {
    if (cursorSet_) QApplication::restoreOverrideCursor();
}

void CQuillonView::FitFrameToForm() {
    if (auto* frame = dynamic_cast<CMainFrame*>(window())) {
        frame->FitClientTo(ClientSize());
        frame->SetLeastClientSize(ClientSize());
    }
}

Window* CQuillonView::FrameWindow() const {
    return window();
}

void CQuillonView::LockFrame(bool lock) {
    if (auto* frame = dynamic_cast<CMainFrame*>(window())) frame->SetInputEnabled(!lock);
}

void CQuillonView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        OnRescanBus();
        return;
    }
    Form::keyPressEvent(event);
}

void CQuillonView::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    LayOut();
}

void CQuillonView::LayOut() {
    const QSize form = ClientSize();
    const int dx = std::max(0, width() - form.width());
    const int dy = std::max(0, height() - form.height());
    const auto place = [this](QWidget* w, DluRect at, QMargins grow) {
        if (w)
            w->setGeometry(
                Units().ToPixels(at).adjusted(grow.left(), grow.top(), grow.right(), grow.bottom()));
    };
    for (const ControlTemplate& c : Template().controls) {
        if (c.id == IdTree) {
            place(Control(c.id), changedNoteUp_ ? kTreeAboveChangedNoteAt : c.rect, QMargins(0, 0, dx, dy));
        } else {
            place(Control(c.id), c.rect, QMargins(dx, 0, dx, 0));
        }
    }
    place(scanNotes_, kScanNotesAt, QMargins(dx, 0, dx, dy));
    place(scanningNote_, kScanningNoteAt, QMargins(dx, 0, dx, dy));
    place(changedNote_, kChangedNoteAt, QMargins(0, dy, dx, dy));
}

void CQuillonView::ShowScanning(bool show) {
    // The notes of the last scan make way; ShowScanNotes brings this scan's.
    if (show) scanNotes_->hide();
    scanningNote_->setVisible(show);
}

void CQuillonView::SetScanningNoteText(const std::string& text) {
    scanningNote_->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void CQuillonView::ShowScanNotes() {
    // Say why the list may be short; the tree itself only shows what was found.
    const std::string text = ScanNotesText(doc_.LastScan());
    scanNotes_->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    scanNotes_->setVisible(!text.empty());
    // The whole note, never cut: the form grows downwards by what its text needs beyond its place
    // below the buttons (the tree takes the height too), and so does the main window when it is
    // smaller than that; it cannot be made smaller while the note shows.
    const QRect at = Units().ToPixels(kScanNotesAt);
    const int extra = text.empty() ? 0 : std::max(0, scanNotes_->heightForWidth(at.width()) - at.height());
    const QSize least = ClientSize() + QSize(0, extra);
    setMinimumSize(least);
    if (auto* frame = dynamic_cast<CMainFrame*>(window())) frame->SetLeastClientSize(least);
}

void CQuillonView::ShowBridgesChanged(bool show) {
    changedNoteUp_ = show;
    LayOut();
    changedNote_->setVisible(show);
    // The selected bridge stays in sight in the shorter tree.
    if (QTreeWidget* tree = tree_.Widget(); tree && tree->currentItem())
        tree->scrollToItem(tree->currentItem());
}

void CQuillonView::SetWaitCursor(bool wait) {
    if (wait == cursorSet_) return;
    if (wait) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    cursorSet_ = wait;
}

bool CQuillonView::ModalWindowUp() const {
    return QApplication::activeModalWidget() != nullptr;
}

}  // namespace quillon::ui
