// SPDX-License-Identifier: MIT
// Starts the program on the built-in simulated bridges (and on none) and shows its main window, the
// scanning notice, each editing
// dialog over the first bridge, the About box and the download's progress window, and saves a
// picture of each, frame and caption included, as a 24-bit BMP named after the window in the folder
// given. For looking at
// the Win32 back end's layouts under Xvfb (scripts/render-windows-win32.sh); nothing is written to
// the bridge.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/AdvancedOptions.h"
#include "config/RaidSettings.h"
#include "device/CQuillonDoc.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"
#include "ui/app/CAboutDialog.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CProgressDialog.h"
#include "ui/app/CQuillonApp.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/ScanningNotice.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/dialogs/CConfigEditor.h"
#include "ui/dialogs/CHistoryDialog.h"
#include "ui/dialogs/CRAIDEditor.h"

namespace {

using namespace quillon;
using namespace quillon::ui;

// Takes each picture by copying pixels off the screen, so a window must be shown, on top and
// painted before it is read. Shoot places and shows it, Settle handles the waiting messages so
// that it can paint, and SaveBmp redraws it, copies its rectangle and writes the file. A failed
// picture does not stop the run but makes the exit code 1, as does a failed start; wrong arguments
// give 2.
void Settle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Returns false when the file cannot be opened, written in full or closed.
bool SaveBmp(HWND hwnd, const std::string& path) {
    // Paints at once, children and frame included, instead of leaving it to a later paint message.
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME | RDW_ERASE);
    Settle();
    RECT r{};
    GetWindowRect(hwnd, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // A positive height means rows from the bottom up, the order a BMP file stores them in, so the
    // bits can be written as they are.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted.
    SelectObject(memory, old);
    // Rows are padded to a multiple of 4 bytes: 101 pixels take 303 bytes, and (303 + 3) & ~3
    // gives 304.
    const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    const DWORD size = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER file{0x4D42,
                          static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0,
                          0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    bool ok = false;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        ok = std::fwrite(&file, sizeof file, 1, f) == 1 &&
             std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
             std::fwrite(bits, 1, size, f) == size;
        // fclose comes first in the condition so that the file is closed even after a failed
        // write, and a failed flush counts as well.
        ok = std::fclose(f) == 0 && ok;
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

bool Shoot(Window& window, int x, const std::string& path) {
    SetWindowPos(window.Handle(), HWND_TOP, x, 10, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Settle();
    return SaveBmp(window.Handle(), path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: win32ui_render DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    CQuillonApp app;
    if (!app.InitInstance({"--simulate"})) return 1;
    bool ok = Shoot(*app.MainFrame(), 10, dir + "\\main-window.bmp");
    {
        // A rescan under way, drawn by hand: the tree so far, the note beside the buttons.
        CQuillonView& view = *app.View();
        view.ShowProgress(PictureScanProgress(*app.Document()));
        view.ShowScanning(true);
        ok = Shoot(*app.MainFrame(), 10, dir + "\\main-window-rescanning.bmp") && ok;
        view.ShowScanning(false);
    }
    ShowWindow(app.MainFrame()->Handle(), SW_HIDE);
    {
        CQuillonApp empty;
        empty.SetTransportFactory([](const AppOptions&) {
            return std::make_unique<sim::SimulatedTransport>(std::vector<sim::SimulatedBridge>{});
        });
        if (!empty.InitInstance({})) return 1;
        ok = Shoot(*empty.MainFrame(), 10, dir + "\\main-window-no-bridge.bmp") && ok;
    }
    {
        // Paths refused for lack of rights: the note below the buttons, whole.
        CQuillonApp refused;
        refused.SetTransportFactory([](const AppOptions&) {
            sim::SimulatedBridge bridge = test::MakeBridge(
                "denied", {test::Disk(10), test::Disk(11), test::Disk(12), test::Disk(13)}, 1);
            for (int i = 10; i < 14; ++i) bridge.pathFaults[test::Disk(i)].openDenied = true;
            return std::make_unique<sim::SimulatedTransport>(
                std::vector<sim::SimulatedBridge>{bridge, test::MakeBridge("disk", {test::Disk(2)}, 2)});
        });
        if (!refused.InitInstance({})) return 1;
        ok = Shoot(*refused.MainFrame(), 10, dir + "\\main-window-refused-paths.bmp") && ok;
    }
    {
        // Sixteen bridges and a device change waiting for a rescan: the note at the bottom of the
        // tree's place, every bridge's text above it.
        CQuillonApp changed;
        changed.SetTransportFactory([](const AppOptions&) {
            std::vector<sim::SimulatedBridge> bridges;
            for (int i = 0; i < 16; ++i)
                bridges.push_back(test::MakeBridge("disk " + std::to_string(i), {test::Disk(i)},
                                                   static_cast<std::uint8_t>(i + 1)));
            return std::make_unique<sim::SimulatedTransport>(bridges);
        });
        if (!changed.InitInstance({})) return 1;
        changed.View()->ShowBridgesChanged(true);
        ok = Shoot(*changed.MainFrame(), 10, dir + "\\main-window-bridges-changed.bmp") && ok;
    }
    {
        ScanningNotice notice;
        notice.Create();
        ok = Shoot(notice, 10, dir + "\\scanning.bmp") && ok;
        // As the probes end: the bridges so far, the path still waited for.
        notice.ShowProgress(PictureScanProgress(*app.Document()));
        ok = Shoot(notice, 10, dir + "\\scanning-progress.bmp") && ok;
    }

    CQuillonDoc& doc = *app.Document();
    if (doc.DeviceCount() == 0) return 1;
    CConfigEditor editor;
    if (!editor.AttachDevice(*doc.GetDevice(0))) return 1;
    editor.Create();
    ok = Shoot(editor, 10, dir + "\\config-editor.bmp") && ok;
    CAdvancedEditor advanced(&editor);
    advanced.SetValues(AdvancedValuesFrom(editor.Values()));
    advanced.Create();
    ok = Shoot(advanced, 10, dir + "\\advanced-options.bmp") && ok;
    advanced.HideWindow();
    CRAIDEditor raid(&editor);
    raid.SetValues(RaidValuesFromBlock(editor.Block()));
    raid.Create();
    ok = Shoot(raid, 10, dir + "\\raid-config.bmp") && ok;
    raid.HideWindow();
    editor.HideWindow();

    CHistoryDialog history(*doc.GetDevice(0), HistoryPictureRecords(*doc.GetDevice(0)));
    history.Create();
    ok = Shoot(history, 10, dir + "\\history.bmp") && ok;
    history.HideWindow();

    CAboutDialog about;
    about.Create();
    ok = Shoot(about, 10, dir + "\\about.bmp") && ok;
    about.HideWindow();
    CProgressDialog progress;
    progress.Create();
    progress.SetStep(40);
    progress.StepIt();
    ok = Shoot(progress, 10, dir + "\\progress.bmp") && ok;
    return ok ? 0 : 1;
}
