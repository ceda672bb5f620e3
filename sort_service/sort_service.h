// SortService, the plugin's one service object: ISortService over the exchange sort and the report
// to the host's log. The factory makes them and says where each finds the host.
//
// Ownership: a new object has count 0 and belongs to whoever calls AddRef first; it frees itself,
// with the library's own allocator, when Release brings the count back to 0.
#pragma once

#include <cstdint>

#include "platform/abi.h"
#include "platform/atomic_count.h"
#include "quorbelix/quorbelix.hpp"

namespace quorbelix {

// Where an object finds the host to report to. Called on every Sort, not once, so a host held
// or given back after the object was made is the one seen; it returns the host held at that
// moment, or null, lent without a reference. [any thread]
using HeldHostSource = IHost* (*)();

class SortService final : public ISortService {
 public:
  // A new object with count 0 that reports to the host `heldHost` gives (never null), or null when
  // memory runs out.
  static ISortService* Create(HeldHostSource heldHost);

  HRESULT QUORBELIX_CALL QueryInterface(const GUID* iid, void** out) override;
  std::uint32_t QUORBELIX_CALL AddRef() override;
  std::uint32_t QUORBELIX_CALL Release() override;
  void QUORBELIX_CALL Sort(std::int32_t* values, std::int32_t count) override;
  const QuorbelixChar* QUORBELIX_CALL Acknowledge(void* value) override;

 private:
  explicit SortService(HeldHostSource heldHost) : heldHost_(heldHost) {}
  ~SortService() = default;

  // Changed only by the atomic increment and decrement.
  AtomicCount volatile referenceCount_ = 0;
  const HeldHostSource heldHost_;
};

}  // namespace quorbelix
