// An exception code in words, for reports of a process that ended by one.
#pragma once

#include <windows.h>

#include <string>

namespace quorbelix {

// "exception 0xC0000005 (access violation)".
std::string ExceptionDescription(DWORD code);

}  // namespace quorbelix
