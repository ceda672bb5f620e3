// The Sort call as a host pays for it: a host on the hosting library (quorbelix/hosting.hpp) that
// loads a plugin library by path and sorts through an owning pointer to one of its objects, with a
// log that does nothing but count the lines it is given, or with no log at all. The report's cost
// is what the first pays beyond the second.
//
// Compiled both against this tree's hosting library and, with its names renamed, against another
// commit's (hosted_sort_against.cpp): it includes nothing of the project but the hosting header.
//
// A plugin holds one host, and the hosting library refuses a second Host on a library it has
// loaded: each HostedSort loads a copy of the library of its own, made beside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/hosted_call.h"
#include "quorbelix/hosting.hpp"

namespace quorbelix::benchmarks {

class HostedSort final : public hosted_call::Sorter {
 public:
  // `copyName` tells this copy from the others made of the same library ("logged", ...).
  HostedSort(const std::string& library, const std::string& copyName, bool withLog) {
    namespace fs = std::filesystem;
    const fs::path original(library);
    const fs::path copy = original.parent_path() / (original.stem().string() + "-" + copyName +
                                                    original.extension().string());
    // Removed first: MinGW's copy_file refuses to overwrite, whatever its options say.
    std::error_code error;
    fs::remove(copy, error);
    fs::copy_file(original, copy, error);
    if (error) {
      failure_ = "cannot copy " + library + " to " + copy.string() + ": " + error.message();
      return;
    }
    if (withLog) host_.OfferLog(&CountLine, &lines_);
    hosting::Loaded loaded = hosting::Load(copy.string(), host_);
    if (!loaded.plugin) {
      failure_ = loaded.failure.message;
      return;
    }
    service_ = loaded.plugin.CreateSortService();
    if (!service_) failure_ = copy.string() + " gives no sort service object";
  }

  const std::string& failure() const override { return failure_; }
  bool Sort(std::int32_t* values, std::int32_t count) const override {
    return service_.Sort(values, static_cast<std::size_t>(count));
  }
  std::int64_t lines() const override { return lines_; }

 private:
  static void CountLine(void* lines, hosting::TextView) noexcept {
    ++*static_cast<std::int64_t*>(lines);
  }

  std::string failure_;
  std::int64_t lines_ = 0;
  hosting::Host host_;
  hosting::SortService service_;
};

}  // namespace quorbelix::benchmarks
