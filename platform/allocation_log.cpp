// What both systems' allocation watches share: the record of the calls, and the stand-ins'
// originals.
#include <atomic>
#include <cstring>

#include "platform/allocation_stand_ins.h"
#include "platform/allocation_watch.h"

namespace quorbelix {
namespace {

std::atomic<bool> recording{false};
// Counts past kRecordedAllocationLimit too, so it is both the next free index in events and the
// total from which the surplus is worked out.
std::atomic<std::size_t> recorded{0};
AllocationEvent events[kRecordedAllocationLimit];

std::atomic<void*> originals[allocation_stand_ins::kMostStandIns];
const char* functions[allocation_stand_ins::kMostStandIns];

}  // namespace

void RecordAllocations(bool on) {
  recording.store(on);
}

// With 5000 calls recorded, 904 go to *beyondLimit and the first 4096 events are copied out; with
// 10, none are beyond and 10 are copied.
std::vector<AllocationEvent> RecordedAllocations(std::size_t* beyondLimit) {
  const std::size_t count = recorded.load();
  *beyondLimit = count > kRecordedAllocationLimit ? count - kRecordedAllocationLimit : 0;
  return std::vector<AllocationEvent>(events, events + (count - *beyondLimit));
}

void ClearRecordedAllocations() {
  // Old events stay in the array but cannot be read, since readers stop at the count.
  recorded.store(0);
}

namespace allocation_stand_ins {

void Register(int index, const char* function, void* original) {
  functions[index] = function;
  originals[index].store(original);
}

void* Original(int index) {
  return originals[index].load(std::memory_order_relaxed);
}

void Record(int index, AllocationKind kind, const void* block, std::size_t size,
            const void* previous) {
  if (!recording.load(std::memory_order_relaxed)) return;
  // Each caller gets an index of its own, so two threads never fill the same event.
  const std::size_t at = recorded.fetch_add(1);
  if (at < kRecordedAllocationLimit) events[at] = {functions[index], kind, block, size, previous};
}

const char* Redirect(const StandIn* standIns, int count, const char* symbol, void** slot,
                     bool (*makeWritable)(void** slot)) {
  for (int index = 0; index < count; ++index) {
    if (std::strcmp(standIns[index].symbol, symbol) != 0) continue;
    if (*slot == standIns[index].standIn) return standIns[index].function;
    if (*slot == nullptr || !makeWritable(slot)) return nullptr;
    // The original must be stored before the slot changes: a call may come through the slot at
    // once.
    Register(index, standIns[index].function, *slot);
    *slot = standIns[index].standIn;
    return standIns[index].function;
  }
  return nullptr;
}

}  // namespace allocation_stand_ins
}  // namespace quorbelix
