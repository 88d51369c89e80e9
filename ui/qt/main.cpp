// SPDX-License-Identifier: MIT
// The desktop program `quillon`.

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QScopeGuard>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "ui/app/CMainFrame.h"
#include "ui/app/CQuillonApp.h"
#include "ui/app/CommandLine.h"
#include "ui/app/qt/WindowRenderer.h"
#include "ui/toolkit/qt/FontConfigPreload.h"
#include "ui/toolkit/qt/QuitAfterPaint.h"

namespace {

// An exception out of an event handler is that operation's failure, told; the program goes on
// rather than ending in the toolkit's abort.
class GuardedApplication final : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            Report("out of memory");
        } catch (const std::exception& e) {
            Report(std::string("internal error: ") + e.what());
        } catch (...) {
            Report("internal error");
        }
        return false;
    }

  private:
    static void Report(const std::string& what) {
        std::cerr << "quillon: " << what << '\n';
        QMessageBox::critical(activeWindow(), "Quillon",
                              QString::fromStdString("The operation failed: " + what));
    }
};

int Run(int argc, char** argv);

}  // namespace

// What the start-up throws ends here with a message and status 70, not with an abort.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "quillon: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "quillon: internal error: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "quillon: internal error\n";
    }
    return 70;
}

namespace {

int Run(int argc, char** argv) {
    // --help and --version answer before the application exists, so they need no display either.
    if (const auto answered = quillon::ui::AnswerInformationOptions({argv + 1, argv + argc}, std::cout))
        return *answered;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--render-windows", 16) == 0 &&
            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }

#ifdef __linux__
    // Without a display Qt would abort the program (SIGABRT); one line says why instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::cerr << "quillon: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); use quillon-cli, "
                     "or set QT_QPA_PLATFORM=offscreen\n";
        return 1;
    }
#endif
    // Made before the application object, so that the desktop's fonts load alongside it; waited
    // for before the application object ends.
    quillon::ui::FontConfigPreload fonts;
    GuardedApplication qt(argc, argv);
    fonts.ApplicationMade();
    const auto fontsLoaded = qScopeGuard([] { quillon::ui::FontConfigPreload::Wait(); });
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toLocal8Bit().toStdString());

    quillon::ui::CQuillonApp app;
    if (!app.InitInstance(arguments)) return app.ExitCode();
    if (app.Options().renderDir)
        return quillon::ui::RenderWindows(app, *app.Options().renderDir) == 0 ? 0 : 1;
    quillon::ui::QuitAfterPaint quitAfterPaint;
    if (app.Options().quitAfterFirstPaint && app.MainFrame()) {
        app.MainFrame()->installEventFilter(&quitAfterPaint);
    }
    return qt.exec();
}

}  // namespace
