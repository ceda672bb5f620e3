// A Sort call as a host makes it, behind an interface that names nothing of the project: the one
// type shared by this tree's hosting library and another commit's, whose names the benchmark that
// runs the two side by side builds in a namespace of their own (sort_call_against.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hosted_call {

class Sorter {
 public:
  virtual ~Sorter() = default;
  // Empty when the host is ready to sort; else why not.
  virtual const std::string& failure() const = 0;
  virtual bool Sort(std::int32_t* values, std::int32_t count) const = 0;
  // The lines written to the host's log so far.
  virtual std::int64_t lines() const = 0;
};

}  // namespace hosted_call

// The other commit's hosted Sort call, on that commit's hosting library (hosted_sort_against.cpp):
// `library` loaded from a copy of it named with `copyName`, with a log that counts lines or none.
std::unique_ptr<hosted_call::Sorter> MakeAgainstSorter(const std::string& library,
                                                       const std::string& copyName, bool withLog);
