// How a check's child process reports to `plugin-host check`: one line per message on its standard
// output, each beginning with a prefix the plugin's own output has no reason to begin with, and
// flushed as it is written, so that everything sent before a crash reaches the parent. Line ends
// and backslashes in a message are escaped; whatever else the child writes is the plugin's.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorbelix::plugin_host {

enum class ChildMessage {
  kTrace,                // one call between host and plugin, as TraceSink gives it
  kUnlisted,             // the plugin called this unlisted position; the child stops next
  kResult,               // "pass DETAIL", "fail DETAIL" or "not applicable DETAIL"
  kDeclaredPlugin,       // the plugin's own identifier, as learnt
  kDeclaredService,      // one declared service identifier, as learnt
  kDeclaredSortService,  // one of those whose interface is ISortService
  kNotLoaded,            // the library did not load, and why
};

// The line for one message, without its line end.
std::string MessageLine(ChildMessage kind, std::string_view text);
// Writes the message's line on standard output and flushes it.
void SendToParent(ChildMessage kind, std::string_view text);

struct ChildOutput {
  std::vector<std::pair<ChildMessage, std::string>> messages;  // in the order sent
  std::vector<std::string> otherLines;                         // what the plugin wrote itself
};

// Splits a child's whole output into its messages and the rest. A line cut short by the end of
// the output still counts; a carriage return before a line end is dropped.
ChildOutput ParseChildOutput(std::string_view output);

}  // namespace quorbelix::plugin_host
