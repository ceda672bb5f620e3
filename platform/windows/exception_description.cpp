#include "platform/windows/exception_description.h"

#include <cstdio>

namespace quorbelix {

std::string ExceptionDescription(DWORD code) {
  char text[32];
  std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
  std::string description = text;
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      return description + " (access violation)";
    case EXCEPTION_STACK_OVERFLOW:
      return description + " (stack overflow)";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return description + " (illegal instruction)";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return description + " (integer division by zero)";
    default:
      return description;
  }
}

}  // namespace quorbelix
