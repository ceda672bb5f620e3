#include "platform/processor.h"

#include <windows.h>

namespace quorbelix {

bool KeepThisThreadOnProcessor(int index) {
  DWORD_PTR allowed = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &allowed, &system) || index < 0) return false;
  int count = 0;
  for (DWORD_PTR bits = allowed; bits != 0; bits &= bits - 1) ++count;
  if (count < 2) return false;
  int wanted = index % count;
  for (DWORD_PTR bit = 1; bit != 0; bit <<= 1) {
    if ((allowed & bit) == 0 || wanted-- != 0) continue;
    return SetThreadAffinityMask(GetCurrentThread(), bit) != 0;
  }
  return false;
}

int ProcessorsThisProcessMayUse() {
  DWORD_PTR allowed = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &allowed, &system)) return 0;
  int count = 0;
  for (DWORD_PTR bits = allowed; bits != 0; bits &= bits - 1) ++count;
  return count;
}

}  // namespace quorbelix
