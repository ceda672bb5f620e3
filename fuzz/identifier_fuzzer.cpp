// Any bytes as the identifier given to GetCppObject. The harness promises only what a host does:
// the text ends at a zero, here the one right after the input, in a buffer no longer than that, so
// the address sanitizer sees any read past it. Only the exact sort service identifier may yield an
// object, and every object yielded is new, counts from 0 and frees itself on its last Release.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "validator/contract.h"
#include "validator/sort_service_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quorbelix::fuzz::Require;
  std::vector<char> identifier(data, data + size);
  identifier.push_back(0);
  void* object = quorbelix::fuzz::Plugin().GetCppObject(identifier.data());
  // The text the plugin sees runs to its first zero, which may come before the input's end.
  const bool isSortServiceId =
      std::strcmp(identifier.data(), quorbelix::validator::kSortServiceId) == 0;
  if (!isSortServiceId) {
    Require(object == nullptr, "an identifier other than the sort service's yielded an object");
    return 0;
  }
  Require(object != nullptr, "the sort service identifier yielded no object");
  const quorbelix::validator::SortServiceObject service(object);
  Require(service.AddRef() == 1, "a new object's first AddRef did not return 1");
  Require(service.Release() == 0, "the last Release did not return 0");
  return 0;
}
