// Reaching the host's log, as the report does it: HasService, GetService and QueryInterface for
// ILog on the log service, each stopping quietly when the host says no or leaves its slot null;
// then, after the writing, ILog released before the log service object, each exactly once.
#pragma once

#include "quorbelix/quorbelix.hpp"

namespace quorbelix {

// Calls `write(log, context)` with the host's ILog, borrowed for that call, when the host gives
// one; every reference the host hands out here is given back before returning. [any thread]
void WithHostLog(IHost& host, void (*write)(ILog& log, void* context), void* context);

}  // namespace quorbelix
