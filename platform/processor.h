// Placing a thread on a processor of its own, for a check whose threads must run at the same time
// to show anything: the system left alone may keep two of them on one processor of a busy machine,
// taking turns, so that they never meet.
#pragma once

namespace quorbelix {

// Keeps the calling thread, from now on, to the `index`th of the processors this process may run
// on (counted round, so any index names one). False when the system does not allow it; the thread
// then runs where the system puts it. [any thread]
bool KeepThisThreadOnProcessor(int index);

// How many processors this process may run on; 0 when the system does not say. [any thread]
int ProcessorsThisProcessMayUse();

}  // namespace quorbelix
