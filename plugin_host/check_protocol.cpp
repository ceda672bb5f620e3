/*
 * Turns a child's messages into single lines of text and back. On the sending side a message gets
 * a fixed prefix, the word for its kind, one blank and its escaped text; on the reading side the
 * same table of words picks such lines out from whatever else was printed. Both directions share
 * the prefix, the table and the escape rules, so a change to one side must suit the other.
 */
#include "plugin_host/check_protocol.h"

#include <cstdio>

namespace quorbelix::plugin_host {
namespace {

constexpr std::string_view kPrefix = "@@plugin-host-check ";

struct Tag {
  ChildMessage kind;
  std::string_view word;  // followed by one blank
};
constexpr Tag kTags[] = {
    {ChildMessage::kTrace, "trace"},
    {ChildMessage::kUnlisted, "unlisted"},
    {ChildMessage::kResult, "result"},
    {ChildMessage::kDeclaredPlugin, "declared-plugin"},
    {ChildMessage::kDeclaredService, "declared-service"},
    {ChildMessage::kDeclaredSortService, "declared-sort-service"},
    {ChildMessage::kNotLoaded, "not-loaded"},
};

std::string Escape(std::string_view text) {
  std::string escaped;
  for (char character : text) {
    // The backslash itself must be doubled, or a text that already holds a backslash followed by n
    // would come back as a line end.
    if (character == '\\') {
      escaped += "\\\\";
    } else if (character == '\n') {
      escaped += "\\n";
    } else if (character == '\r') {
      escaped += "\\r";
    } else {
      escaped += character;
    }
  }
  return escaped;
}

std::string Unescape(std::string_view text) {
  std::string plain;
  for (std::size_t index = 0; index < text.size(); ++index) {
    // A lone backslash at the very end is kept, and an escaped character other than n or r stands
    // for itself, which is how a doubled backslash becomes one.
    if (text[index] == '\\' && index + 1 < text.size()) {
      const char next = text[++index];
      plain += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      plain += text[index];
    }
  }
  return plain;
}

}  // namespace

std::string MessageLine(ChildMessage kind, std::string_view text) {
  std::string line(kPrefix);
  for (const Tag& tag : kTags) {
    if (tag.kind == kind) line += tag.word;
  }
  line += ' ';
  line += Escape(text);
  return line;
}

void SendToParent(ChildMessage kind, std::string_view text) {
  const std::string line = MessageLine(kind, text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

ChildOutput ParseChildOutput(std::string_view output) {
  ChildOutput parsed;
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    bool isMessage = false;
    if (line.substr(0, kPrefix.size()) == kPrefix) {
      const std::string_view body = line.substr(kPrefix.size());
      for (const Tag& tag : kTags) {
        // The blank is part of the test, so a line that ends right after the word goes to
        // otherLines; MessageLine writes the blank even for an empty text.
        if (body.size() > tag.word.size() && body.substr(0, tag.word.size()) == tag.word &&
            body[tag.word.size()] == ' ') {
          parsed.messages.emplace_back(tag.kind, Unescape(body.substr(tag.word.size() + 1)));
          isMessage = true;
          break;
        }
      }
    }
    if (!isMessage) parsed.otherLines.emplace_back(line);
  }
  return parsed;
}

}  // namespace quorbelix::plugin_host
