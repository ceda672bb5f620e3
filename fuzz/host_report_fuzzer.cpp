// Arbitrary bytes as the host checker's report, read back as plugin-host host-report reads it: the
// reader never fails the process, and whatever the oracle (simdjson) takes as JSON within the
// reader's bounds it takes too, as the same values (it also keeps repeated member names, which the
// oracle refuses, and numbers past 64-bit integers, which simdjson refuses).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "plugin_host/host_report.h"
#include "test_support/strict_json.h"
#include "text_formats/json_reader.h"

namespace {

using quorbelix::fuzz::Require;
using Read = quorbelix::text_formats::JsonValue;
using Strict = quorbelix::testing::JsonValue;

// The strict reader's value within the reader's bounds: depth, and the count of values.
bool Within(const Strict& value, int depth, std::size_t* values) {
  if (++*values > quorbelix::text_formats::kMostJsonValues) return false;
  const bool nests = value.kind == Strict::Kind::kArray || value.kind == Strict::Kind::kObject;
  if (nests && depth + 1 > quorbelix::text_formats::kMostJsonDepth) return false;
  for (const Strict& item : value.items) {
    if (!Within(item, depth + 1, values)) return false;
  }
  for (const auto& member : value.members) {
    if (!Within(member.second, depth + 1, values)) return false;
  }
  return true;
}

void RequireSame(const Read& read, const Strict& strict) {
  Require(static_cast<int>(read.kind) == static_cast<int>(strict.kind), "a value of another kind");
  switch (strict.kind) {
    case Strict::Kind::kBoolean:
      Require(read.boolean == (strict.text == "true"), "another truth value");
      break;
    case Strict::Kind::kNumber:
      Require(read.number == strict.number, "another number");
      break;
    case Strict::Kind::kString:
      Require(read.text == strict.text, "another text");
      break;
    default:
      break;
  }
  Require(read.items.size() == strict.items.size(), "another count of items");
  for (std::size_t index = 0; index < strict.items.size(); ++index)
    RequireSame(read.items[index], strict.items[index]);
  Require(read.members.size() == strict.members.size(), "another count of members");
  for (std::size_t index = 0; index < strict.members.size(); ++index) {
    Require(read.members[index].first == strict.members[index].first, "another member name");
    RequireSame(read.members[index].second, strict.members[index].second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<quorbelix::validator::CheckReport> checks;
  std::string error;
  quorbelix::plugin_host::ReadHostReport(text, &checks, &error);

  Read read;
  const bool readIt = quorbelix::text_formats::ParseJson(text, &read, &error);
  std::string strictError;
  const auto strict = quorbelix::testing::ParseStrictJson(text, &strictError);
  std::size_t values = 0;
  if (strict && Within(*strict, 0, &values)) {
    Require(readIt, "JSON the strict reader takes is refused: " + error);
    RequireSame(read, *strict);
  }
  return 0;
}
