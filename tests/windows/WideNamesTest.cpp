// SPDX-License-Identifier: MIT
// File names outside the ANSI code page, from the system's UTF-16 to our UTF-8 and back: a save
// lands on the name given (never on a best-fit neighbour such as "Lodz.txt" for "Łódź.txt"), a
// load and a read of an input file find it, and the history folder's name comes through whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/AtomicFile.h"
#include "common/InputFile.h"
#include "common/PathText.h"
#include "common/windows/WideText.h"
#include "config/ProfileFile.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Name {
    const char* kind;
    const wchar_t* name;
    const wchar_t* neighbour;  // the other name the ANSI functions would make of it (best fit)
};

const Name kNames[] = {
    {"ASCII", L"bridge.txt", nullptr},
    {"inside the code page", L"Caf\u00e9 d\u00e9j\u00e0.txt", nullptr},
    {"best-fit", L"\u0141\u00f3d\u017a.txt", L"Lodz.txt"},
    {"outside the code page", L"\u56fa\u4ef6-\u039b.upd", nullptr},
};

TEST(WideNames, SaveLoadAndReadReachTheNameGiven) {
    for (const Name& n : kNames) {
        TempFolder folder;
        const fs::path file = folder.Path() / n.name;
        if (n.neighbour) std::ofstream(folder.Path() / n.neighbour, std::ios::binary) << "[Other]\r\nA=1\r\n";
        ProfileFile store;
        const Status saved = store.WriteEntries(PathText(file), {{"Vendor Name", "VendorText", "Acme"}});
        ASSERT_TRUE(saved) << n.kind << ": " << saved.Error();
        EXPECT_TRUE(fs::exists(file)) << n.kind;
        EXPECT_EQ(ReadBytes(file), "[Vendor Name]\r\nVendorText=Acme\r\n") << n.kind;
        EXPECT_EQ(store.ReadEntry(PathText(file), "Vendor Name", "VendorText", "-", 32), "Acme") << n.kind;
        if (n.neighbour) {
            EXPECT_EQ(ReadBytes(folder.Path() / n.neighbour), "[Other]\r\nA=1\r\n")
                << n.kind << ": neighbour kept";
        }

        const InputFile input = ReadInputFile(PathText(file), 1024, true);
        EXPECT_TRUE(input) << n.kind << ": " << input.reason;
        std::size_t files = 0;
        for (const auto& e : fs::directory_iterator(folder.Path())) files += e.is_regular_file();
        EXPECT_EQ(files, n.neighbour ? 2u : 1u) << n.kind << ": nothing left beside it";
    }
}

TEST(WideNames, PathTextRoundTripsEveryName) {
    for (const Name& n : kNames) {
        const fs::path p = fs::path(L"C:\\Users\\\u0141ucja") / n.name;
        EXPECT_EQ(PathFromText(PathText(p)), p) << n.kind;
        EXPECT_EQ(WideFromUtf8(PathText(p)), p.wstring()) << n.kind;
    }
}

// What the file layer refuses, named by the system's reason where one exists.
TEST(WideNames, RefusalsOfTheFileLayer) {
    TempFolder folder;
    const fs::path missing = folder.Path() / L"\u56fa\u4ef6.upd";
    EXPECT_EQ(ReadInputFile(PathText(missing), 1024).status, InputFileStatus::Missing);
    EXPECT_EQ(ReadInputFile(PathText(folder.Path()), 1024).status, InputFileStatus::NotRegular);

    const fs::path readOnly = folder.Path() / L"\u0141\u00f3d\u017a.txt";
    std::ofstream(readOnly, std::ios::binary) << "old";
    fs::permissions(readOnly, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Status saved = WriteFileAtomically(readOnly, "new");
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.Error().find("read-only"), std::string::npos) << saved.Error();
    EXPECT_EQ(ReadBytes(readOnly), "old");
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);

    saved = WriteFileAtomically(folder.Path(), "new");
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.Error().find("not a regular file"), std::string::npos) << saved.Error();
    EXPECT_FALSE(WriteFileAtomically(folder.Path() / L"no such folder" / L"x.txt", "new"));
}

// A replacement keeps what ReplaceFileW keeps: here the hidden attribute a user gave the file.
TEST(WideNames, ReplacementKeepsTheFilesAttributes) {
    TempFolder folder;
    const fs::path file = folder.Path() / L"\u0141\u00f3d\u017a.txt";
    std::ofstream(file, std::ios::binary) << "old";
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

}  // namespace
}  // namespace quillon
