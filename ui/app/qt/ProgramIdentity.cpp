// SPDX-License-Identifier: MIT
#include "ui/app/ProgramIdentity.h"

#include <QApplication>
#include <QStyle>

#include "ui/app/qt/ProgramStyle.h"
#include "ui/app/qt/SvgPictures.h"
#include "ui/toolkit/ApplicationTitle.h"

namespace quillon::ui {

void AnnounceProgram() {
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillon"));
    QApplication::setWindowIcon(ApplicationIcon());
    // The style the application chose, but no image file read before the first paint.
    if (!dynamic_cast<ProgramStyle*>(QApplication::style()))
        QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}

}  // namespace quillon::ui
