// What both minimal plugins do alike: hold the host from InitializePlugin to UninitializePlugin,
// with the one reference taken on it, and hand a description record a text by position. Each
// plugin is a library of its own, with its own copy of the held host.
#pragma once

#include <cstdint>

#include "platform/abi.h"
#include "validator/component_call.h"
#include "validator/interface_positions.h"

namespace minimal_plugin {

namespace host_position = quorbelix::validator::host_position;

inline void* heldHost = nullptr;

// InitializePlugin: a reference on the new host, then the old one's given back.
inline void Hold(void* host) {
  if (host != nullptr)
    quorbelix::validator::CallSlot<std::uint32_t>(host, host_position::kAddRef.slot);
  if (heldHost != nullptr)
    quorbelix::validator::CallSlot<std::uint32_t>(heldHost, host_position::kRelease.slot);
  heldHost = host;
}

// UninitializePlugin: the reference given back (unless a fault keeps it), the host forgotten.
inline void LetGo(bool giveBack) {
  if (heldHost != nullptr && giveBack) {
    quorbelix::validator::CallSlot<std::uint32_t>(heldHost, host_position::kRelease.slot);
  }
  heldHost = nullptr;
}

inline void SetText(void* object, const quorbelix::validator::Position& operation,
                    const QuorbelixChar* text) {
  quorbelix::validator::CallSlot<void>(object, operation.slot, text);
}

}  // namespace minimal_plugin
