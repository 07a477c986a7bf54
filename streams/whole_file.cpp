#include "streams/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace waves {

namespace {

// How many names a new file tries before giving up: another process would have to hold every one of them.
constexpr int kNameAttempts = 100;
// Longest part of path's own name that goes into a new file's name, well inside the 255 bytes a name may take.
constexpr std::size_t kLongestNamePart = 200;

[[noreturn]] void fail(const std::string &reason)
{
    throw WholeFileError(reason);
}

[[noreturn]] void failWithErrno()
{
    fail(std::strerror(errno));
}

FileIdentity identityOf(const struct stat &status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Refuses a regular file that must be left alone.
void refuseKept(const struct stat &status, std::span<const KeptFile> kept)
{
    const FileIdentity identity = identityOf(status);
    for (const KeptFile &file : kept)
        if (file.identity == identity)
            fail("it is " + file.what);
}

// What path names now: nothing when it is free or a link to nothing, else the permissions of the regular file
// it names itself (none for one behind a link, whose place the new file takes). Refuses everything else.
std::optional<mode_t> permissionsToKeep(const std::string &path, std::span<const KeptFile> kept)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        failWithErrno();
    }
    if (S_ISREG(status.st_mode)) {
        refuseKept(status, kept);
        return status.st_mode & 0777;
    }
    if (!S_ISLNK(status.st_mode))
        fail(notAFileReason(status.st_mode));
    // A link is replaced, but what it leads to says what the name is used for: /dev/stdout leads to the dumps.
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        failWithErrno();
    }
    if (!S_ISREG(status.st_mode))
        fail(notAFileReason(status.st_mode));
    refuseKept(status, kept);
    return std::nullopt;
}

} // namespace

/// The new file while it is being written: unnamed where the file system allows, so that nothing is left
/// behind whatever ends the program, else under a name of its own that it loses again on every failure.
class WholeFileWriter::NewFile {
public:
    NewFile(std::string folder, std::string namePart) : m_folder(std::move(folder)), m_namePart(std::move(namePart))
    {
        m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            failWithErrno();
        // O_EXCL makes sure that the name is new: an existing file or link there is never opened.
        for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
            m_name = freshName();
            m_fd = ::open(m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                failWithErrno();
        }
        if (m_fd < 0)
            fail("no free name for a new file in its folder");
    }
    ~NewFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    void setPermissions(mode_t permissions)
    {
        if (::fchmod(m_fd, permissions) != 0)
            failWithErrno();
    }

    int descriptor() const { return m_fd; }

    void write(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t put = ::write(m_fd, bytes.data(), bytes.size());
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                failWithErrno();
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
    }

    // Gives the written file the name path; the old file of that name, if any, goes in the same step.
    void replace(const std::string &path)
    {
        // On the disk before it takes the old file's place, or a crash could leave the name on a part of it.
        if (::fsync(m_fd) != 0 && errno != EINVAL)
            failWithErrno();
        if (m_name.empty())
            giveName();
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            failWithErrno();
        if (::rename(m_name.c_str(), path.c_str()) != 0)
            failWithErrno();
        m_name.clear();
    }

private:
    std::string freshName()
    {
        static std::mt19937_64 generator{std::random_device{}()};
        char token[32];
        std::snprintf(token, sizeof token, ".%012llx", static_cast<unsigned long long>(generator() >> 16));
        return m_folder + "/." + m_namePart + token;
    }

    // An unnamed file gets a name in its folder, so that rename can put it in path's place.
    void giveName()
    {
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string name = freshName();
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_name = std::move(name);
                return;
            }
            if (errno != EEXIST)
                failWithErrno();
        }
        fail("no free name for a new file in its folder");
    }

    std::string m_folder;
    std::string m_namePart;
    std::string m_name;
    int m_fd = -1;
};

std::string notAFileReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a directory, not a file";
    if (S_ISFIFO(mode))
        return "it is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is not a regular file";
}

std::optional<FileIdentity> regularFileOn(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return identityOf(status);
}

WholeFileWriter::WholeFileWriter(const std::string &path, std::span<const KeptFile> kept) : m_path(path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    if (name.empty() || name == "." || name == "..")
        fail("it names a folder, not a file");
    const std::optional<mode_t> permissions = permissionsToKeep(path, kept);
    m_file = std::make_unique<NewFile>(folder, name.substr(0, std::min(name.size(), kLongestNamePart)));
    if (permissions)
        m_file->setPermissions(*permissions);
}

WholeFileWriter::~WholeFileWriter() = default;

int WholeFileWriter::descriptor() const
{
    return m_file ? m_file->descriptor() : -1;
}

void WholeFileWriter::write(std::string_view bytes)
{
    if (!m_file)
        fail("the file is already written");
    m_file->write(bytes);
}

void WholeFileWriter::commit()
{
    if (!m_file)
        fail("the file is already written");
    // Whatever happens, the new file is done with: a failed rename leaves nothing behind either.
    const std::unique_ptr<NewFile> file = std::move(m_file);
    file->replace(m_path);
}

void writeFileWhole(const std::string &path, std::string_view bytes, std::span<const KeptFile> kept)
{
    WholeFileWriter file(path, kept);
    file.write(bytes);
    file.commit();
}

} // namespace waves
