// SPDX-License-Identifier: MIT
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>

#include "common/AtomicFile.h"
#include "common/RaceSeam.h"
#include "common/TextFormat.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

constexpr uid_t kOtherUser = 54321;
constexpr gid_t kOtherGroup = 54322;
constexpr uid_t kThirdUser = 54323;

struct stat Stat(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

std::size_t Entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// A shared folder like /tmp: world-writable and sticky. Any user can make one; files and links of
// another user in it take root, and the rows that need them run where the test runs as root.
class SharedFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        shared_ = folder_.Path() / "shared";
        fs::create_directory(shared_);
        ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);
    }
    static bool Root() { return ::geteuid() == 0; }
    // Rows skipped for want of root, said once the others have run.
    void SkipRowsNeedingRoot(const std::string& rows) {
        if (!rows.empty()) GTEST_SKIP() << "not run without root (files or links of another user):" << rows;
    }
    TempFolder folder_;
    fs::path shared_;
};

// A group of this user's other than the one new files get, so that keeping the group shows; the
// one new files get where there is no other.
gid_t AnotherOwnGroup() {
    gid_t groups[NGROUPS_MAX];
    const int n = ::getgroups(NGROUPS_MAX, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != ::getegid()) return groups[i];
    return ::getegid();
}

// The kernel's rule for links in such folders (protected_symlinks): followed only when the user
// or the folder's owner owns the link. Resolving by hand must not be a way around it.
TEST_F(SharedFolder, LinksAreFollowedOnlyWhereTheKernelWould) {
    const std::string victim = folder_.File("victim.txt");
    TempFolder::Write(victim, "precious\n");
    const struct {
        const char* name;
        uid_t owner;
        bool followed;
    } cases[] = {
        {"planted", kOtherUser, false},
        {"mine", ::geteuid(), true},
    };
    std::string skipped;
    for (const auto& c : cases) {
        if (c.owner != ::geteuid() && !Root()) {
            skipped += std::string(" ") + c.name;
            continue;
        }
        const fs::path link = shared_ / c.name;
        fs::create_symlink(victim, link);
        if (c.owner != ::geteuid()) {
            ASSERT_EQ(::lchown(link.c_str(), c.owner, c.owner), 0);
        }
        const Status saved = WriteFileAtomically(link, "new\n");
        EXPECT_EQ(static_cast<bool>(saved), c.followed) << c.name << ": " << saved.Error();
        EXPECT_EQ(TempFolder::Read(victim), c.followed ? "new\n" : "precious\n") << c.name;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << c.name;
        if (!c.followed) {
            EXPECT_NE(saved.Error().find("not followed"), std::string::npos) << saved.Error();
        }
        TempFolder::Write(victim, "precious\n");
    }
    SkipRowsNeedingRoot(skipped);
}

TEST_F(SharedFolder, ReplacingKeepsOwnerGroupAndMode) {
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
    } cases[] = {
        {"theirs.txt", kOtherUser, kOtherGroup, 0640},
        {"mine.txt", ::geteuid(), AnotherOwnGroup(), 0604},
    };
    std::string skipped;
    for (const auto& c : cases) {
        if (c.owner != ::geteuid() && !Root()) {
            skipped += std::string(" ") + c.name;
            continue;
        }
        const std::string file = (shared_ / c.name).string();
        TempFolder::Write(file, "old\n");
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0) << c.name;
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0) << c.name;
        const Status saved = WriteFileAtomically(file, "new\n");
        ASSERT_TRUE(saved) << c.name << ": " << saved.Error();
        const struct stat st = Stat(file);
        EXPECT_EQ(st.st_uid, c.owner) << c.name;
        EXPECT_EQ(st.st_gid, c.group) << c.name;
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(TempFolder::Read(file), "new\n") << c.name;
    }
    SkipRowsNeedingRoot(skipped);
}

// A group member saving over a group-writable file of another user: a new file would be the
// member's and could not be renamed over the other user's file in a sticky folder, so the file is
// written in place, after the new text was written whole beside it. Root makes the file and saves
// as a second user.
TEST_F(SharedFolder, GroupMemberSavesInPlaceKeepingTheOwner) {
    if (!Root()) GTEST_SKIP() << "needs root to make a file of another user that a second user may write";
    const std::string file = (shared_ / "team.txt").string();
    TempFolder::Write(file, "old text\n");
    ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t groups[] = {kOtherGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(kThirdUser) != 0 || ::setuid(kThirdUser) != 0) ::_exit(2);
        ::_exit(WriteFileAtomically(file, "new text, longer than the old one\n") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const struct stat st = Stat(file);
    EXPECT_EQ(st.st_uid, kOtherUser);
    EXPECT_EQ(st.st_gid, kOtherGroup);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(TempFolder::Read(file), "new text, longer than the old one\n");
    EXPECT_EQ(Entries(shared_), 1u);  // the copy beside it is gone
}

// The name flips between the check and the replacement: to a link to a secret, to another file,
// to nothing, or from nothing to a file. The save fails naming the race; nothing is read through
// the link and nothing of the secret or the other file is lost.
TEST(ReplaceableFile, ANameThatChangesBetweenCheckAndReplaceIsNotReplaced) {
    TempFolder folder;
    const std::string secret = folder.File("secret");
    TempFolder::Write(secret, "root-only line\n");
    const std::string file = folder.File("config.txt");
    const struct {
        const char* name;
        bool existed;
        std::function<void()> flip;
        const char* why;
    } cases[] = {
        {"a link to a secret for a new name", false, [&] { fs::create_symlink(secret, file); },
         "was created by someone else"},
        {"another file in place of the old", true,
         [&] {
             fs::remove(file);
             TempFolder::Write(file, "someone else's\n");
         },
         "was replaced or removed"},
        {"a link in place of the old", true,
         [&] {
             fs::remove(file);
             fs::create_symlink(secret, file);
         },
         "was replaced or removed"},
        {"nothing in place of the old", true, [&] { fs::remove(file); }, "was replaced or removed"},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        fs::remove(file, ec);
        if (c.existed) TempFolder::Write(file, "old\n");
        ReplaceableFile f;
        const Status opened = f.Open(file);
        ASSERT_TRUE(opened) << c.name << ": " << opened.Error();
        EXPECT_EQ(f.Read(100, true).bytes, c.existed ? "old\n" : "") << c.name;
        c.flip();
        const std::string before = fs::exists(file) ? TempFolder::Read(file) : "";
        const Status replaced = f.Replace("new\n");
        EXPECT_FALSE(replaced) << c.name;
        EXPECT_NE(replaced.Error().find(c.why), std::string::npos) << c.name << ": " << replaced.Error();
        EXPECT_EQ(TempFolder::Read(secret), "root-only line\n") << c.name;
        if (fs::exists(file)) {
            EXPECT_EQ(TempFolder::Read(file), before) << c.name;
        }
        // The secret and whatever the name holds: no temporary file left.
        EXPECT_EQ(Entries(folder.Path()), fs::exists(fs::symlink_status(file)) ? 2u : 1u) << c.name;
    }
}

// The race inside a whole save: nothing at the name when the link rule looks, a link to a secret
// when the file is opened: this user's own in a folder of its own, or, as in a shared folder like
// /tmp, another user's link (where the test runs as root, the link is given to nobody). The link is
// never read through, and no file gets the secret.
TEST_F(SharedFolder, ALinkPlantedAfterTheLinkRuleIsNeverRead) {
    const struct {
        const char* name;
        bool shared;
        bool anotherUsers;
    } cases[] = {{"this user's link in its own folder", false, false},
                 {"another user's link in a shared folder", true, true}};
    std::string skipped;
    for (const auto& c : cases) {
        if (c.anotherUsers && !Root()) {
            skipped += std::string(" ") + c.name;
            continue;
        }
        const fs::path dir = c.shared ? shared_ : folder_.Path();
        const std::string secret = folder_.File("secret");
        TempFolder::Write(secret, "root-only line\n");
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        const std::string file = (dir / "config.txt").string();
        SetRaceSeam([&](RacePoint p) {
            if (p != RacePoint::ReplaceFileResolved) return;
            fs::create_symlink(secret, file);
            if (c.anotherUsers) {
                ASSERT_EQ(::lchown(file.c_str(), 65534, 65534), 0);
            }
        });
        const Status saved = WriteFileAtomically(file, "new\n");
        SetRaceSeam(nullptr);
        EXPECT_FALSE(saved) << c.name;
        EXPECT_NE(saved.Error().find("became a symbolic link while it was being saved"), std::string::npos)
            << c.name << ": " << saved.Error();
        EXPECT_EQ(TempFolder::Read(secret), "root-only line\n") << c.name;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))) << c.name;
        EXPECT_EQ(Entries(dir), c.shared ? 1u : 3u) << c.name;  // the link (, the secret, shared/)
        fs::remove(file);
    }
    SkipRowsNeedingRoot(skipped);
}

// Extended attributes (an ACL is one) and the mode come over to the replacement.
TEST(ReplaceableFile, ASaveKeepsExtendedAttributesAndMode) {
    TempFolder folder;
    const std::string file = folder.File("config.txt");
    TempFolder::Write(file, "old\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    if (::setxattr(file.c_str(), "user.quillon-test", "kept", 4, 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system takes no user extended attributes: "
                     << std::strerror(errno);
    ASSERT_TRUE(WriteFileAtomically(file, "new\n"));
    char value[16] = {};
    EXPECT_EQ(::getxattr(file.c_str(), "user.quillon-test", value, sizeof value), 4);
    EXPECT_EQ(std::string(value), "kept");
    EXPECT_EQ(Stat(file).st_mode & 07777, 0640u);
    EXPECT_EQ(TempFolder::Read(file), "new\n");
}

// A POSIX ACL, as the kernel stores it (system.posix_acl_access): the owner, the group and the
// mask rw-, others nothing, and the named user nobody rw-.
std::string AclGivingNobodyReadWrite() {
    std::string acl;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);  // the format's version
    const struct {
        std::uint16_t tag, perm;
        std::uint32_t id;
    } entries[] = {{0x01, 6, 0xFFFFFFFF},
                   {0x02, 6, 65534},
                   {0x04, 6, 0xFFFFFFFF},
                   {0x10, 6, 0xFFFFFFFF},
                   {0x20, 0, 0xFFFFFFFF}};
    for (const auto& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return acl;
}

// An access list is kept whole: the user it names may still write the saved file.
TEST(ReplaceableFile, ASaveKeepsTheFilesAccessList) {
    TempFolder folder;
    const std::string file = folder.File("config.txt");
    TempFolder::Write(file, "old\n");
    const std::string acl = AclGivingNobodyReadWrite();
    if (::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system takes no ACL: " << std::strerror(errno);
    ASSERT_TRUE(WriteFileAtomically(file, "new\n"));
    std::string kept(64, '\0');
    const ssize_t n = ::getxattr(file.c_str(), "system.posix_acl_access", kept.data(), kept.size());
    ASSERT_GE(n, 0) << std::strerror(errno);
    kept.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(HexBytes(reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size()),
              HexBytes(reinterpret_cast<const std::uint8_t*>(acl.data()), acl.size()));
    EXPECT_EQ(Stat(file).st_mode & 07777, 0660u);  // the mask stands for the group's bits
    EXPECT_EQ(TempFolder::Read(file), "new\n");
}

// A name as long as the folder takes still has a temporary name that fits, and a killed save's
// leftover of that file is removed by its next save.
TEST(ReplaceableFile, LongNamesFitAndLeftoversGo) {
    TempFolder folder;
    const std::string name(NAME_MAX, 'n');
    const std::string file = (folder.Path() / name).string();
    Status saved = WriteFileAtomically(file, "first\n");
    ASSERT_TRUE(saved) << saved.Error();
    const std::string leftover = "." + name.substr(0, NAME_MAX - 1 - 9 - 10) + ".quillon-abcdefghij";
    TempFolder::Write((folder.Path() / leftover).string(), "half");
    saved = WriteFileAtomically(file, "second\n");
    ASSERT_TRUE(saved) << saved.Error();
    EXPECT_EQ(TempFolder::Read(file), "second\n");
    EXPECT_EQ(Entries(folder.Path()), 1u);
}

// A folder the user cannot write in is named as the folder, not as the file's permission. As
// root, the saving user is nobody (65534), in a forked child, over a file of its own.
TEST(ReplaceableFile, AFolderThatTakesNoNewFileIsNamed) {
    TempFolder folder;
    const fs::path locked = folder.Path() / "locked";
    fs::create_directory(locked);
    const std::string file = (locked / "a.txt").string();
    TempFolder::Write(file, "old\n");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        ::chmod(folder.Path().c_str(), 0755);
    }
    ::chmod(locked.c_str(), 0555);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(2);
        const Status saved = WriteFileAtomically(file, "new\n");
        const bool refusedByFolder =
            !saved && saved.Error().find("no new file can be made in its folder") != std::string::npos;
        ::_exit(refusedByFolder ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(TempFolder::Read(file), "old\n");
    ::chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace quillon
