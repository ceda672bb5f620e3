#include "platform/file.h"

#include "platform/windows/utf8.h"

namespace quorbelix {

// Through the wide name, so that a path beyond the ANSI code page opens the file it names.
std::FILE* OpenFileForWriting(const std::string& path) {
  return _wfopen(WideFromUtf8(path).c_str(), L"wb");
}

}  // namespace quorbelix
