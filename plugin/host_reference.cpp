/*
 * Swaps the held pointer atomically, so whichever call takes a pointer out of the slot is the one
 * that releases it, and releases it once.
 */
#include "plugin/host_reference.h"

namespace quorbelix {

void HostReference::Hold(IHost* host) {
  IHost* const previous = host_.exchange(host, std::memory_order_acq_rel);
  if (host != nullptr) host->AddRef();
  if (previous != nullptr) previous->Release();
}

void HostReference::Drop() {
  IHost* const previous = host_.exchange(nullptr, std::memory_order_acq_rel);
  if (previous != nullptr) previous->Release();
}

HostReference& HeldHost() {
  static HostReference instance;
  return instance;
}

}  // namespace quorbelix
