// The checker's sort service objects: each stands in front of a real SortService (the project's
// sort and report, unchanged) and judges how the host owns it. A new object has count 0, as the
// factory gives them; the host's first AddRef makes it 1.
//
// When Release brings the count to 0 the object does not free its memory: its table is swapped for
// one whose every position reports the late call and returns safely, so that a double Release or
// a Sort after the end is a finding rather than a crash. The memory of every object made stays
// with the library until it is unloaded, which is what a checker may spend. [any thread]
#pragma once

#include "quorbelix/quorbelix.hpp"

namespace quorbelix::host_checker {

// GetCppObject: a new object for the sort service's identifier, otherwise null.
ISortService* CreateCheckedService(const char* identifier);
// Makes the record of objects, which frees them all when the library is unloaded. [first]
void PrepareObjects();
// The objects still alive as the library is unloaded. [last]
void JudgeObjectsAtUnload();

}  // namespace quorbelix::host_checker
