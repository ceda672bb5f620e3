// Texts taken from a plugin: bounded, and turned into UTF-8 for printing.
#include <new>
#include <type_traits>

#include "hosting/host_state.h"
#include "text_formats/utf8.h"

namespace quorbelix::hosting {
namespace {

// QuorbelixChar is wchar_t on Windows: the same code units, of another type.
template <typename Unit>
std::string Utf8(std::basic_string_view<Unit> text) {
  if constexpr (std::is_same_v<Unit, char16_t>) {
    return text_formats::Utf8FromUtf16(text);
  } else {
    return text_formats::Utf8FromUtf16(std::u16string(text.begin(), text.end()));
  }
}

}  // namespace

bool AppendUtf8(TextView text, std::string* out) noexcept {
  if (out == nullptr) return false;
  try {
    out->append(Utf8(text));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

namespace detail {

std::size_t BoundedLength(const QuorbelixChar* text, bool* terminated) noexcept {
  // Every log line of every Sort comes this way. The bound is looked at once a block rather than
  // once a unit, which measured more than twice as fast on report lines; within a block each unit
  // is still read only after those before it were not the terminator.
  constexpr std::size_t kBlock = 8;
  static_assert(kLongestText % kBlock == 0, "the bound falls between blocks");
  for (std::size_t length = 0; length < kLongestText; length += kBlock) {
    std::size_t unit = 0;
    while (unit < kBlock && text[length + unit] != 0) ++unit;
    if (unit < kBlock) {
      *terminated = true;
      return length + unit;
    }
  }
  // No unit past the bound is read: a text may end, unterminated, where the plugin's memory does.
  *terminated = false;
  return kLongestText;
}

}  // namespace detail
}  // namespace quorbelix::hosting
