// The host's description records as the self-description sees them: an IPluginInfo that stands in
// front of the host's and passes each text on, through a position the host filled, and an
// IServiceInfo in front of the record AddService gives. What the host did is judged when the
// description is done.
#pragma once

#include "quorbelix/quorbelix.hpp"

namespace quorbelix::host_checker {

// GetPluginInfo(info): the checker's own description, through the stand-ins. [any thread]
void DescribeObserved(IPluginInfo* info);

}  // namespace quorbelix::host_checker
