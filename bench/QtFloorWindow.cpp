// SPDX-License-Identifier: MIT
// The floor of the desktop program's start-up figure: a bare Qt Widgets window of the main
// window's size, built like the program (same build type), that ends as soon as it has been
// painted, as `quillon --quit-after-first-paint` does. With --label it shows one line of text,
// which is what loading the fonts and shaping text costs any window that shows some.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "ui/toolkit/qt/QuitAfterPaint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("1394 Configuration Utility ZOLT-HM7712-C3"));
    window.resize(414, 260);
    if (argc > 1 && QByteArray(argv[1]) == "--label") new QLabel(QStringLiteral("Rescan 1394 Bus"), &window);
    quillon::ui::QuitAfterPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
