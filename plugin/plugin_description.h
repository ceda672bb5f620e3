// The plugin's self-description: who it is and which service it offers, recorded in the host's
// description record. It reads and keeps nothing; the held host reference is not touched.
#pragma once

#include "quorbelix/quorbelix.hpp"

namespace quorbelix {

// Records the plugin's texts in `info`, adds the sort service's record and fills it, then releases
// that record. A null `info`, or an AddService that gives no record, ends the description there.
// [any thread]
void DescribePlugin(IPluginInfo* info);

}  // namespace quorbelix
