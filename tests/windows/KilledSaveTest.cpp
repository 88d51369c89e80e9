// SPDX-License-Identifier: MIT
// A save killed at any moment leaves the old file or the new one, whole: a writer that replaces a
// file by turns with two large texts is killed (TerminateProcess, as Task Manager or a power cut
// would end it) after a varying number of saves, and the file must then be one of the two texts.
// The kill lands in the middle of the next save's write, flush or replacement most of the time.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/PathText.h"
#include "common/windows/WideText.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

using test::TempFolder;

// The writer, built beside this test program.
std::wstring SaveLoopProgram() {
    std::wstring self(MAX_PATH, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    self.resize(n);
    return self.substr(0, self.find_last_of(L"\\/") + 1) + L"quillon-save-loop.exe";
}

class Writer {
  public:
    explicit Writer(const std::string& file) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE childOut = nullptr;
        EXPECT_TRUE(CreatePipe(&out_, &childOut, &inherit, 0));
        SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdOutput = childOut;
        start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        std::wstring command = L"\"" + SaveLoopProgram() + L"\" \"" + WideFromUtf8(file) + L"\"";
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &start, &process_);
        CloseHandle(childOut);
    }
    ~Writer() {
        if (started_) {
            TerminateProcess(process_.hProcess, 9);
            WaitForSingleObject(process_.hProcess, 60000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        CloseHandle(out_);
    }
    bool Started() const { return started_; }

    // Reads the writer's output until it has said "saved" `count` times; false when it ended first.
    bool AwaitSaves(int count) {
        char c = 0;
        DWORD n = 0;
        while (count > 0 && ReadFile(out_, &c, 1, &n, nullptr) && n == 1)
            if (c == '\n') --count;
        return count == 0;
    }

    // Ends it where it stands, and waits (bounded) until it is gone.
    bool Kill() {
        TerminateProcess(process_.hProcess, 9);
        return WaitForSingleObject(process_.hProcess, 60000) == WAIT_OBJECT_0;
    }

  private:
    HANDLE out_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// Through the wide names: TempFolder's std::string paths would go through the ANSI code page.
void WriteWhole(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}
std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two texts that differ in every line and in length, so a mix of the two or a cut shows.
std::string Text(char fill, std::size_t lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i)
        text += "Key" + std::to_string(i) + "=" + std::string(60, fill) + "\r\n";
    return text;
}

TEST(KilledSave, LeavesTheOldOrTheNewFileWhole) {
    TempFolder folder;
    // A name outside the ANSI code page, as users give them.
    const std::filesystem::path target = folder.Path() / L"config \u0141\u00f3d\u017a.txt";
    const std::string a = Text('a', 20000);
    const std::string b = Text('b', 15000);
    WriteWhole(target.wstring() + L".a", a);
    WriteWhole(target.wstring() + L".b", b);
    WriteWhole(target, a);
    for (int round = 0; round < 12; ++round) {
        Writer writer(PathText(target));
        ASSERT_TRUE(writer.Started()) << "quillon-save-loop.exe not started, error " << GetLastError();
        ASSERT_TRUE(writer.AwaitSaves(1 + round % 3)) << "the writer ended before it was killed";
        ASSERT_TRUE(writer.Kill());
        const std::string now = ReadWhole(target);
        std::error_code ec;
        EXPECT_TRUE(now == a || now == b)
            << "round " << round << ": " << now.size() << " bytes, neither text; exists "
            << std::filesystem::exists(target, ec) << " size " << std::filesystem::file_size(target, ec);
    }
}

}  // namespace
}  // namespace quillon
