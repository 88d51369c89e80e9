// SPDX-License-Identifier: MIT
// The program's icon resources: the ids the tree and the main window load, each a 32x32 picture
// with a 16x16 drawing beside it.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <utility>

#include "ui/app/win32/CScsiTreeCtrl.h"

namespace quillon::ui {
namespace {

// The sizes (width, height) of the pictures in the icon group `id`; empty when there is none.
std::set<std::pair<int, int>> IconSizes(int id) {
    std::set<std::pair<int, int>> sizes;
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    if (!found) return sizes;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const DWORD size = SizeofResource(module, found);
    // A group: reserved, type and count (2 bytes each), then 14 bytes an entry, width and height first.
    if (!bytes || size < 6) return sizes;
    const int count = bytes[4] | (bytes[5] << 8);
    for (int i = 0; i < count && 6u + 14u * (i + 1) <= size; ++i) {
        const BYTE* entry = bytes + 6 + 14 * i;
        sizes.insert({entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256});
    }
    return sizes;
}

TEST(Win32Resources, EachPictureIsA32PixelIconWithA16PixelDrawing) {
    struct Case {
        int id;
        const char* what;
    } const cases[] = {
        {128, "the program"}, {130, "System"},    {132, "a CD/DVD"},         {133, "a disk-like bridge"},
        {134, "a tape"},      {135, "no device"}, {136, "any other device"},
    };
    for (const Case& c : cases) {
        const auto sizes = IconSizes(c.id);
        EXPECT_TRUE(sizes.count({32, 32})) << c.id << " " << c.what;
        EXPECT_TRUE(sizes.count({16, 16})) << c.id << " " << c.what;
    }
    // The tree loads exactly these, each once.
    const std::set<int> tree(CScsiTreeCtrl::kPictureIds.begin(), CScsiTreeCtrl::kPictureIds.end());
    EXPECT_EQ(tree, (std::set<int>{130, 132, 133, 134, 135, 136}));
}

}  // namespace
}  // namespace quillon::ui
