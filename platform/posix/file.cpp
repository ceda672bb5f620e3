#include "platform/file.h"

namespace quorbelix {

std::FILE* OpenFileForWriting(const std::string& path) {
  return std::fopen(path.c_str(), "wb");
}

}  // namespace quorbelix
