// The system's own words for an error code (GetLastError's), for a message that says why.
#pragma once

#include <windows.h>

#include <string>

namespace quorbelix {

// UTF-8, without the line end the system puts after it; "error N" when the system has no words.
std::string SystemMessage(DWORD code);

}  // namespace quorbelix
