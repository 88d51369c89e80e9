#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/AtomicFile.h"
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

// A shared folder like /tmp: world-writable and sticky.
class SharedFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
        shared_ = folder_.Path() / "shared";
        fs::create_directory(shared_);
        ::chmod(shared_.c_str(), 01777);
    }
    TempFolder folder_;
    fs::path shared_;
};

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
        {"mine", 0, true},
    };
    for (const auto& c : cases) {
        const fs::path link = shared_ / c.name;
        fs::create_symlink(victim, link);
        ASSERT_EQ(::lchown(link.c_str(), c.owner, c.owner), 0);
        std::string error;
        EXPECT_EQ(WriteFileAtomically(link, "new\n", &error), c.followed) << c.name;
        EXPECT_EQ(TempFolder::Read(victim), c.followed ? "new\n" : "precious\n") << c.name;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << c.name;
        if (!c.followed) {
            EXPECT_NE(error.find("not followed"), std::string::npos) << error;
        }
        TempFolder::Write(victim, "precious\n");
    }
}

TEST_F(SharedFolder, ReplacingKeepsOwnerGroupAndMode) {
    const std::string file = (shared_ / "theirs.txt").string();
    TempFolder::Write(file, "old\n");
    ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(file, "new\n"));
    const struct stat st = Stat(file);
    EXPECT_EQ(st.st_uid, kOtherUser);
    EXPECT_EQ(st.st_gid, kOtherGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(TempFolder::Read(file), "new\n");
}

// A group member saving over a group-writable file of another user: a new file would be the
// member's and could not be renamed over the other user's file in a sticky folder, so the file is
// written in place, after the new text was written whole beside it.
TEST_F(SharedFolder, GroupMemberSavesInPlaceKeepingTheOwner) {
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

}  // namespace
}  // namespace quillon
