#pragma once

#include <string>

namespace waves {

/// Opens the file that --record names for the session's recording, emptied, and returns its descriptor; or
/// returns -1 with the reason in fault: a directory, a named pipe, a device or a socket, the picture shown itself
/// (picture, which need not exist), or a file that cannot be opened for writing.
int openRecordFile(const std::string &path, const std::string &picture, std::string &fault);

} // namespace waves
