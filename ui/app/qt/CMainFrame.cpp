// SPDX-License-Identifier: MIT
#include "ui/app/qt/CMainFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

#include "ui/app/InputBlocker.h"
#include "ui/app/qt/SvgPictures.h"

namespace quillon::ui {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setWindowIcon(ApplicationIcon());

    QMenu* file = menuBar()->addMenu(QString::fromLatin1(kFileMenu));
    AddMenuItem(file, kHistoryItem, IdHistory);
    file->addSeparator();
    AddMenuItem(file, kExitItem, IdAppExit);
    QMenu* help = menuBar()->addMenu(QString::fromLatin1(kHelpMenu));
    AddMenuItem(help, kAboutItem, IdAppAbout);

    // The window is never made smaller than the form (SetLeastClientSize) but on a screen too
    // small for it, where the form scrolls; in a larger one the view grows with the window (its
    // tree takes the room).
    client_ = new QScrollArea(this);
    client_->setFrameShape(QFrame::NoFrame);
    // No tab stop of its own: Tab goes from control to control of the form.
    client_->setFocusPolicy(Qt::NoFocus);
    client_->setWidgetResizable(true);
    client_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    client_->setBackgroundRole(QPalette::Window);
    client_->viewport()->setBackgroundRole(QPalette::Window);
    setCentralWidget(client_);

    // The desktop's default size for a new main window, before the view fits it to the form.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableSize();
        resize(available.width() * 3 / 4, available.height() * 3 / 4);
    }
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::AddMenuItem(QMenu* menu, const char* text, int id) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setData(id);
    actions_[id] = action;
    connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
    return action;
}

void CMainFrame::SetView(QWidget* view) {
    view_ = view;
    client_->setWidget(view);
}

QSize CMainFrame::ClientSize() const {
    return client_->size();
}

QSize CMainFrame::ChromeSize() {
    // Laid out at its current size first, so that the menu's share of it is known: a hidden
    // window lays itself out only when it shows, and a size given meanwhile would count twice.
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
    return size() - client_->size();
}

void CMainFrame::FitClientTo(QSize client) {
    QSize target = client + ChromeSize();
    target = WithRoundingMargin(target, devicePixelRatioF());
    if (const QScreen* s = screen()) target = target.boundedTo(s->availableSize());
    resize(target);
}

QSize CMainFrame::WithRoundingMargin(QSize size, qreal scale) {
    return scale == std::floor(scale) ? size : size + QSize(1, 1);
}

void CMainFrame::GrowClientTo(QSize least) {
    ChromeSize();
    if (client_->width() < least.width() || client_->height() < least.height())
        FitClientTo(client_->size().expandedTo(least));
}

void CMainFrame::SetLeastClientSize(QSize least) {
    QSize limit = WithRoundingMargin(least + ChromeSize(), devicePixelRatioF());
    if (const QScreen* s = screen()) limit = limit.boundedTo(s->availableSize());
    GrowClientTo(least);
    setMinimumSize(limit);
}

void CMainFrame::SetInputEnabled(bool enabled) {
    menuBar()->setEnabled(enabled);
    client_->setEnabled(enabled);
}

bool CMainFrame::InputEnabled() const {
    return client_->isEnabled() && menuBar()->isEnabled();
}

QAction* CMainFrame::Action(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::ShowWithCaption() {
    show();
    setWindowTitle(QString::fromLatin1(kCaption));
    repaint();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (InputBlocker::Active()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace quillon::ui
