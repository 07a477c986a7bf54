// Files written whole or not at all: what the path may name, what a replaced file keeps, and that a failure or a
// writer given up leaves the folder as it was.
#include "streams/whole_file.h"
#include "tests/support/folder_files.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace waves {
namespace {

namespace fs = std::filesystem;

// "written", or the reason the write was refused for.
std::string outcomeOf(const std::function<void()> &write)
{
    try {
        write();
        return "written";
    } catch (const WholeFileError &error) {
        return error.what();
    }
}

FileIdentity identityOf(const fs::path &path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << std::strerror(errno);
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

TEST(WholeFile, ANewFileHoldsTheBytesWithTheUmasksPermissionsAndNothingElseIsLeft)
{
    const TemporaryFolder folder;
    const mode_t umask = ::umask(027);
    const std::string outcome = outcomeOf([&] { writeFileWhole((folder.path() / "new.txt").string(), "new bytes\n"); });
    ::umask(umask);
    ASSERT_EQ(outcome, "written");
    EXPECT_EQ(contentOf(folder.path() / "new.txt"), "new bytes\n");
    EXPECT_EQ(fs::status(folder.path() / "new.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"new.txt"});
}

// The new file takes the name's place: a plain file keeps its permissions, and what a link led to, or another name
// of the same file, keeps its bytes.
TEST(WholeFile, AReplacedFileKeepsItsPermissionsAndLinksAreReplacedNeverWrittenThrough)
{
    const TemporaryFolder folder;
    writeText(folder.path() / "plain.txt", "old bytes\n");
    fs::permissions(folder.path() / "plain.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    writeText(folder.path() / "victim.txt", "victim\n");
    fs::create_symlink("victim.txt", folder.path() / "symbolic.txt");
    writeText(folder.path() / "other-name.txt", "other name\n");
    fs::create_hard_link(folder.path() / "other-name.txt", folder.path() / "hard.txt");

    for (const char *name : {"plain.txt", "symbolic.txt", "hard.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(outcomeOf([&] { writeFileWhole((folder.path() / name).string(), "new bytes\n"); }), "written");
        EXPECT_EQ(contentOf(folder.path() / name), "new bytes\n");
    }
    EXPECT_EQ(fs::status(folder.path() / "plain.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_FALSE(fs::is_symlink(folder.path() / "symbolic.txt"));
    EXPECT_EQ(contentOf(folder.path() / "victim.txt"), "victim\n");
    EXPECT_EQ(contentOf(folder.path() / "other-name.txt"), "other name\n");
    EXPECT_EQ(fs::hard_link_count(folder.path() / "other-name.txt"), 1u);
    EXPECT_EQ(namesIn(folder.path()),
              (std::set<std::string>{"plain.txt", "victim.txt", "symbolic.txt", "other-name.txt", "hard.txt"}));
}

// What names no regular file or a free name, or names a kept file, is refused before anything is written: the
// folder holds the same names and the same bytes afterwards.
TEST(WholeFile, PathsThatNameNoFileOrAKeptOneAreRefusedBeforeAnythingIsWritten)
{
    const TemporaryFolder folder;
    const fs::path &at = folder.path();
    fs::create_directory(at / "folder");
    ASSERT_EQ(::mkfifo((at / "pipe").c_str(), 0600), 0) << std::strerror(errno);
    fs::create_symlink("/dev/null", at / "device-link");
    fs::create_symlink("folder", at / "folder-link");
    writeText(at / "script", "start\n");
    fs::create_symlink("script", at / "script-link");
    const KeptFile kept[] = {{identityOf(at / "script"), "the script being read"}};
    const struct {
        std::string path;
        const char *reason;
    } cases[] = {
        {(at / "folder").string(), "it is a directory, not a file"},
        {(at / "pipe").string(), "it is a named pipe, not a file"},
        {(at / "device-link").string(), "it is a device, not a file"},
        {(at / "folder-link").string(), "it is a directory, not a file"},
        {(at / "script").string(), "it is the script being read"},
        {(at / "script-link").string(), "it is the script being read"},
        {(at / "folder").string() + "/", "it names a folder, not a file"},
        {(at / "folder" / "..").string(), "it names a folder, not a file"},
        {(at / "missing" / "file").string(), "No such file or directory"},
    };
    const std::set<std::string> names = namesIn(at);
    for (const auto &refused : cases) {
        SCOPED_TRACE(refused.path);
        EXPECT_EQ(outcomeOf([&] { writeFileWhole(refused.path, "new bytes\n", kept); }), refused.reason);
        EXPECT_EQ(namesIn(at), names);
        EXPECT_TRUE(fs::is_empty(at / "folder"));
        EXPECT_EQ(contentOf(at / "script"), "start\n");
    }
}

// Until commit() the name holds what it held; a writer given up leaves nothing behind; a committed one writes no
// more.
TEST(WholeFileWriter, ThePathChangesOnlyOnCommitAndAWriterGivenUpLeavesNothing)
{
    const TemporaryFolder folder;
    const fs::path path = folder.path() / "old.txt";
    writeText(path, "old bytes\n");
    {
        WholeFileWriter given(path.string());
        given.write("never ");
        given.write("seen\n");
        EXPECT_EQ(contentOf(path), "old bytes\n");
    }
    EXPECT_EQ(contentOf(path), "old bytes\n");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"old.txt"});

    WholeFileWriter writer(path.string());
    EXPECT_GE(writer.descriptor(), 0);
    writer.write("new ");
    writer.write("bytes\n");
    EXPECT_EQ(contentOf(path), "old bytes\n");
    writer.commit();
    EXPECT_EQ(contentOf(path), "new bytes\n");
    EXPECT_EQ(writer.descriptor(), -1);
    EXPECT_EQ(outcomeOf([&] { writer.write("more"); }), "the file is already written");
    EXPECT_EQ(outcomeOf([&] { writer.commit(); }), "the file is already written");
    EXPECT_EQ(contentOf(path), "new bytes\n");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"old.txt"});
}

TEST(NotAFileReason, SaysWhatThePathNamesInstead)
{
    const std::pair<mode_t, const char *> cases[] = {
        {S_IFDIR | 0755, "it is a directory, not a file"}, {S_IFIFO | 0600, "it is a named pipe, not a file"},
        {S_IFCHR | 0666, "it is a device, not a file"},     {S_IFBLK | 0660, "it is a device, not a file"},
        {S_IFSOCK | 0755, "it is a socket, not a file"},    {S_IFLNK | 0777, "it is not a regular file"},
    };
    for (const auto &[mode, reason] : cases) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(notAFileReason(mode), reason);
    }
}

// A file is known by its identity whatever descriptor or name reaches it; a pipe or a closed descriptor is no file.
TEST(RegularFileOn, GivesTheFilesIdentityAndNothingForAPipeOrAClosedDescriptor)
{
    const TemporaryFolder folder;
    writeText(folder.path() / "file", "bytes");
    fs::create_hard_link(folder.path() / "file", folder.path() / "other-name");
    const int fd = ::open((folder.path() / "other-name").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(regularFileOn(fd), identityOf(folder.path() / "file"));
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    EXPECT_EQ(regularFileOn(pipe[0]), std::nullopt);
    ::close(pipe[0]);
    ::close(pipe[1]);
    ::close(fd);
    EXPECT_EQ(regularFileOn(fd), std::nullopt);
}

} // namespace
} // namespace waves
