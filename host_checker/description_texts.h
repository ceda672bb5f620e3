// The checker's self-description: texts and a plugin identifier of its own, so that no host takes
// it for Quorbelix, and the sort service declared with the sort service's own identifier and
// texts, since its objects sort and report as Quorbelix's do.
#pragma once

#include "plugin/plugin_description.h"

namespace quorbelix::host_checker {

extern const PluginDescription kHostCheckDescription;

}  // namespace quorbelix::host_checker
