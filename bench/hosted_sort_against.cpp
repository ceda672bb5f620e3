// hosted_sort.h on another commit's hosting library: built with that commit's public headers and
// its names in the namespace quorbelix_against (bench/CMakeLists.txt), as its archive is.
#include "bench/hosted_sort.h"

std::unique_ptr<hosted_call::Sorter> MakeAgainstSorter(const std::string& library,
                                                       const std::string& copyName, bool withLog) {
  return std::make_unique<quorbelix::benchmarks::HostedSort>(library, copyName, withLog);
}
