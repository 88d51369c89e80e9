// SPDX-License-Identifier: MIT
// The desktop program `quillon.exe`: the same shell as on Linux, on the Windows dialog manager.

#include <windows.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/windows/WideText.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CQuillonApp.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/win32/ConsolelessOutput.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/UiServices.h"

namespace {

// A program without a console still answers --help and --version in the console it was started
// from, or where its output was sent (a file, a pipe); false when it has neither.
bool UseParentConsole() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE) return true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    return true;
}

// The arguments after the program's name, in UTF-8 (as the file dialogs' paths are and every
// file function takes them): any folder name reaches --simulate= whole.
std::vector<std::string> Arguments() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> arguments;
    for (int i = 1; argv && i < argc; ++i) arguments.push_back(quillon::Utf8FromWide(argv[i]));
    LocalFree(argv);
    return arguments;
}

}  // namespace

namespace {

int Run() {
    // Started from the Start menu or Explorer, with nowhere to write: the answer to --help or a bad
    // option in a box.
    std::optional<quillon::ui::ConsolelessOutput> kept;
    if (!UseParentConsole()) kept.emplace();
    quillon::ui::CQuillonApp app;
    if (!app.InitInstance(Arguments())) {
        if (kept) kept->Show(quillon::ui::Prompt(), app.ExitCode());
        return app.ExitCode();
    }
    kept.reset();
    // The main window was painted before InitInstance returned.
    if (app.Options().quitAfterFirstPaint) return 0;

    HWND view = app.View() ? app.View()->Handle() : nullptr;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // F5 rescans from anywhere in the main window; Tab and the arrow keys move between the
        // form's controls, as in a dialog.
        if (app.View() && app.View()->PreTranslateKey(msg.hwnd, msg.message, msg.wParam)) continue;
        if (view && quillon::ui::HandleDialogMessage(view, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// What a window procedure or the start-up throws ends here with a message and status 70, not
// with the runtime's abort.
int Failed(const std::string& what) {
    std::cerr << "quillon: " << what << '\n';
    MessageBoxW(nullptr, quillon::WideFromUtf8("Quillon stopped: " + what).c_str(), L"Quillon",
                MB_OK | MB_ICONERROR);
    return 70;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        return Run();
    } catch (const std::bad_alloc&) {
        return Failed("out of memory");
    } catch (const std::exception& e) {
        return Failed(std::string("internal error: ") + e.what());
    } catch (...) {
        return Failed("internal error");
    }
}
