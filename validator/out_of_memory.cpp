#include "validator/out_of_memory.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace quorbelix::validator {
namespace {

const char* terminatePrefix = "";
void (*teller)() = nullptr;

void OnTerminate() {
  if (const std::exception_ptr exception = std::current_exception()) {
    try {
      std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
      EndOutOfMemory(terminatePrefix);
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace

void EndOutOfMemory(const char* prefix) {
  // No allocation here: stderr is unbuffered, and the texts are fixed.
  if (teller != nullptr) {
    teller();
  } else {
    std::fputs(prefix, stderr);
    std::fputs("out of memory\n", stderr);
    std::fflush(stderr);
  }
  std::_Exit(kOutOfMemoryStatus);
}

void TellOutOfMemoryBy(void (*tell)()) {
  teller = tell;
}

void EndOnOutOfMemory(const char* prefix) {
  terminatePrefix = prefix;
  std::set_terminate(&OnTerminate);
}

}  // namespace quorbelix::validator
