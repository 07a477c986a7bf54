#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace waves {

/// A file could not be written; the message is the reason alone, from the system where it has one.
class WholeFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What a path that names no regular file names, said as the reason it cannot be used as a file: "it is a
/// directory, not a file", "it is a named pipe, not a file" and so on, from the file's mode.
std::string notAFileReason(mode_t mode);

/// A file as the system knows it, whatever names it has: its device and inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

/// The regular file open on descriptor fd; nothing when fd is closed or holds a pipe, a device or a socket.
std::optional<FileIdentity> regularFileOn(int fd);

/// A file that a write must leave alone, and what it is, for the message: "the script being read".
struct KeptFile {
    FileIdentity identity;
    std::string what;
};

/// A file being written whole or not at all under path: the bytes go into a new file of path's folder, which takes
/// path's place only when commit() is called. Until then path holds what it held, and a writer destroyed without
/// commit() leaves nothing behind, even after a kill. Creating one refuses a path as writeFileWhole does; every
/// failure throws WholeFileError with the reason.
class WholeFileWriter {
public:
    WholeFileWriter(const std::string &path, std::span<const KeptFile> kept = {});
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    /// The new file's descriptor, open for writing and seeking, for writers that need both; -1 after commit().
    int descriptor() const;
    /// Appends bytes at the descriptor's offset.
    void write(std::string_view bytes);
    /// Puts the written file, synced to the disk, in path's place; the old file of that name goes in the same step.
    void commit();

private:
    class NewFile;
    std::string m_path;
    std::unique_ptr<NewFile> m_file;
};

/// Writes bytes to path whole or not at all: into a new file of path's folder, which then takes path's place.
/// path then holds either what it held or all of bytes, even after a kill, and no other file is left behind;
/// a link at path is replaced, never written through. A path naming anything but a regular file or a free
/// name (a directory, a pipe, a device, a socket, also behind a symbolic link) or one of the kept files is
/// refused before anything is written. A file that path replaces keeps its permissions; a new one gets those
/// the umask leaves. Throws WholeFileError with the reason.
void writeFileWhole(const std::string &path, std::string_view bytes, std::span<const KeptFile> kept = {});

} // namespace waves
