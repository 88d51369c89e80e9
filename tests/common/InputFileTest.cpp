// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/InputFile.h"
#include "common/RaceSeam.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

using test::TempFolder;

// Every kind of path a user may name instead of a text file: none may block, grow without bound
// or be read as text.
TEST(InputFile, OnlyWholeRegularTextFilesAreRead) {
    TempFolder folder;
    const std::string fifo = folder.File("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TempFolder::Write(folder.File("ok.txt"), "[S]\nK=V\n");
    TempFolder::Write(folder.File("utf16.txt"), std::string("\xFF\xFE[\0S\0]\0", 8));
    TempFolder::Write(folder.File("big.txt"), std::string(101, 'x'));
    TempFolder::Write(folder.File("limit.txt"), std::string(100, 'x'));
    const struct {
        std::string path;
        InputFileStatus status;
        const char* reason;
    } cases[] = {
        {folder.File("ok.txt"), InputFileStatus::Ok, ""},
        {folder.File("limit.txt"), InputFileStatus::Ok, ""},
        {folder.File("missing.txt"), InputFileStatus::Missing, "no such file"},
        {folder.Path().string(), InputFileStatus::NotRegular, "is a folder"},
        {fifo, InputFileStatus::NotRegular, "is not a regular file"},
        {"/dev/zero", InputFileStatus::NotRegular, "is not a regular file"},
        {folder.File("big.txt"), InputFileStatus::TooLarge, "is larger than 100 bytes"},
        {folder.File("utf16.txt"), InputFileStatus::NotText, "is not a text file"},
    };
    for (const auto& c : cases) {
        const InputFile f = ReadInputFile(c.path, 100, true);
        EXPECT_EQ(f.status, c.status) << c.path;
        EXPECT_NE(f.reason.find(c.reason), std::string::npos) << c.path << ": " << f.reason;
        EXPECT_EQ(f.Message(c.path).rfind(c.path + ": ", 0), 0u) << c.path;
    }
    EXPECT_EQ(ReadInputFile(folder.File("ok.txt"), 100, true).bytes, "[S]\nK=V\n");
    // Binary input (a firmware image) may hold NUL bytes.
    EXPECT_TRUE(ReadInputFile(folder.File("utf16.txt"), 100, false));
}

TEST(InputFile, UnreadableFileSaysWhy) {
    // A file without read permission stops anyone but root; /proc/self/mem is a regular file whose
    // first bytes cannot be read by anyone, so the read error is covered when the tests run as root.
    std::vector<std::string> files = {"/proc/self/mem"};
    TempFolder folder;
    if (::geteuid() != 0) {
        files.push_back(folder.File("secret.txt"));
        TempFolder::Write(files.back(), "x");
        ::chmod(files.back().c_str(), 0);
    }
    for (const std::string& file : files) {
        const InputFile f = ReadInputFile(file, 100, true);
        EXPECT_EQ(f.status, InputFileStatus::Unreadable) << file;
        EXPECT_NE(f.reason.find("cannot be read"), std::string::npos) << file << ": " << f.reason;
    }
}

// A file rewritten while it is read (truncated, then written again) is refused, never taken as
// what happened to be there: empty, or a mix of two versions.
TEST(InputFile, AFileRewrittenWhileReadIsRefused) {
    TempFolder folder;
    const std::string file = folder.File("config.txt");
    const struct {
        const char* name;
        std::function<void()> rewrite;
    } cases[] = {
        {"truncated", [&] { ::truncate(file.c_str(), 0); }},
        {"rewritten longer",
         [&] { TempFolder::Write(file, "[Vendor Name]\nVendorText=Other and longer\n"); }},
    };
    for (const auto& c : cases) {
        TempFolder::Write(file, "[Vendor Name]\nVendorText=Tevano\n");
        SetRaceSeam([&](RacePoint p) {
            if (p == RacePoint::InputFileRead) c.rewrite();
        });
        const InputFile f = ReadInputFile(file, 1000, true);
        SetRaceSeam(nullptr);
        EXPECT_EQ(f.status, InputFileStatus::Unreadable) << c.name;
        EXPECT_NE(f.reason.find("changed while it was read"), std::string::npos)
            << c.name << ": " << f.reason;
    }
}

}  // namespace
}  // namespace quillon
