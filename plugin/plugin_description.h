// The plugin's self-description: who it is and which service it offers, recorded in the host's
// description record. The texts are data, a table the caller gives, walked in order; nothing is
// read or kept, and the held host reference is not touched.
#pragma once

#include <cstddef>

#include "platform/abi.h"
#include "quorbelix/quorbelix.hpp"

namespace quorbelix {

// One recorded text: the record's operation and the library's constant text for it.
template <typename Record>
struct TextEntry {
  void (QUORBELIX_CALL Record::*set)(const QuorbelixChar* text);
  const QuorbelixChar* text;
};

// A whole description: the plugin's texts, then one service record added for `serviceId` and
// filled with the service's texts, each list in the order the host receives it. Every text is a
// constant that lives as long as the library.
struct PluginDescription {
  const TextEntry<IPluginInfo>* pluginTexts;
  std::size_t pluginTextCount;
  const QuorbelixChar* serviceId;
  const TextEntry<IServiceInfo>* serviceTexts;
  std::size_t serviceTextCount;
};

// Quorbelix's own description, and the sort service's texts within it.
extern const PluginDescription kQuorbelixDescription;
extern const TextEntry<IServiceInfo> kSortServiceTexts[4];

// Records `description`'s plugin texts in `info`, adds its service record and fills it, then
// releases that record. A null `info`, or an AddService that gives no record, ends the description
// there. [any thread]
void DescribePlugin(IPluginInfo* info, const PluginDescription& description);

}  // namespace quorbelix
