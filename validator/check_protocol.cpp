#include "validator/check_protocol.h"

#include "platform/process.h"

namespace quorbelix::validator {
namespace {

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
    {ChildMessage::kOutOfMemory, "out-of-memory"},
    {ChildMessage::kLoaderDone, "loader-done"},
};

std::string Escape(std::string_view text) {
  std::string escaped;
  for (char character : text) {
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
  std::string line;
  for (const Tag& tag : kTags) {
    if (tag.kind == kind) line += tag.word;
  }
  line += ' ';
  line += Escape(text);
  return line;
}

void SendToParent(ChildMessage kind, std::string_view text) {
  SendOnResultChannel(MessageLine(kind, text) + "\n");
}

void SendOutOfMemoryToParent() {
  SendOnResultChannel("out-of-memory \n");
}

ChildMessages ParseChildMessages(std::string_view channel) {
  ChildMessages messages;
  while (!channel.empty()) {
    const std::size_t end = channel.find('\n');
    const std::string_view line = channel.substr(0, end);
    channel.remove_prefix(end == std::string_view::npos ? channel.size() : end + 1);
    for (const Tag& tag : kTags) {
      if (line.size() > tag.word.size() && line.substr(0, tag.word.size()) == tag.word &&
          line[tag.word.size()] == ' ') {
        messages.emplace_back(tag.kind, Unescape(line.substr(tag.word.size() + 1)));
        break;
      }
    }
  }
  return messages;
}

}  // namespace quorbelix::validator
