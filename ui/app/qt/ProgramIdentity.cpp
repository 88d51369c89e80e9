// SPDX-License-Identifier: MIT
#include "ui/app/ProgramIdentity.h"

#include <QApplication>

#include "ui/app/qt/ProgramStyle.h"
#include "ui/app/qt/SvgPictures.h"
#include "ui/toolkit/ApplicationTitle.h"

namespace quillon::ui {

void AnnounceProgram() {
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillon"));
    QApplication::setWindowIcon(ApplicationIcon());
    // The desktop's style, but no image file read before the first paint.
    QApplication::setStyle(new ProgramStyle);
}

}  // namespace quillon::ui
