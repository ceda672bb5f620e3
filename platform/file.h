// Opening a file by a UTF-8 path, as a host writes a report to one.
#pragma once

#include <cstdio>
#include <string>

namespace quorbelix {

// The file at `path`, created or emptied, open for writing bytes as they are; null when it cannot
// be.
std::FILE* OpenFileForWriting(const std::string& path);

}  // namespace quorbelix
