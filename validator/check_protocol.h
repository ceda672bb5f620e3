// How a check's child process reports to `plugin-host check`: one line per message on the result
// channel its parent opened for it (platform/process.h), never on its standard output, which the
// plugin shares; each written as it is sent, so that everything sent before a crash reaches the
// parent. Line ends and backslashes in a message are escaped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorbelix::validator {

enum class ChildMessage {
  kTrace,                // one call between host and plugin, as TraceSink gives it
  kUnlisted,             // the plugin called this unlisted position; the child stops next
  kResult,               // "pass DETAIL", "fail DETAIL" or "not applicable DETAIL"
  kDeclaredPlugin,       // the plugin's own identifier, as learnt
  kDeclaredService,      // one declared service identifier, as learnt
  kDeclaredSortService,  // one of those whose interface is ISortService
  kNotLoaded,            // the library did not load, and why
  kOutOfMemory,          // the child ran out of memory and ends; no text
  kLoaderDone,           // the loader returned (loaded or not): a crash from here is the plugin's
};

// The line for one message, without its line end.
std::string MessageLine(ChildMessage kind, std::string_view text);
// Writes the message's line on the result channel, which must be open.
void SendToParent(ChildMessage kind, std::string_view text);

// Sends kOutOfMemory without allocating.
void SendOutOfMemoryToParent();

using ChildMessages = std::vector<std::pair<ChildMessage, std::string>>;  // in the order sent

// The messages of what came on a result channel. A line cut short by the end still counts; a line
// that is no message is left out.
ChildMessages ParseChildMessages(std::string_view channel);

}  // namespace quorbelix::validator
