// The held host reference: the library's one piece of process-wide state. InitializePlugin hands
// it the host's IHost, on which it then owns exactly one reference until UninitializePlugin gives
// it back. Sort borrows the host from it to reach the log service.
#pragma once

#include <atomic>

#include "quorbelix/quorbelix.hpp"

namespace quorbelix {

class HostReference {
 public:
  constexpr HostReference() = default;
  HostReference(const HostReference&) = delete;
  HostReference& operator=(const HostReference&) = delete;

  // Stores `host` and takes one reference on it (none on null), then gives back the reference on
  // the host held before, if any. [no Sort running]
  void Hold(IHost* host);
  // Gives back the held reference, if any, and forgets the host, so a second call releases
  // nothing. [no Sort running]
  void Drop();
  // The held host, or null. The caller borrows it: no reference is taken. [any thread]
  IHost* Get() const { return host_.load(std::memory_order_acquire); }

 private:
  std::atomic<IHost*> host_{nullptr};
};

// The library's instance; empty when the library is loaded.
HostReference& HeldHost();

}  // namespace quorbelix
