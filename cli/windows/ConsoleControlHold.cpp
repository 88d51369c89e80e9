// SPDX-License-Identifier: MIT
#include "cli/windows/ConsoleControlHold.h"

#include <windows.h>

#include <csignal>
#include <string>

namespace quillon::cli {
namespace {

std::atomic<int>* g_caught = nullptr;
std::string g_note;
// Set when the hold ends: a close, log-off or shut-down event waits for it in the handler, since
// the system ends the program as soon as the handler returns.
HANDLE g_ended = nullptr;

BOOL WINAPI Handler(DWORD event) {
    if (!ConsoleControlHold::Hold(event)) return FALSE;
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && g_ended)
        WaitForSingleObject(g_ended, INFINITE);  // bounded by the system, which ends us after a while
    return TRUE;
}

}  // namespace

bool ConsoleControlHold::Hold(unsigned long event) {
    if (!g_caught) return false;
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            g_caught->store(SIGINT);
            break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            g_caught->store(SIGTERM);
            break;
        default:
            return false;
    }
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), g_note.data(), static_cast<DWORD>(g_note.size()), &written,
              nullptr);
    return true;
}

ConsoleControlHold::ConsoleControlHold(std::atomic<int>& caught, std::string_view note) {
    g_note.assign(note);
    g_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_caught = &caught;
    SetConsoleCtrlHandler(Handler, TRUE);
}

ConsoleControlHold::~ConsoleControlHold() {
    SetConsoleCtrlHandler(Handler, FALSE);
    g_caught = nullptr;
    if (g_ended) {
        SetEvent(g_ended);  // a waiting close event lets the system end the program now
        // The handler's thread may still hold it; the system closes it with the process.
    }
}

}  // namespace quillon::cli
