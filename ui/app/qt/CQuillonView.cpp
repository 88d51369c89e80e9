// The device view's notes, cursor and frame fitting on Qt.
#include "ui/app/CQuillonView.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/app/CMainFrame.h"

namespace quillon::ui {

void CQuillonView::CreateNotes() {
    setFixedSize(ClientSize());
    if (QTreeWidget* tree = Tree(IdTree)) tree_.Attach(*tree, *this);

    // Sits on the tree while a rescan takes long enough to be noticed.
    scanningNote_ = new QLabel(QString::fromLatin1(kScanningText), this);
    scanningNote_->setAlignment(Qt::AlignCenter);
    scanningNote_->setAutoFillBackground(true);
    scanningNote_->setFrameShape(QFrame::StyledPanel);
    scanningNote_->setGeometry(Units().ToPixels(DluRect{17, 60, 139, 16}));
    scanningNote_->hide();

    // Below the buttons: why devices may be missing, after each scan.
    scanNotes_ = new QLabel(this);
    scanNotes_->setObjectName(QStringLiteral("scanNotes"));
    scanNotes_->setWordWrap(true);
    scanNotes_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scanNotes_->setGeometry(Units().ToPixels(DluRect{175, 73, 88, 66}));
    scanNotes_->hide();

    // Sits on the lower part of the tree when devices changed while a rescan had to wait.
    auto* note = new QFrame(this);
    note->setFrameShape(QFrame::StyledPanel);
    note->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(note);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(new QLabel(QString::fromLatin1(kBridgesChangedText), note), 1);
    changedButton_ = new QPushButton(QString::fromLatin1(kBridgesChangedButton), note);
    layout->addWidget(changedButton_);
    QObject::connect(changedButton_, &QPushButton::clicked, this, [this] { OnRescanBus(); });
    note->setGeometry(Units().ToPixels(DluRect{17, 84, 139, 18}));
    note->hide();
    changedNote_ = note;
}

CQuillonView::~CQuillonView() {
    if (cursorSet_) QApplication::restoreOverrideCursor();
}

void CQuillonView::FitFrameToForm() {
    if (auto* frame = dynamic_cast<CMainFrame*>(window())) frame->ShrinkToFit(ClientSize());
}

void CQuillonView::ShowScanning(bool show) {
    scanningNote_->setVisible(show);
    if (show) scanningNote_->raise();
}

void CQuillonView::ShowScanNotes() {
    // Say why the list may be short; the tree itself only shows what was found.
    const std::string text = ScanNotesText(doc_.LastScan());
    scanNotes_->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    scanNotes_->setVisible(!text.empty());
}

void CQuillonView::ShowBridgesChanged(bool show) {
    changedNote_->setVisible(show);
    if (show) changedNote_->raise();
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
